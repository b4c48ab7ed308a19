#include "kestrel/media/core/EngineBinding.h"

#include <array>
#include <type_traits>

#include "data/Log.h"
#include "kestrel/media/core/SharedLibrary.h"

namespace kestrel::media {

EngineBinding::EngineBinding(std::unique_ptr<SharedLibrary> library, EngineFunctions functions)
    : library_(std::move(library)), functions_(functions) {}

EngineBinding::~EngineBinding() = default;

data::Result<std::shared_ptr<const EngineBinding>> EngineBinding::Bind(const std::string& path) {
    auto library = SharedLibrary::Open(path);
    if (!library) return data::Fail(data::Error("media engine unavailable", library.error()));

    std::array<void*, kEngineExports.size()> found{};
    std::string missing;
    for (std::size_t i = 0; i < kEngineExports.size(); ++i) {
        found[i] = (*library)->Find(kEngineExports[i]);
        if (!found[i] && i < kRequiredExports) {
            missing += missing.empty() ? "" : " ";
            missing += kEngineExports[i];
        }
    }
    if (!missing.empty()) {
        return data::Fail(data::Error("media engine unavailable: " + path + " lacks " + missing,
                                      data::ErrorKind::NotFound));
    }
    if (!found[kRequiredExports]) {
        data::Log("mpBind", path, "lacks", kEngineExports[kRequiredExports],
                  "- property texts stay with the engine");
    }

    EngineFunctions f;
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
    return std::shared_ptr<const EngineBinding>(new EngineBinding(std::move(*library), f));
}

}  // namespace kestrel::media
