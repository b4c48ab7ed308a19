/*
 * Loads the engine's library and turns its exports into a table of typed function pointers. Bind
 * opens the file, looks up every name and gives up with one error if a required export is absent;
 * only after that is the library told to stay loaded and the table filled. The order of
 * kEngineExports, the count kRequiredExports and the index numbers in Bind have to agree.
 */
#include "kestrel/media/core/EngineBinding.h"

#include <array>
#include <type_traits>

#include "data/Log.h"
#include "kestrel/media/core/SharedLibrary.h"

namespace kestrel::media {

EngineBinding::EngineBinding(std::unique_ptr<SharedLibrary> library, EngineFunctions functions)
    : library_(std::move(library)), functions_(functions) {}

EngineBinding::~EngineBinding() = default;

// A missing errorString and a null returned by it both end in the fallback, so -5 gives "error
// -5".
std::string EngineErrorText(const EngineFunctions& functions, int error) {
    const char* text = functions.errorString ? functions.errorString(error) : nullptr;
    return text ? std::string(text) : "error " + std::to_string(error);
}

data::Result<std::shared_ptr<const EngineBinding>> EngineBinding::Bind(const std::string& path) {
    auto library = SharedLibrary::Open(path);
    if (!library) return data::Fail(data::Error("media engine unavailable", library.error()));

    std::array<void*, kEngineExports.size()> found{};
    std::string missing;
    for (std::size_t i = 0; i < kEngineExports.size(); ++i) {
        found[i] = (*library)->Find(kEngineExports[i]);
        // The loop goes on after a missing name, so that one error can list them all, parted by
        // blanks.
        if (!found[i] && i < kRequiredExports) {
            missing += missing.empty() ? "" : " ";
            missing += kEngineExports[i];
        }
    }
    if (!missing.empty()) {
        return data::Fail(data::Error("media engine unavailable: " + path + " lacks " + missing,
                                      data::ErrorKind::NotFound));
    }
    // One text for each optional export, in the same order: export 13 takes entry 13 - 13 = 0.
    constexpr std::array<std::string_view, kEngineExports.size() - kRequiredExports> kWithout = {
        "property texts stay with the engine",
        "a shutdown waits for the event wait to end",
        "refused calls are logged with their codes",
    };
    for (std::size_t i = kRequiredExports; i < kEngineExports.size(); ++i) {
        if (!found[i])
            data::Log("mpBind", path, "lacks", kEngineExports[i], "-",
                      kWithout[i - kRequiredExports]);
    }
    (*library)->StayLoaded();

    EngineFunctions f;
    // The cast takes whatever type the slot has, so the compiler cannot notice a wrong index; the
    // function would then be called with another one's signature.
    auto take = [&](auto& slot, std::size_t index) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(found[index]);
    };
    take(f.create, 0);
    take(f.initialize, 1);
    take(f.destroy, 2);
    take(f.command, 3);
    take(f.commandString, 4);
    take(f.setOptionString, 5);
    take(f.getPropertyString, 6);
    take(f.setPropertyString, 7);
    take(f.setPropertyAsync, 8);
    take(f.observeProperty, 9);
    take(f.unobserveProperty, 10);
    take(f.waitEvent, 11);
    take(f.requestLogMessages, 12);
    take(f.release, 13);
    take(f.wakeup, 14);
    take(f.errorString, 15);
    return std::shared_ptr<const EngineBinding>(new EngineBinding(std::move(*library), f));
}

}  // namespace kestrel::media
