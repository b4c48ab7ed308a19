#pragma once
// What a duplicate search shows when it found pairs: the check list "Confirm delete duplicate
// files" with its result menu (open, swap and delete on the list's rows), and on OK the delete of
// the ticked duplicates while deleting is enabled. Every delete removes a file only while the
// other file of its row still exists, is another file and, when content made the pair, still
// matches in full; the files kept are named in a note. GUI thread only.

#include <vector>

#include "data/Dir.h"
#include "kestrel/files/FileConfirmationDialog.h"
#include "kestrel/tools/core/DuplicateFinder.h"

namespace kestrel {

class KestrelSettings;

class Asker;
class Assist;

// What the result step works with: the mirror, the asker and speech, the options of the search,
// and the safety switch and the settings' "done" sound as they stood when the list opened.
struct DuplicateResultPlace {
    data::DirTree& tree;
    Asker& asker;
    Assist& speech;
    GuiHandOver& gui;
    KestrelSettings& settings;  // the check list's font
    DuplicateOptions options;
    bool deleteEnabled = false;
    std::string doneSound;
};

// The result menu's entries, acting on the check list open at the time.
std::vector<ConfirmationMenuItem> DuplicateResultMenu(const DuplicateResultPlace& place);

// Shows the pairs and carries out the OK step.
void ShowDuplicateResults(const FileConfirmations& pairs, const DuplicateResultPlace& place);

}  // namespace kestrel
