#include "kestrel/shell/InitGui.h"

#include <mutex>

#include "data/Diagnostics.h"
#include "data/HTTP.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/gui.h"

namespace kestrel {
namespace {

// An effect that cannot be made stays empty: nothing is drawn.
template <class Made>
gui::WidgetGraphicsEffectPtr EffectOrNone(Made made) {
    if (!made) {
        return nullptr;
    }
    return *made;
}

// The program's effects, made once: each costs some bitmaps and canvases, and InitGui runs again
// before each window is built.
struct ProgramEffects {
    gui::WidgetGraphicsEffectPtr focus, interaction, validationError;
};

const ProgramEffects& Effects() {
    static const ProgramEffects made{
        EffectOrNone(gui::NewBorderGlowEffect(gui::Color{0xFF3F00})),
        EffectOrNone(gui::NewDropShadowEffect(gui::Color{0x3F3F3F})),
        EffectOrNone(gui::NewBorderGlowEffect(gui::Color{0x0000FF})),
    };
    return made;
}

}  // namespace

void InitGui() {
    gui::Initialize();
    static std::once_flag once;
    std::call_once(once, [] {
        // Deep window-message call-backs find the stack already committed.
        data::GrowStackSize(2048);
        data::SetNetUserAgent(data::ProgramUserAgent());
    });
    const ProgramEffects& effects = Effects();
    gui::FocusEffect = effects.focus;
    gui::InteractionEffect = effects.interaction;
    gui::ValidationErrorEffect = effects.validationError;
}

}  // namespace kestrel
