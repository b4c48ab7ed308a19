#pragma once
// Runs a step when the scope ends, however it ends: the one scope guard of the code base.
//
//     SetSuspended(true);
//     const data::ScopeExit resume([this] { SetSuspended(false); });

#include <utility>

namespace data {

template <class Step>
class [[nodiscard]] ScopeExit {
  public:
    explicit ScopeExit(Step step) : step_(std::move(step)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { step_(); }

  private:
    Step step_;
};

}  // namespace data
