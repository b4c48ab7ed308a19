/*
 * Builds and runs a modal editor that works on the caller's style itself, not on a copy. Run
 * assembles the rows; the data binder ties the text boxes, sliders and font controls to the
 * style's fields by name, while the colour buttons write their fields directly through member
 * pointers. Both ways end in Refresh, which repaints the three preview labels from the style. A
 * record of the style taken at construction, before a control can write to it, undoes the edits
 * when the dialog ends without OK.
 */
#include "kestrel/viewer/NoteStyleDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "data/Fonts.h"
#include "gui/controls/label.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/ColorChooser.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/viewer/NoteLookPainter.h"
#include "kestrel/viewer/core/NoteStyleTable.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The labels that open the ID, Usage, title and frame rows share one least size, so the controls
// after them start in line. The body preview has the same width and twice the height.
constexpr decl::Size kStylePreviewSize{80, 10}, kStyleBodyPreviewSize{80, 20};
constexpr decl::Size kStyleSliderSize{100, 10};
// A label is measured without its trailing blanks and its text wraps at a blank, so a trailing
// blank would push the word onto an unseen second line: the labels keep only their leading one.
constexpr const char *kStyleTransparencyLabel = " Trans", *kStyleFontLabel = " Font",
                     *kStyleLineLabel = " Line", *kStyleCornersLabel = " Corners";

// One colour button: its text, tool tip and the field it sets.
struct StyleColorButton {
    const char* text;
    const char* toolTip;
    Color EditStyle::*field = nullptr;
    Color NoteAppearance::*appearanceField = nullptr;
    NoteAppearance EditStyle::*appearance = nullptr;

    // With field null both other pointers must be set, as they are followed unchecked. The title's
    // fill button, for example, resolves to style.Title.FillColor.
    Color& In(EditStyle& style) const {
        return field ? style.*field : style.*appearance.*appearanceField;
    }
};

decl::Widget StyleRow(std::vector<decl::Widget> children) {
    return decl::Composite{.Layout = decl::HBox{.MarginsZero = true},
                           .Children = std::move(children)};
}

// The field is a binding path into the style, such as "LineThickness"; least and most bound what
// the user can drag it to. An empty tool tip leaves the property unset.
decl::Widget StyleSlider(int least, int most, std::string field, std::string toolTip = {}) {
    decl::Slider slider{.Window = {.MinSize = kStyleSliderSize},
                        .MaxValue = most,
                        .MinValue = least,
                        .Value = decl::Bind(std::move(field))};
    if (!toolTip.empty()) slider.Window.ToolTipText = decl::Property(std::move(toolTip));
    return slider;
}

