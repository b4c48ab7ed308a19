#pragma once
// A clipboard over a temporary folder, for the tests natively and under Wine: the current folder
// and file are set by the test, notes are answered by a scripted asker.

#include <memory>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/files/core/Clipboard.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/MirrorRules.h"

namespace kestrel::testing_support {

class ClipboardSetup {
  public:
    ClipboardSetup()
        : rules(std::make_shared<MirrorRules>(FileData(), types)),
          tree(rules),
          asker(std::make_shared<ScriptedAsker>()),
          scoped(asker) {
        ClipboardSeams seams;
        seams.currentDir = [this] { return currentDir; };
        seams.currentFile = [this] { return currentFile; };
        seams.selectDir = [this](data::Dir* dir) { selected.push_back(dir); };
        clipboard = std::make_unique<FileClipboard>(tree, *asker, std::move(seams));
    }
    // Makes the tree know a folder of the temporary folder and makes it current.
    data::Dir* Enter(std::string_view relative) {
        currentDir = tree.GetByName(data::JoinPath(temp.text, relative));
        return currentDir;
    }
    data::Dir* Make(std::string_view relative) {
        temp.MakeDirs(relative);
        return Enter(relative);
    }
    // A folder "Target", and a folder "Trip" (made current) with three files in two
    // subfolders: one.txt, a\two.txt, a\b\three.txt.
    data::Dir* MakeTripAndTarget() {
        Make("Target");
        data::Dir* trip = Make("Trip");
        temp.MakeDirs("Trip/a/b");
        temp.Write("Trip/one.txt", "1");
        temp.Write("Trip/a/two.txt", "22");
        temp.Write("Trip/a/b/three.txt", "333");
        (void)trip->Open(3);
        return trip;
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const std::string& asked : asker->Asked()) {
            if (asked.rfind("Note: ", 0) == 0) notes.push_back(asked.substr(6));
        }
        return notes;
    }

    data::testing_support::TempFolder temp;
    FileTypeRegistry types;
    std::shared_ptr<MirrorRules> rules;
    data::DirTree tree;
    std::shared_ptr<ScriptedAsker> asker;
    ScopedAsker scoped;
    data::Dir* currentDir = nullptr;
    data::File* currentFile = nullptr;
    std::vector<data::Dir*> selected;
    std::unique_ptr<FileClipboard> clipboard;
};

}  // namespace kestrel::testing_support
