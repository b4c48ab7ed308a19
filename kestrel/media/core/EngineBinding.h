#pragma once
// The engine's functions, bound by name from its library file. Thirteen are needed; the function
// that gives back the texts of property reads is optional: without it those texts are kept by the
// engine (logged once), and the engine stays usable.

#include <memory>
#include <string>

#include "data/Error.h"
#include "data/SharedLibrary.h"
#include "kestrel/media/core/EngineApi.h"

namespace kestrel::media {

using data::SharedLibrary;

struct EngineFunctions {
    MpCreateFn create = nullptr;
    MpInitializeFn initialize = nullptr;
    MpDestroyFn destroy = nullptr;
    MpCommandFn command = nullptr;
    MpCommandStringFn commandString = nullptr;
    MpSetOptionStringFn setOptionString = nullptr;
    MpGetPropertyStringFn getPropertyString = nullptr;
    MpSetPropertyStringFn setPropertyString = nullptr;
    MpSetPropertyAsyncFn setPropertyAsync = nullptr;
    MpObservePropertyFn observeProperty = nullptr;
    MpUnobservePropertyFn unobserveProperty = nullptr;
    MpWaitEventFn waitEvent = nullptr;
    MpRequestLogMessagesFn requestLogMessages = nullptr;
    MpFreeFn release = nullptr;  // optional
};

// A loaded engine library and its functions; the library stays loaded while this lives.
class EngineBinding {
  public:
    ~EngineBinding();
    EngineBinding(const EngineBinding&) = delete;
    EngineBinding& operator=(const EngineBinding&) = delete;

    // Loads the library at `path` and binds every function. Fails when the file does not load or
    // a needed export is missing; the error names the file and every missing export.
    [[nodiscard]] static data::Result<std::shared_ptr<const EngineBinding>> Bind(
        const std::string& path);

    const EngineFunctions& Functions() const { return functions_; }

  private:
    EngineBinding(std::unique_ptr<SharedLibrary> library, EngineFunctions functions);
    std::unique_ptr<SharedLibrary> library_;
    EngineFunctions functions_;
};

}  // namespace kestrel::media
