#pragma once
// One program-wide service behind an interface (the asker, speech and sound): installed at
// start-up, replaced by tests, read from any thread. Callers take a shared copy, so a service
// replaced meanwhile lives until their call ends.

#include <memory>
#include <mutex>

namespace kestrel {

template <class Service>
class Installed {
  public:
    // Installs the service (null removes it) and returns the one it replaces.
    std::shared_ptr<Service> Set(std::shared_ptr<Service> service) {
        std::lock_guard lock(lock_);
        service_.swap(service);
        return service;
    }
    std::shared_ptr<Service> Current() const {
        std::lock_guard lock(lock_);
        return service_;
    }

  private:
    mutable std::mutex lock_;
    std::shared_ptr<Service> service_;
};

// Installs a service for the life of the scope and puts the previous one back after it.
template <class Service, std::shared_ptr<Service> (*Set)(std::shared_ptr<Service>)>
class ScopedService {
  public:
    explicit ScopedService(std::shared_ptr<Service> service) : previous_(Set(std::move(service))) {}
    ~ScopedService() { Set(std::move(previous_)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    std::shared_ptr<Service> previous_;
};

}  // namespace kestrel
