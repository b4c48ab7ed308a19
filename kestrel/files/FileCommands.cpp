/*
 * Carries out the file views' commands on the current folder or file: opening it through a view
 * tab or the shell, switching menu entries, and moving dropped files in. The opening commands
 * first drop out on a null or unsuitable argument, then build a ViewCommand for StartInViewTab, or
 * call the shell directly for document types marked Ignore. Menu entries are kept in two
 * function-local static lists of weak pointers: the menus add their actions, and the Check
 * functions later update those that still exist.
 */
#include "kestrel/files/FileCommands.h"

#include "data/Dir.h"
#include "data/File.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/core/application.h"
#include "gui/core/inifilesettings.h"
#include "gui/declarative/actions.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/core/FileExif.h"
#include "kestrel/files/core/FileOperations.h"

namespace kestrel {

namespace {

// Without a settings store nothing is kept, and a failed write is only logged, so neither stops
// the folder or file from being opened.
void RememberInGuiSettings(std::string_view key, std::string value) {
    gui::Settings* store = gui::App().Settings();
    if (!store) return;
    if (auto stored = store->Put(key, std::move(value)); !stored)
        data::Log("GuiSettings", "ERROR", stored.error().Text());
}

// lock() gives null for an action whose menu has been destroyed, and such an entry is skipped but
// stays in the list.
void SetVisible(const std::vector<std::weak_ptr<gui::Action>>& entries, bool visible) {
    for (const auto& entry : entries)
        if (auto action = entry.lock()) (void)action->SetVisible(visible);
}

}  // namespace

void ViewExternDataDir(data::Dir* dir) {
    if (!dir) return;
    const std::string path = dir->Title.Str();
    // The two keys are written as a pair, one filled and the other emptied, so that a folder
    // replaces a remembered file; ViewExternDataFile does the reverse.
    RememberInGuiSettings("DataDir", path);
    RememberInGuiSettings("DataFile", "");
    StartInViewTab({.program = "explorer.exe", .arguments = {path}}, dir->ID.View(), path);
}

void ViewExternDataFile(FileTypeRegistry& types, data::File* file) {
    if (!file) return;
    const DocumentType type = types.Find(file->Ext.View());
    // This test comes before the settings are written, so a file that stays inside or is gone from
    // disk leaves the remembered values alone.
    if (!type.ViewExtern || !file->Exists()) return;
    const std::string path = file->Title.Str();
    RememberInGuiSettings("DataDir", "");
    RememberInGuiSettings("DataFile", path + "!");
    if (type.Ignore) {
        (void)FileShellExecute(nullptr, "open", path);
        return;
    }
    StartInViewTab({.verb = "open", .arguments = {path}}, file->ID.View(), path);
}

void OpenEditDocument(FileTypeRegistry& types, data::File* file) {
    if (!file || !file->Exists()) return;
    const std::string path = file->Title.Str();
    if (types.Find(file->Ext.View()).Ignore) {
        (void)FileShellExecute(nullptr, "edit", path);
        return;
    }
    StartInViewTab({.verb = "edit", .arguments = {path}}, data::JoinWords({"edit", file->ID.Str()}),
                   path);
}

void AboutDisk(data::Dir* dir) {
    if (!dir || !dir->Exists()) return;
    data::Dir* root = dir;
    // Climbs to the topmost folder, the one without a parent: from a folder two levels below the
    // drive it takes two steps.
    while (root->Parent)
        root = root->Parent;
    (void)FileShowProperties(nullptr, root->Title.View());
}

void ShowGeoTagOnMap(const KestrelSettings& settings, data::File* file) {
    // Has to come first: the EXIF data loaded next is dereferenced without another test, and both
    // calls get the same EXIF setting.
    if (!HasGeoTag(file, settings.Visual.EXIF)) return;
    const auto exif = LoadEXIF(file, settings.Visual.EXIF);
    const std::string address = GeoTagMapAddress(settings.Visual.MapHost, exif->lat, exif->long_);
    StartInViewTab({.verb = "open", .arguments = {address}}, "GeoTag on map", address);
}

PhotoMenuEntries& FileMenuEntries() {
    static PhotoMenuEntries entries;
    return entries;
}

void CheckFileMenuItems(data::File* file, bool readExif) {
    // The file is tested first, so LoadEXIF is not called for null; without EXIF data the position
    // is not looked for either.
    const bool exif = file && LoadEXIF(file, readExif) != nullptr;
    SetVisible(FileMenuEntries().showGeoTag, exif && HasGeoTag(file, readExif));
    SetVisible(FileMenuEntries().showEXIF, exif);
}

std::vector<std::weak_ptr<gui::Action>>& PurgeDeletedEntries() {
    static std::vector<std::weak_ptr<gui::Action>> entries;
    return entries;
}

gui::decl::MenuItem PurgeEntry(std::function<void()> run, gui::ActionPtr& made) {
    return gui::decl::Action{.AssignTo = &made,
                             .Text = "Purge deleted",
                             .Image = ResourceIconValue("filter"),
                             .Visible = false,
                             .OnTriggered = std::move(run)};
}

// Call this after the build has filled `made`; a null action is not added. The list holds it
// weakly and so does not keep the action alive.
void KeepPurgeEntry(const gui::ActionPtr& made) {
    if (made) PurgeDeletedEntries().push_back(made);
}

void CheckPurgeEntries(const data::Dir* dir) {
    // A null folder counts as having nothing to purge, which disables the entries.
    const bool gone = dir && (dir->HasDeletedDirs() || dir->HasDeletedFiles());
    for (const auto& entry : PurgeDeletedEntries())
        if (auto action = entry.lock()) (void)action->SetEnabled(gone);
}

void ReceiveDroppedFiles(Asker& asker, FileSelection& selection,
                         const std::vector<std::string>& fileNames) {
    data::Dir* dir = selection.DataDir();
    if (!dir || data::StringIsEmpty(dir->Title.View())) return;
    const std::string folder = dir->Title.Str();
    // Joins the names one to a line: two files a and b give "a", a line break and "b", followed by
    // the import question.
    std::string question;
    for (const std::string& name : fileNames)
        question += (question.empty() ? "" : "\n") + name;
    if (!asker.Confirm(question + "\n\nImport account documents to [" + folder + "] ")) return;
    for (const std::string& from : fileNames) {
        // The name as it is on disk: the splitter lower-cases the extension.
        const std::string name(data::PathName(from));
        const std::string to = data::JoinPath(folder, name);
        if (auto note = ExistingTargetNote(to, name)) {
            // The break leaves only the loop: files moved before the clash stay moved, later ones
            // stay where they were, and the folder is still set below.
            asker.Note(*note);
            break;
        }
        if (auto moved = MoveDocument(from, to); !moved) asker.Note(moved.error().Message());
    }
    selection.SetDataDir(dir);
}

}  // namespace kestrel
