/*
 * Runs the modal colour dialog on a local copy of the settings' custom colours, so the settings
 * are held only for the two short copies.
 */
#include "kestrel/common/ColorChooser.h"

#include <array>

#include "gui/core/form.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

gui::Color ChooseColor(gui::Color input, gui::FormBase* owner, KestrelSettings& settings) {
    std::array<COLORREF, SettingsFields::kCustomColorCount> custom{};
    settings.Exclusive([&] {
        // A shorter list leaves the other slots 0, which is black; a longer one is cut to the
        // array's size.
        for (std::size_t i = 0; i < custom.size() && i < settings.CustomColors.size(); ++i)
            custom[i] = settings.CustomColors[i];
    });
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner ? owner->Handle() : nullptr;
    choose.lpCustColors = custom.data();
    const bool chosen = ::ChooseColorW(&choose) != 0;
    // The dialog writes the custom colours the user defined into the array, chosen or not.
    settings.Exclusive([&] { settings.CustomColors.assign(custom.begin(), custom.end()); });
    return chosen ? gui::Color{choose.rgbResult} : input;
}

}  // namespace kestrel
