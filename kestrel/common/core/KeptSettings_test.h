#pragma once
// The program's settings record as a test found it, put back when the test's scope ends: the test
// changes what it needs, the next test meets the record unchanged.

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

class KeptSettings {
  public:
    KeptSettings() : kept_(Copy()) {}
    // Kept, then changed by `change` under the record's lock.
    explicit KeptSettings(const std::function<void(KestrelSettings&)>& change) : KeptSettings() {
        Change(change);
    }
    // Every field back as it was, but the document types: the registry's index grows with that
    // list as folders are listed, and the list alone taken back would part them.
    ~KeptSettings() {
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            std::apply([&](const auto&... field) { (PutBack(field, settings), ...); },
                       SettingsFields::Fields());
            settings.font = kept_.font;
        });
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

    // Changes the record under its lock.
    static void Change(const std::function<void(KestrelSettings&)>& change) {
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] { change(settings); });
    }
    // What `pick` reads of the record, under its lock.
    template <class Pick>
    static auto Read(Pick pick) {
        KestrelSettings& settings = kestrelSettings();
        return settings.Exclusive([&] { return pick(std::as_const(settings)); });
    }

  private:
    template <class Field>
    void PutBack(const Field& field, SettingsFields& settings) const {
        if constexpr (!std::is_same_v<typename Field::MemberType, DocumentTypes>)
            field.Of(settings) = field.Of(kept_);
    }
    static SettingsFields Copy() {
        KestrelSettings& settings = kestrelSettings();
        return settings.Exclusive([&] { return static_cast<const SettingsFields&>(settings); });
    }
    SettingsFields kept_;
};

}  // namespace kestrel
