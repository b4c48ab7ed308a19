#pragma once
// The tests' hold on the stand-in engine: its library loaded beside the binding's (the same
// module, so the same state), its call log read back, and events scripted into an instance.

#include <memory>
#include <string>
#include <vector>

#include "kestrel/media/core/SharedLibrary.h"

namespace kestrel::media::test {

// The stand-in's file: "standin" (complete), "standin_nowait" or "standin_nofree".
inline std::string StandInPath(const std::string& variant = "standin") {
#ifdef _WIN32
    return "kestrel_media_" + variant + ".dll";
#else
    return std::string(KESTREL_MEDIA_STANDIN_DIR) + "/kestrel_media_" + variant + ".so";
#endif
}

// One call the stand-in saw.
struct StandInCall {
    int instance = 0;
    std::string thread;
    std::string text;  // the call and its arguments joined by "|"
};

class StandIn {
  public:
    explicit StandIn(const std::string& variant = "standin") {
        auto opened = SharedLibrary::Open(StandInPath(variant));
        if (opened) library_ = std::move(*opened);
        Fn<void()>("standin_clear")();
    }

    void Script(void* handle, const std::string& line) {
        Fn<void(void*, const char*)>("standin_script")(handle, line.c_str());
    }
    long Unreleased() { return Fn<long()>("standin_unreleased")(); }
    void ReleaseBlock() { Fn<void()>("standin_release_block")(); }
    void Clear() { Fn<void()>("standin_clear")(); }
    void SlowObservations(long milliseconds) {
        Fn<void(long)>("standin_slow_observe")(milliseconds);
    }

    std::vector<StandInCall> Calls() {
        auto calls = Fn<long(char*, long)>("standin_calls");
        std::string all(static_cast<std::size_t>(calls(nullptr, 0)), '\0');
        calls(all.data(), static_cast<long>(all.size()));
        std::vector<StandInCall> list;
        std::size_t start = 0;
        while (start < all.size()) {
            const std::size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            start = end + 1;
            const auto first = line.find('|'), second = line.find('|', first + 1);
            list.push_back({std::stoi(line.substr(1, first - 1)),
                            line.substr(first + 1, second - first - 1), line.substr(second + 1)});
        }
        return list;
    }
    // The texts of the calls that begin with `prefix`, in order.
    std::vector<std::string> Texts(const std::string& prefix) {
        std::vector<std::string> texts;
        for (const auto& call : Calls()) {
            if (call.text.rfind(prefix, 0) == 0) texts.push_back(call.text);
        }
        return texts;
    }

  private:
    template <class Signature>
    Signature* Fn(const char* name) {
        return reinterpret_cast<Signature*>(library_->Find(name));
    }
    std::unique_ptr<SharedLibrary> library_;
};

}  // namespace kestrel::media::test
