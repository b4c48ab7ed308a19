/*
 * Builds question windows and OK/Cancel rows step by step, along with the font and icon that dress
 * a dialog. NewQuestionWindow copies the settings' font, has NewProgramDialog make the dialog and
 * AddQuestionBox fill its top; the caller then places the answer in the returned grid and can add
 * the buttons with AddOkCancelRow. The builders hand the first error back as a result, while a
 * missing font or icon only leaves the dialog plainer.
 */
#include "kestrel/common/DialogParts.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/label.h"
#include "gui/controls/spacer.h"
#include "gui/core/form.h"
#include "gui/graphics/font.h"
#include "gui/graphics/icon.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

constexpr gui::Size kButtonSize{100, 40};
// Equal heights hold the box at 100 while its width may run from 300 to 1000.
constexpr gui::Size kQuestionBoxMin{300, 100}, kQuestionBoxMax{1000, 100};

// A push button as big as its minimum and maximum say: the box layout gives a button the height
// of its size hint, which is otherwise the height of its text.
class FixedSizeButton : public gui::PushButton {
  public:
    // Follows the minimum set on the button, so NewDialogButton gets its 100 x 40 only because it
    // sets the limits too.
    gui::Size SizeHint() const override { return gui::MinSizeEffective(*this); }
};

}  // namespace

gui::Font* ToolkitFont(const Font& font) {
    // Null stands both for a font that isn't named and for one the toolkit can't make; the error
    // is dropped, and NewProgramDialog then keeps the dialog's own font.
    if (font.Family.empty() || font.PointSize <= 0) return nullptr;
    // The flags combine: bold and italic together give FontBold | FontItalic, and none set gives
    // 0, the regular style.
    int style = 0;
    if (font.Bold) style |= gui::FontBold;
    if (font.Italic) style |= gui::FontItalic;
    if (font.Underline) style |= gui::FontUnderline;
    if (font.StrikeOut) style |= gui::FontStrikeOut;
    auto made = gui::Font::New(font.Family, font.PointSize, style);
    return made ? *made : nullptr;
}

std::shared_ptr<gui::Image> AppIcon() {
    // A failed load becomes null instead of an error, so that a dialog can be built without an
    // icon.
    auto icon = gui::NewIconFromResourceId(AppIconResource());
    return icon ? std::shared_ptr<gui::Image>(*icon) : nullptr;
}

data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            const Font& font, gui::Size minSize,
                                                            gui::Size maxSize) {
    // The thick frame is what makes the dialog resizable by its border.
    auto made = gui::newDialogWithStyle(gui::CurrentForm(), WS_THICKFRAME);
    if (!made) return data::Fail(made.error());
    // Owned here from now on, so each early return below also destroys the half-built dialog.
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    dialog->SetName(std::move(name));
    if (auto s = dialog->SetTitle(title); !s) return data::Fail(s.error());
    if (auto s = dialog->SetMinMaxSize(minSize, maxSize); !s) return data::Fail(s.error());
    // The icon is decoration: its failure is ignored, unlike that of the title, the size limits or
    // the layout.
    if (auto icon = AppIcon()) (void)dialog->SetIcon(std::move(icon));
    if (gui::Font* toolkitFont = ToolkitFont(font)) dialog->SetFont(toolkitFont);
    if (auto s = dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()); !s)
        return data::Fail(s.error());
    return dialog;
}

