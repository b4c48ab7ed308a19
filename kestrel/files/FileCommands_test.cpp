/*
 * Tests the file commands without starting any program: the fixture replaces the view tab starter
 * with one that records each call in `started`, and the tests compare the recorded command, title
 * and file. Folders and photos are made in a temporary folder and looked up through the file tree.
 * The drop tests use an asker with prepared answers and check both its questions and the files on
 * disk. Starter, settings and menu entries outlive a single test, so whatever a test changes in
 * them is put back.
 */
#include "kestrel/files/FileCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/photo_fixtures_test.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

// One recorded call of the starter. Title and file are strings because the starter receives them
// as views, which need not stay valid after the call.
struct Started {
    ViewCommand command;
    std::string title, file;
};

class FileCommandsTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The starter captures this fixture, so TearDown must put the previous one back; otherwise
        // a later call would write into a destroyed `started`.
        previous = SetViewTabStarter(
            [this](const ViewCommand& command, std::string_view title, std::string_view file) {
                started.push_back({command, std::string(title), std::string(file)});
            });
        // The photo tests need EXIF reading on; with it off no position would be found. TearDown
        // turns it off again.
        kestrelSettings().Visual.EXIF = true;
    }
    void TearDown() override {
        kestrelSettings().Visual.EXIF = false;
        SetViewTabStarter(std::move(previous));
        GuiTest::TearDown();
    }
    data::Dir* Folder(std::string_view path) {
        data::Dir* dir = FileTree().GetByName(path);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can't be used in a function that
        // returns a value. A missing folder therefore comes back as null, for the caller to test.
        EXPECT_NE(dir, nullptr);
        if (dir) (void)dir->Refresh(0);
        return dir;
    }
    // Writes the fixture first and refreshes the folder afterwards, so that the tree knows the new
    // file. The name is split for the lookup: "photo.jpg" is searched as "photo" with the
    // extension "jpg".
    data::File* Photo(std::string_view fixture) {
        temp.Write(fixture, data::testing::PhotoFixture(fixture));
        data::Dir* dir = Folder(temp.text);
        const data::PathParts parts = data::SplitPath(fixture);
        return dir ? dir->FindFile(parts.Name, parts.Extension, false) : nullptr;
    }

    data::testing_support::TempFolder temp;
    ViewTabStarter previous;
    std::vector<Started> started;
};

TEST_F(FileCommandsTest, OpenDirectoryDocksTheExplorerOnTheFolder) {
    temp.MakeDirs("Invoices");
    data::Dir* dir = Folder(temp / "Invoices");
    ASSERT_NE(dir, nullptr);
    ViewExternDataDir(dir);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].command,
              (ViewCommand{.program = "explorer.exe", .arguments = {dir->Title.Str()}}));
    EXPECT_EQ(started[0].title, "Invoices");
    EXPECT_EQ(started[0].file, dir->Title.Str());
    // A null folder must start nothing, so the count stays at 1.
    ViewExternDataDir(nullptr);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(FileCommandsTest, TheGeoTagOpensTheMapOfTheSettingsHost) {
    kestrelSettings().Visual.MapHost = "https://maps.example";
    data::File* photo = Photo("photo.jpg");
    ASSERT_NE(photo, nullptr);
    ShowGeoTagOnMap(kestrelSettings(), photo);
    // Put back before the first ASSERT that follows, since a failing ASSERT leaves the test at
    // once and the changed host would reach later tests.
    kestrelSettings().Visual.MapHost = VisualSettings::kDefaultMapHost;
    ASSERT_EQ(started.size(), 1u);
    // The coordinates are expected with six decimals, latitude first.
    const std::string address = "https://maps.example/maps?q=50.850000,4.350000";
    EXPECT_EQ(started[0].command, (ViewCommand{.verb = "open", .arguments = {address}}));
    EXPECT_EQ(started[0].title, "GeoTag on map");
    EXPECT_EQ(started[0].file, address);
}

TEST_F(FileCommandsTest, APhotoWithoutPositionOpensNoMap) {
    data::File* plain = Photo("plain.png");
    ASSERT_NE(plain, nullptr);
    ShowGeoTagOnMap(kestrelSettings(), plain);
    ShowGeoTagOnMap(kestrelSettings(), nullptr);
    EXPECT_TRUE(started.empty());
}

