#pragma once
// HTML styles: user-editable templates ("@" + the style's name + ".html", with "@field@" places)
// that the program fills before showing or sending HTML. The styles in force for a folder are
// those of the folder, of each folder above it up to the drive root, and of the sub-folders named
// "style" along that chain; a style nearer the root wins a name that occurs twice.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "data/Lists.h"

namespace kestrel {

class Asker;

struct WebStyle {
    data::File* file = nullptr;  // a record of the utility library's folder tree
    data::Strings fields;        // its field names in order of appearance
    std::string style;           // the template text as last read or edited
    bool changed = false;        // the text still has to be written

    // Reads the file into `style` (an unreadable file reads as empty).
    void Load();
    // Writes `style` when changed, and clears the flag on success.
    void Save();
    // The style's name: the file's ID without its '@'.
    std::string Name() const;
};

using WebStylePtr = std::shared_ptr<WebStyle>;
// Lower-cased style name to style.
using WebStyleMap = std::map<std::string, WebStylePtr>;

// A file is a style file when it exists, its ID is "@" and a valid file ID, and its extension is
// "html".
bool IsStyleFile(const data::File& file);
// A folder named exactly "style".
bool IsStyleDir(const data::Dir* dir);
// The folder's parent for a style folder, else the folder itself; null stays null.
data::Dir* NoStyleDir(data::Dir* dir);

struct StyleListing {
    std::vector<WebStylePtr> styles;  // in discovery order, from the folder up
    WebStyleMap byName;               // the last found of each name wins
};

// Discovers the styles of the folder's chain, rescanning folders last read 10 s ago or more.
StyleListing DiscoverStyles(data::Dir* dir);

// The styles in force for the current folder, replaced whole by each listing; read on the GUI
// thread (the mail engine fills its reply header from "emailheader").
std::shared_ptr<const WebStyleMap> WebStyles();
void SetWebStyles(WebStyleMap styles);

// The rows of the HTML styles screen.
class WebStyleRows {
  public:
    // Lists the chain of the current folder (of its parent when it is a style folder), unless that
    // folder is listed already. True when the rows were reset.
    bool Show(data::Dir* current);
    // Rediscovers the styles and replaces WebStyles(). True when the rows changed (either list
    // not empty): the view announces a reset and selects RowOf its current style.
    bool ResetRows();

    int RowCount() const { return static_cast<int>(styles_.size()); }
    // Column 0 the file's ID, 1 the fields joined with ", ", 2 the file's folder, others "?"; a row
    // outside the list gives the empty text.
    std::string Value(int row, int column) const;
    WebStylePtr At(int row) const;
    // The row of the style with that file, or -1.
    int RowOf(const data::File* file) const;
    const std::vector<WebStylePtr>& Styles() const { return styles_; }
    data::Dir* Folder() const { return dir_; }

  private:
    data::Dir* dir_ = nullptr;
    std::vector<WebStylePtr> styles_;
};

// Insert of the styles screen: when no listed style lies in the current folder, offers to go to
// the folder of the last listed style ("There are no styles in this directory!  Go to (<path>)";
// Yes calls `selectDir` and ends); then asks the style's name, refuses names that are no
// identifier with "!Invalid name", and makes the empty style file in the folder's "style"
// sub-folder (an existing file keeps its content); it asks through `asker`. The new style, or null.
WebStylePtr InsertStyle(data::Dir* current, const std::vector<WebStylePtr>& listed,
                        const std::function<void(data::Dir*)>& selectDir, Asker& asker);

}  // namespace kestrel
