#pragma once
// The engine's functions, bound by name from its library file. Thirteen are needed; three are
// optional, each missing one logged once: without the one that gives back the texts of property
// reads the engine keeps them; without the wake-up a shutdown waits for the event task's wait to
// end; without the error names a refused call is logged with its code alone.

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
    MpFreeFn release = nullptr;             // optional
    MpWakeupFn wakeup = nullptr;            // optional
    MpErrorStringFn errorString = nullptr;  // optional
};

// The engine's name of an error code ("option not found"), or "error" and the code.
std::string EngineErrorText(const EngineFunctions& functions, int error);

// A loaded engine library and its functions. The library is never unloaded: the engine keeps
// memory of its own (and its codecs' tables) past the destruction of its last instance, which
// would be lost with the library's data.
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
