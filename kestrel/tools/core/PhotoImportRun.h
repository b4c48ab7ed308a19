#pragma once
// One run of "Manage Photographs" on its worker task: gathers the photographs of the date window,
// asks for the count, plans and stores each (or lists it for the check list and stores the rows
// ticked there), and offers the old originals for delete when moving. What the run shows goes
// through hooks that hand over to the GUI thread; its questions and notes go through the asker
// given, its sound and speech through the speech given.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileConfirmation.h"
#include "kestrel/tools/core/PhotoImport.h"

namespace kestrel {

class Asker;
class Assist;

struct PhotoRunHooks {
    // The From, To and Done lines; empty texts are left as they are.
    std::function<void(const std::string& from, const std::string& to, const std::string& done)>
        progress;
    // The planned copies in the check list; true when the user left it with OK.
    std::function<bool(const FileConfirmations& rows)> confirm;
    // A folder a photograph was just stored in: it becomes the current directory.
    std::function<void(const std::string& dir)> makeCurrent;
    // The settings' "done" sound, copied on the GUI thread as the run started: played once the
    // old originals are deleted.
    std::string doneSound;
    // The settings' Visual.EXIF, copied likewise: photographs are dated by their EXIF too.
    bool readExif = false;
};

struct PhotoRunResult {
    bool declined = false;  // the count question was answered no (or no folder could be had)
    int stored = 0;
    std::int64_t handled = 0;  // the bytes that count as handled at the end
    std::vector<PhotoLeft> left;
};

// `settings` is a copy taken on the GUI thread when the run started.
PhotoRunResult RunPhotoImport(data::DirTree& tree, const PhotographSettings& settings,
                              const PhotoRunHooks& hooks, Asker& asker, Assist& speech,
                              const std::atomic<bool>& cancel);

// "1 of 3 files, 2.00 Mb of 6.00 Mb"
std::string PhotoDoneText(int position, int count, std::int64_t handled, std::int64_t total);

}  // namespace kestrel