class StyleDialog {
  public:
    StyleDialog(EditStyle& style, WindowServices services)
        : style_(style), opened_(style), services_(services) {}

    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started) {
        // The rows are only descriptions here. They carry the addresses of title_, body_, frame_,
        // ok_ and cancel_, which stay null until the dialog is built from them.
        std::vector<decl::Widget> children{
            StyleRow({decl::Label{.Window = {.MinSize = kStylePreviewSize}, .Text = "ID"},
                      decl::LineEdit{.Text = decl::Bind("ID")}}),
            StyleRow({decl::Label{.Window = {.MinSize = kStylePreviewSize}, .Text = "Usage"},
                      decl::LineEdit{.Text = decl::Bind("Usage")}}),
            AppearanceRow(&title_, "Title", kStylePreviewSize, kStylePreviewSize, "Title", 40,
                          {"Select color of title text", "Select color of title background"}),
            AppearanceRow(&body_, "body", kStyleBodyPreviewSize, {}, "Text", 20,
                          {"Select color of text", "Select color of text background"}),
            FrameRow(),
            HelpRow(services_, {"styles Notes", "styles", "input"},
                    {DialogButton(&ok_, "OK", [this] { Accept(); }),
                     DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })})};
        // AutoSubmit sends each change in a bound control to the style without waiting for OK, and
        // OnSubmitted then repaints the previews. That is why Cancel needs the record in opened_.
        const decl::Dialog description{
            .Window = {.Font = ProgramFont(services_.settings), .Name = "EditStyleDialog"},
            .DataBinder = {.AssignTo = &binder_,
                           .AutoSubmit = true,
                           .DataSource = &style_,
                           .OnSubmitted = [this] { Refresh(); }},
            .Layout = decl::VBox{},
            .Children = std::move(children),
            .Icon = ProgramIcon(),
            .Title = "Style",
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &ok_};
        // The first Refresh gives the previews the style's look before the dialog shows. The inner
        // handler runs later, when the dialog starts, so it holds its own copy of started.
        auto made = BuildDialog(description, [this, &started] {
            Refresh();
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        const int result = (*made)->Run();
        // The changes are in the style already: anything but OK puts it back.
        if (result != gui::DlgCmdOK) opened_.Cancel();
        // Whatever other code the dialog ended with is folded into Cancel, so a caller has just
        // two results to tell apart.
        return result == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
    }

  private:
    // Makes the two lines for the title or the text appearance. The field name serves twice: it
    // selects the member the colour buttons write and it begins the binding paths of the other
    // controls, so both must mean the same appearance. A name other than "Title" selects Text for
    // the buttons.
    decl::Widget AppearanceRow(gui::Label** preview, const char* previewText,
                               decl::Size previewSize, decl::Size buttonSize,
                               const std::string& field, int largestPoints,
                               std::pair<const char*, const char*> toolTips) {
        NoteAppearance EditStyle::*appearance =
            field == "Title" ? &EditStyle::Title : &EditStyle::Text;
        const StyleColorButton text{.text = "text color",
                                    .toolTip = toolTips.first,
                                    .appearanceField = &NoteAppearance::TextColor,
                                    .appearance = appearance};
        const StyleColorButton fill{.text = "fill color",
                                    .toolTip = toolTips.second,
                                    .appearanceField = &NoteAppearance::FillColor,
                                    .appearance = appearance};
        // For "Title" this gives "Title.Font.", and the controls below bind to
        // "Title.Font.Family", "Title.Font.PointSize" and so on.
        const std::string font = field + ".Font.";
        // Two lines, so that the dialog fits a 1280-pixel screen at 150 %: the preview, colours
        // and transparency, then the font under them.
        std::vector<decl::Widget> fontLine{
            decl::HSpacer{}, decl::Label{.Text = kStyleFontLabel},
            decl::ComboBox{.Model = gui::ModelSource(data::FontNamesKeeping(
                               data::FontNames(), {(style_.*appearance).Font.Family})),
                           .Value = decl::Bind(font + "Family")},
            decl::Label{.Text = "Size"}, StyleSlider(5, largestPoints, font + "PointSize")};
        // Each flag is both the check box's caption and the last part of its binding path, so
        // changing the caption here would also change the field it binds to.
        for (const char* flag : {"Bold", "Italic", "Underline", "StrikeOut"})
            fontLine.push_back(decl::CheckBox{.Checked = decl::Bind(font + flag), .Text = flag});
        return decl::Composite{
            .Layout = decl::VBox{.MarginsZero = true},
            .Children = {StyleRow({decl::Label{.Window = {.MinSize = previewSize},
                                               .AssignTo = preview,
                                               .Text = previewText},
                                   ColorButton(text, buttonSize), ColorButton(fill, buttonSize),
                                   decl::HSpacer{}, decl::Label{.Text = kStyleTransparencyLabel},
                                   StyleSlider(0, 100, field + ".Transparency", "Transparency")}),
                         StyleRow(std::move(fontLine))}};
    }

    decl::Widget FrameRow() {
        const StyleColorButton line{.text = "color",
                                    .toolTip = "Select color of frame lines",
                                    .field = &EditStyle::LineColor};
        return StyleRow(
            {decl::Label{
                 .Window = {.MinSize = kStylePreviewSize}, .AssignTo = &frame_, .Text = "frame"},
             ColorButton(line, {}), decl::HSpacer{}, decl::Label{.Text = kStyleLineLabel},
             StyleSlider(0, 10, "LineThickness", "Line thickness"),
             decl::Label{.Text = kStyleCornersLabel},
             StyleSlider(0, 50, "CornerRadius", "Corner radius")});
    }

    // The handler copies the button description, because the caller's is a local that is gone by
    // the time of a click.
    decl::Widget ColorButton(const StyleColorButton& button, decl::Size minSize) {
        return decl::PushButton{
            .Window = {.MinSize = minSize, .ToolTipText = decl::Property(button.toolTip)},
            .OnClicked = [this, button] { Choose(button); },
            .Text = button.text};
    }

    // Colours bypass the binder, so no OnSubmitted follows and the previews have to be refreshed
    // here.
    void Choose(const StyleColorButton& button) {
        Color& field = button.In(style_);
        field = ChooseColor(gui::Color{field}, dialog_, services_.settings).value;
        Refresh();
    }

    // Submits once more before closing, so that what the controls hold is in the style when Run
    // returns.
    void Accept() {
        if (binder_) (void)binder_->Submit();
        dialog_->Accept();
    }

    // Computes all three looks afresh from the style. The pointers are tested because a submit may
    // come before the builder has assigned the labels.
    void Refresh() {
        const NoteStylePreview preview = PreviewOf(style_);
        if (title_) painter_.Paint(*title_, preview.title);
        if (body_) painter_.Paint(*body_, preview.body);
        if (frame_) painter_.Paint(*frame_, preview.frame);
    }

    EditStyle& style_;
    // Must be built from the style before the dialog changes it; Run calls its Cancel on any
    // result but OK.
    NoteStyleEdit opened_;
    WindowServices services_;
    NoteLookPainter painter_;
    std::shared_ptr<gui::DataBinder> binder_;
    gui::Dialog* dialog_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
    gui::Label *title_ = nullptr, *body_ = nullptr, *frame_ = nullptr;
};

}  // namespace

// The dialog object lives on this stack frame while its handlers hold a pointer to it, which works
// because Run returns only after the modal loop has ended.
data::Result<int> RunEditStyleDialog(EditStyle& style, WindowServices services,
                                     const std::function<void(gui::Dialog&)>& started) {
    StyleDialog dialog(style, services);
    return dialog.Run(started);
}

}  // namespace kestrel