data::Result<QuestionBox> AddQuestionBox(gui::ContainerBase& parent, std::string_view question) {
    auto group = gui::GroupBox::New(parent);
    if (!group) return data::Fail(group.error());
    if (auto s = (*group)->SetMinMaxSize(kQuestionBoxMin, kQuestionBoxMax); !s)
        return data::Fail(s.error());
    auto grid = gui::GridLayout::NewGridLayout();
    // The plain pointer to the grid must be taken before the next line moves the layout into the
    // group, which leaves `grid` null. The box owns neither of its pointers; they last as long as
    // the group and its layout.
    QuestionBox box{(*group)->AsContainer(), grid.get()};
    if (auto s = (*group)->SetLayout(std::move(grid)); !s) return data::Fail(s.error());

    auto asked = gui::Label::New(*box.grid);
    if (!asked) return data::Fail(asked.error());
    if (auto s = (*asked)->SetText(question); !s) return data::Fail(s.error());
    // The range is column, row, columns wide, rows high: {0, 0, 2, 1} puts the question across
    // both columns of the first row. "Answer" at {0, 1, 1, 1} takes the first cell below, which
    // leaves column 1, row 1 for the caller's widget.
    if (auto s = box.layout->SetRange(*asked, {0, 0, 2, 1}); !s) return data::Fail(s.error());
    auto answer = gui::Label::New(*box.grid);
    if (!answer) return data::Fail(answer.error());
    if (auto s = (*answer)->SetText("Answer"); !s) return data::Fail(s.error());
    if (auto s = box.layout->SetRange(*answer, {0, 1, 1, 1}); !s) return data::Fail(s.error());
    return box;
}

data::Result<QuestionWindow> NewQuestionWindow(std::string name, std::string_view title,
                                               std::string_view question) {
    KestrelSettings& settings = kestrelSettings();
    // The font is copied within Exclusive, and the window is built from the copy afterwards, so
    // the settings aren't held during the slower work.
    const Font font = settings.Exclusive([&] { return settings.Font; });
    auto dialog = NewProgramDialog(std::move(name), title, font, {400, 200});
    if (!dialog) return data::Fail(dialog.error());
    auto box = AddQuestionBox(*(*dialog)->ClientComposite(), question);
    if (!box) return data::Fail(box.error());
    // Moving the dialog's pointer doesn't move the dialog, so the pointers in the box stay valid,
    // but no longer than the dialog lives.
    return QuestionWindow{std::move(*dialog), *box};
}

data::Result<gui::PushButton*> NewDialogButton(gui::ContainerBase& parent, std::string_view text) {
    auto button = gui::New<FixedSizeButton>(parent);
    if (!button) return data::Fail(button.error());
    if (auto s = (*button)->SetText(text); !s) return data::Fail(s.error());
    // The same size as minimum and maximum keeps the layout from stretching or shrinking the
    // button.
    if (auto s = (*button)->SetMinMaxSize(kButtonSize, kButtonSize); !s)
        return data::Fail(s.error());
    return static_cast<gui::PushButton*>(*button);
}

data::Result<ButtonRow> AddOkCancelRow(gui::Dialog& dialog,
                                       std::function<data::Status(gui::ContainerBase&)> leading) {
    auto row = gui::Composite::New(*dialog.ClientComposite());
    if (!row) return data::Fail(row.error());
    if (auto s = (*row)->SetLayout(gui::BoxLayout::NewHBoxLayout()); !s)
        return data::Fail(s.error());
    ButtonRow buttons{*row};
    // Runs after the row has its layout and before the gap is made, so what it adds stands at the
    // left. An empty function is skipped, and an error from it ends the build.
    if (leading) {
        if (auto s = leading(**row); !s) return data::Fail(s.error());
    }
    // The greedy spacer takes the free width and so pushes the buttons made after it to the right
    // end.
    auto spacer = gui::Spacer::New(
        **row,
        static_cast<gui::LayoutFlags>(gui::ShrinkableHorz | gui::GrowableHorz | gui::GreedyHorz),
        {});
    if (!spacer) return data::Fail(spacer.error());
    auto ok = NewDialogButton(**row, "OK");
    if (!ok) return data::Fail(ok.error());
    auto cancel = NewDialogButton(**row, "Cancel");
    if (!cancel) return data::Fail(cancel.error());
    buttons.ok = *ok;
    buttons.cancel = *cancel;
    // Enter then acts as OK and Escape as Cancel. No click handler is attached here; the caller
    // does that through the returned buttons.
    if (auto s = dialog.SetDefaultButton(buttons.ok); !s) return data::Fail(s.error());
    if (auto s = dialog.SetCancelButton(buttons.cancel); !s) return data::Fail(s.error());
    return buttons;
}

}  // namespace kestrel