TEST_F(FileCommandsTest, PhotoEntriesShowOnlyForWhatTheFileHas) {
    auto geoTag = gui::NewAction();
    auto exif = gui::NewAction();
    FileMenuEntries().showGeoTag.push_back(geoTag);
    FileMenuEntries().showEXIF.push_back(exif);
    {
        // This action dies at the end of the block and leaves an expired pointer in the list,
        // which CheckFileMenuItems has to pass over.
        auto gone = gui::NewAction();
        FileMenuEntries().showEXIF.push_back(gone);
    }
    temp.Write("notes.txt");
    data::File* photo = Photo("photo.jpg");
    data::File* plain = Photo("plain.png");
    data::File* text = Folder(temp.text)->FindFile("notes", "txt", false);
    struct Case {
        data::File* file;
        bool geoTag, exif;
    };
    // The cases cover position and EXIF data, EXIF data alone, neither, and no file. They share
    // the same two actions, so the third case also proves that entries shown before are hidden
    // again.
    for (const Case& c : {Case{photo, true, true}, Case{plain, false, true},
                          Case{text, false, false}, Case{nullptr, false, false}}) {
        CheckFileMenuItems(c.file, kestrelSettings().Visual.EXIF);
        EXPECT_EQ(geoTag->Visible(), c.geoTag) << (c.file ? c.file->Title.Str() : "none");
        EXPECT_EQ(exif->Visible(), c.exif) << (c.file ? c.file->Title.Str() : "none");
    }
    // The lists are static and would carry these entries into later tests.
    FileMenuEntries() = {};
}

TEST_F(FileCommandsTest, DroppedFilesMoveInUntilANameIsTaken) {
    temp.MakeDirs("in");
    temp.MakeDirs("here");
    const std::string in = temp / "in", here = temp / "here";
    const std::string report = data::JoinPath(in, "Report.PDF"),
                      taken = data::JoinPath(in, "taken.txt"),
                      last = data::JoinPath(in, "last.txt");
    for (const std::string& path : {report, taken, last})
        ASSERT_TRUE(data::SaveFileAtomically(path, "x"));
    // Takes the second file's name in the target folder. With the order report, taken, last, the
    // first is moved, the second is refused, and the third stays behind although its own name is
    // free.
    ASSERT_TRUE(data::SaveFileAtomically(data::JoinPath(here, "taken.txt"), "old"));
    PlainFileSelection selection;
    selection.SetDataDir(Folder(here));
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
    ScopedAsker scoped(asker);
    ReceiveDroppedFiles(*asker, selection, {report, taken, last});
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Confirm: " + report + "\n" + taken + "\n" + last +
                                            "\n\nImport account documents to [" + here + "] ",
                                        "Note: Document [taken.txt] already exists"}));
    // Named as it was: the extension used to arrive in lower case ("Report.pdf").
    const auto listed = data::ListDirectory(here);
    ASSERT_TRUE(listed);
    // Compares the listed name itself, because a lookup by name on Windows normally ignores case
    // and would accept "Report.pdf" too.
    EXPECT_TRUE(std::any_of(listed->begin(), listed->end(), [](const data::DirEntry& entry) {
        return entry.Name == "Report.PDF";
    }));
    EXPECT_FALSE(data::FileExists(report));
    EXPECT_TRUE(data::FileExists(taken));
    EXPECT_TRUE(data::FileExists(last));
}

TEST_F(FileCommandsTest, ADropAnsweredNoOrWithoutFolderMovesNothing) {
    temp.MakeDirs("in");
    temp.MakeDirs("here");
    const std::string dropped = data::JoinPath(temp / "in", "a.txt");
    ASSERT_TRUE(data::SaveFileAtomically(dropped, "x"));
    PlainFileSelection selection;
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});
    ScopedAsker scoped(asker);
    // No folder is set yet, so the function must return before it asks; the prepared "no" is left
    // for the second call.
    ReceiveDroppedFiles(*asker, selection, {dropped});
    EXPECT_TRUE(asker->Asked().empty());
    selection.SetDataDir(Folder(temp / "here"));
    ReceiveDroppedFiles(*asker, selection, {dropped});
    // One question in all: the refusal ends the drop without a note, and the file stays in its
    // place.
    EXPECT_EQ(asker->Asked().size(), 1u);
    EXPECT_TRUE(data::FileExists(dropped));
}

}  // namespace
}  // namespace kestrel
