/*
 * Makes a windowed child that answers layouts with the flags and size it was given.
 */
#include "gui/controls/spacer.h"

#include "gui/core/widgetlayout.h"

namespace gui {

data::Result<Spacer*> Spacer::New(ContainerBase& parent, gui::LayoutFlags flags, gui::Size sizeHint,
                                  bool greedyLocallyOnly) {
    return gui::New<Spacer>(parent, flags, sizeHint, greedyLocallyOnly);
}

data::Status Spacer::Create(ContainerBase& parent, gui::LayoutFlags flags, gui::Size sizeHint,
                            bool greedyLocallyOnly) {
    // Stored before the window is made, so whoever asks for flags or hints during creation already
    // gets the final values.
    flags_ = flags;
    sizeHint_ = sizeHint;
    greedyLocallyOnly_ = greedyLocallyOnly;
    EnsureWindowClass(L"Gui_Spacer_Class");
    // Never shown: a hidden child that layouts still place.
    return InitWidget(parent, L"Gui_Spacer_Class", 0, 0);
}

}  // namespace gui
