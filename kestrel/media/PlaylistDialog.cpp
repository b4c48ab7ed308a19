/*
 * Builds a modal dialog from a declarative description, runs it, and writes the edited texts back
 * into the entry on OK. Two small tables pair each caption with a member of the entry; building
 * the groups reads the members and notes the made line edits in the tables, and submitting walks
 * the same tables the other way. The entry stays untouched until then, so cancelling needs no
 * undo.
 */
#include "kestrel/media/PlaylistDialog.h"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

namespace {

namespace decl = gui::decl;

// A caption and its line edit per field, in a group of two columns.
struct PlaylistDialogField {
    const char* caption;
    // A pointer to member, so one row serves both to fill the edit and to write it back.
    std::string media::MediaPlayList::*field;
    gui::LineEdit* edit = nullptr;
};

// Takes the fields as a span because each AssignTo keeps the address of `field.edit`: the caller's
// array has to stay in place until the dialog is done, and a copy would leave the caller's
// pointers null.
decl::Widget PlaylistFieldGroup(std::string title, std::span<PlaylistDialogField> fields,
                                const media::MediaPlayList& item) {
    std::vector<decl::Widget> children;
    for (PlaylistDialogField& field : fields) {
        children.push_back(decl::Label{.Text = field.caption});
        children.push_back(
            decl::LineEdit{.AssignTo = &field.edit, .Text = decl::Property(item.*field.field)});
    }
    return decl::GroupBox{.Window = {.MaxSize = {1000, 100}, .MinSize = {300, 100}},
                          .Layout = decl::Grid{.Columns = 2},
                          .Children = std::move(children),
                          .Title = std::move(title)};
}

}  // namespace

data::Result<int> RunPlaylistDialog(media::MediaPlayList& item, KestrelSettings& settings,
                                    const std::function<void(gui::Dialog&)>& started) {
    using media::MediaPlayList;
    std::array<PlaylistDialogField, 2> list{
        {{"List Title", &MediaPlayList::ListTitle}, {"List By", &MediaPlayList::ListBy}}};
    std::array<PlaylistDialogField, 4> entry{{{"Item Title", &MediaPlayList::Title},
                                              {"Item By", &MediaPlayList::By},
                                              {"Item URL", &MediaPlayList::URL},
                                              {"Logo URL", &MediaPlayList::LogoURL}}};
    gui::Dialog* dialog = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    const auto submit = [&] {
        const auto write = [&item](std::span<const PlaylistDialogField> fields) {
            for (const PlaylistDialogField& field : fields)
                if (field.edit) item.*field.field = field.edit->Text();
        };
        write(list);
        write(entry);
        // Accept comes last, once both tables are written, so a caller that gets OK finds the
        // entry complete.
        dialog->Accept();
    };
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(settings), .MinSize = {400, 200}, .Name = "PlaylistDialog"},
        .Layout = decl::VBox{},
        .Children = {PlaylistFieldGroup("Play List", list, item),
                     PlaylistFieldGroup("Play Item", entry, item),
                     DialogButtonRow({DialogButton(&ok, "OK", submit),
                                      DialogButton(&cancel, "Cancel", [&] { dialog->Cancel(); })})},
        .Icon = ProgramIcon(),
        .Title = "Playlist item #" + std::to_string(item.Number),
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    auto made = BuildDialog(description, [&] {
        // Attached before Run, which blocks until the dialog closes, so the captured locals are
        // still there when the handler runs.
        if (started) dialog->Starting().Attach([&] { started(*dialog); });
    });
    if (!made) return std::unexpected(made.error());
    // Whatever else ends the dialog counts as a cancel, so callers see just two codes.
    return (*made)->Run() == gui::DlgCmdOK ? gui::DlgCmdOK : gui::DlgCmdCancel;
}

}  // namespace kestrel
