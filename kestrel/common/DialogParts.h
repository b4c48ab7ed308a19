#pragma once
// What the program's own question windows share: a dialog owned by the current window with the
// program's icon and the settings' font, the group box that shows the question above the answer,
// and the row of fixed-size push buttons at the bottom.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/dialog.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace gui {
class Font;
class Image;
}  // namespace gui

namespace kestrel {

// A settings font as the toolkit's font; null when it names no family or size.
gui::Font* ToolkitFont(const Font& font);
// The program's window icon; null where the executable carries none (the tests).
std::shared_ptr<gui::Image> AppIcon();

// A resizable dialog owned by the current form, with the program's icon and the font, named for
// its saved placement, between `minSize` and `maxSize` (1/96 inch; 0 on an axis: no maximum),
// with a vertical layout.
data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            const Font& font, gui::Size minSize,
                                                            gui::Size maxSize = {});

// The group box of a question: the question across both columns of its grid, "Answer" below it
// in the first column. The caller puts the answer widget in `grid` at column 1, row 1.
struct QuestionBox {
    gui::ContainerBase* grid = nullptr;
    gui::GridLayout* layout = nullptr;
};
data::Result<QuestionBox> AddQuestionBox(gui::ContainerBase& parent, std::string_view question);

// A question window of the settings' font, at least 400 x 200, holding the question's group box.
struct QuestionWindow {
    std::unique_ptr<gui::Dialog> dialog;
    QuestionBox box;
};
data::Result<QuestionWindow> NewQuestionWindow(std::string name, std::string_view title,
                                               std::string_view question);

// A push button fixed at 100 x 40.
data::Result<gui::PushButton*> NewDialogButton(gui::ContainerBase& parent, std::string_view text);

// The bottom row of a question window: a spacer, then "OK" (the default button, Enter) and
// "Cancel" (the cancel button, Escape) at the right. `leading` holds what goes before the spacer.
struct ButtonRow {
    gui::ContainerBase* row = nullptr;
    gui::PushButton* ok = nullptr;
    gui::PushButton* cancel = nullptr;
};
data::Result<ButtonRow> AddOkCancelRow(
    gui::Dialog& dialog, std::function<data::Status(gui::ContainerBase&)> leading = {});

}  // namespace kestrel
