#pragma once
// A stand-in for the service in tests and benchmarks: it writes down every address asked for and
// answers with the reply set for the address's path, or fails as an unreachable host does.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "weather/Client.h"

namespace weather {

class FakeTransport : public Transport {
  public:
    // Answers requests whose path (the part before '?', after the host) is `path`.
    void Answer(std::string path, int status, std::string body);
    // Requests of that path fail without an answer.
    void Unreachable(std::string path);

    data::HTTPResult Get(std::string_view url) override;
    std::vector<std::string> Requests() const;

  private:
    mutable std::mutex lock_;
    std::map<std::string, data::HTTPResult, std::less<>> replies_;
    std::vector<std::string> requests_;
};

// The settings of a test service with a well-formed key.
ServiceSettings TestServiceSettings();

}  // namespace weather
