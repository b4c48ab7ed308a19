/*
 * Runs one modal form over a note, with the title, the text and the style name bound to it, while
 * a separate style choice decides how the two edits look. Choosing a name switches the working
 * style, the style dialog edits that style in place, and both paths end in a repaint. OK submits
 * the bound widgets into the note first, then hands the working style to the book's and the
 * program's lists, and closes last. Cancel skips all of that.
 */
#include "kestrel/viewer/NoteDialog.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/textedit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/viewer/NoteLookPainter.h"
#include "kestrel/viewer/NoteStyleDialog.h"
#include "kestrel/viewer/core/NoteLooks.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Handlers in the built form capture this object, so it has to stay in place until Run returns.
class NoteDialog {
  public:
    NoteDialog(WindowServices services, GuiHandOver& gui, EditDocument& book, EditNote& note)
        : settings_(services.settings),
          asker_(services.asker),
          gui_(gui),
          book_(book),
          note_(note),
          choice_(book, services.settings.EditStyles, note.Style) {}

    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started) {
        auto names = NewComboBoxModel(choice_.Names(),
                                      [&gui = gui_](std::string name, std::function<void()> step) {
                                          gui.PostOnce(name, std::move(step));
                                      });
        // The build fills the AssignTo pointers, so the button handlers can use them although they
        // are null while this description is written.
        const decl::Dialog description{
            .Window = {.Font = ProgramFont(settings_),
                       .MinSize = {600, 200},
                       .Name = "EditNoteDialog"},
            .DataBinder = {.AssignTo = &binder_, .DataSource = &note_},
            .Layout = decl::VBox{},
            .Children = {decl::LineEdit{.AssignTo = &title_, .Text = decl::Bind("Title")},
                         decl::TextEdit{.Window = {.MaxSize = {4000, 2000}, .MinSize = {100, 50}},
                                        .AssignTo = &text_,
                                        .Text = decl::Bind("Text"),
                                        .VScroll = true},
                         DialogButtonRow(
                             {DialogButton(&ok_, "OK", [this] { Accept(); }),
                              DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })},
                             {.leading = {decl::PushButton{
                                              .OnClicked = [this] { RunStyleDialog(); },
                                              .Text = "Style"},
                                          TypeAheadComboBox{.AssignTo = &style_,
                                                            .Model = std::move(names),
                                                            .Value = decl::Bind("Style")}},
                              .tight = true})},
            .Icon = ProgramIcon(),
            .Title = "Note",
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &ok_};
        // The first Paint and the style box's handlers wait for this callback because they need
        // the widgets to exist.
        auto made = BuildDialog(description, [this, &started] {
            Paint();
            // A name picked from the list or typed to its end names the working style.
            style_->CurrentIndexChanged().Attach([this] { ChooseStyle(); });
            style_->EditingFinished().Attach([this] { ChooseStyle(); });
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        // Any result but OK counts as Cancel, so callers have two values to tell apart.
        return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
    }

  private:
    void ChooseStyle() {
        // The box's text is read, not its index, so a typed name that is in no list works too.
        choice_.Choose(style_->Text());
        Paint();
    }

    void RunStyleDialog() {
        // The dialog's answer is not needed, as the repaint below shows whatever the style now
        // holds. A failure is logged and the note dialog stays open.
        if (auto ran = RunEditStyleDialog(*choice_.Working(), {settings_, asker_}); !ran)
            data::Log("EditNoteDialog", ran.error().Text());
        Paint();
    }

    void Accept() {
        // A refused submit keeps the dialog open with both style lists untouched.
        if (binder_ && !binder_->Submit()) return;
        // The program's style list belongs to the shared settings record, so it is changed inside
        // the record's exclusive section.
        settings_.Exclusive(
            [this] { KeepNoteStyle(book_, settings_.EditStyles, choice_.Working()); });
        dialog_->Accept();
    }

    void Paint() {
        const NoteStylePreview looks = PreviewOf(*choice_.Working());
        if (title_) painter_.Paint(*title_, looks.title);
        if (text_) painter_.Paint(*text_, looks.body);
    }

    KestrelSettings& settings_;
    Asker& asker_;
    GuiHandOver& gui_;
    EditDocument& book_;
    EditNote& note_;
    NoteStyleChoice choice_;
    NoteLookPainter painter_;
    std::shared_ptr<gui::DataBinder> binder_;
    // Raw pointers that own nothing; they are null until the build assigns them, which is why
    // Paint checks the two edits.
    gui::Dialog* dialog_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
    gui::LineEdit* title_ = nullptr;
    gui::TextEdit* text_ = nullptr;
    gui::ComboBox* style_ = nullptr;
};

}  // namespace

data::Result<int> RunEditNoteDialog(WindowServices services, GuiHandOver& gui, EditDocument& book,
                                    EditNote& note,
                                    const std::function<void(gui::Dialog&)>& started) {
    // A local is enough because Run blocks until the dialog has closed.
    NoteDialog dialog(services, gui, book, note);
    return dialog.Run(started);
}

}  // namespace kestrel
