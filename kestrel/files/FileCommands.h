#pragma once
// Commands of the file views that hand a folder or a file to the system: the folder in the file
// explorer, the drive's property sheet, a photo's position on a web map; the photo entries of the
// menus shown and hidden for the current file; and files dropped on the panes moved into the
// current folder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/action.h"
#include "gui/declarative/builder.h"
#include "kestrel/files/FileSelection.h"

namespace kestrel {

class Asker;
class FileTypeRegistry;
class KestrelSettings;

// Opens the folder in the system's file explorer, docked as a view tab titled with its ID; the
// GUI settings remember it as the folder to show at the next start.
void ViewExternDataDir(data::Dir* dir);
// Opens the file outside: a file whose document type (of `types`) is viewed outside through the
// shell's "open" (docked as a view tab titled with its ID, unless the type is ignored); the GUI
// settings remember it as the file to open at the next start. Other files stay inside.
void ViewExternDataFile(FileTypeRegistry& types, data::File* file);
// Opens the existing file for editing through the shell's "edit", docked as a view tab
// "edit <ID>" unless its document type (of `types`) is ignored.
void OpenEditDocument(FileTypeRegistry& types, data::File* file);
// The shell's property sheet of the drive that holds the folder (while the folder exists).
void AboutDisk(data::Dir* dir);
// Opens the photo's position on the web map of the settings' map host, as a view tab "GeoTag on
// map"; nothing for a file without a position (or with the settings' EXIF reading off).
void ShowGeoTagOnMap(const KestrelSettings& settings, data::File* file);

// The "Show GeoTag" and "Show EXIF" entries of every menu that has them (the viewer's file menu,
// the file table and the main menu each add theirs). An entry whose menu is gone is passed over.
struct PhotoMenuEntries {
    std::vector<std::weak_ptr<gui::Action>> showGeoTag, showEXIF;
};
PhotoMenuEntries& FileMenuEntries();
// Shows "Show GeoTag" only for a photo with a position and "Show EXIF" only for a file with EXIF
// data (read when `readExif`, the settings' Visual.EXIF); without a file both are hidden.
void CheckFileMenuItems(data::File* file, bool readExif);

// The "Purge deleted" entries of the folder tree and the file table, which the current folder
// enables while it holds files or subfolders gone from disk.
std::vector<std::weak_ptr<gui::Action>>& PurgeDeletedEntries();
// A pane's "Purge deleted" entry, hidden, which the build stores in `made` (it outlives the
// build); its enabled state is kept all the same once KeepPurgeEntry has it.
gui::decl::MenuItem PurgeEntry(std::function<void()> run, gui::ActionPtr& made);
void KeepPurgeEntry(const gui::ActionPtr& made);
void CheckPurgeEntries(const data::Dir* dir);

// Files dropped on the file views: after a confirmation each is moved into the current folder
// (labels and comments follow). A name the folder already holds, as file or folder, is refused
// with a note and ends the drop; a failed move is noted and the next file taken. The folder is
// then made current (nothing when it is already). Asks and notes through `asker`.
void ReceiveDroppedFiles(Asker& asker, FileSelection& selection,
                         const std::vector<std::string>& fileNames);

}  // namespace kestrel
