// The viewer in the program's main window: the steps to the next file and the files opened into
// it stay on the Editor page, the File menu's entries reach the viewer and the folder tree, no two
// entries show one key, and without the media engine the first play tells what is missing, once,
// and makes no player whose state the menus would show.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/SourceFolder.h"
#include "gui/core/menu.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FollowCurrent.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/OnGui_test.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/common/core/KeptSettings_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/Tool.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/PlayMenu.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "kestrel/viewer/core/MissingLibraries.h"

namespace kestrel {
namespace {

// A photo the camera turned, with its EXIF record.
std::string TurnedPhoto() {
    return data::JoinPath(data::BuildSourceFolder(), "kestrel", "viewer", "testdata", "turned.jpg");
}

// The folder's three copies of the photo: a.jpg, b.jpg, c.jpg.
std::vector<std::string> ThreePhotos(const data::testing_support::TempFolder& folder) {
    std::vector<std::string> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        paths.push_back(folder / name);
        std::filesystem::copy_file(TurnedPhoto(), paths.back());
    }
    return paths;
}

struct ShownPlace {
    int mainTab = -1, viewTab = -1;
    std::string current, shown;
    bool operator==(const ShownPlace&) const = default;
};

ShownPlace Place(ProgramContext& context) {
    const MainWindowParts& h = context.window;
    return {h.mainTabs->CurrentIndex(), h.viewTabs->CurrentIndex(), context.current.File.Get(),
            h.viewer && !h.viewerAlive.expired() ? h.viewer->ShownFile() : std::string()};
}

// Every entry of the menu and its sub-menus that has a key, by the key's text.
void CollectKeys(gui::Menu& menu, std::map<std::string, std::vector<std::string>>& keys) {
    for (const gui::ActionPtr& action : menu.Actions()->Items()) {
        if (action->Menu()) {
            CollectKeys(*action->Menu(), keys);
        } else if (action->Shortcut().Key != 0) {
            keys[gui::ShortcutText(action->Shortcut())].push_back(action->Text());
        }
        // The text itself shows no key of another entry.
        EXPECT_EQ(action->Text().find('\t'), std::string::npos) << action->Text();
    }
}

gui::Menu& PortMenu(const MainWindowParts& h) {
    gui::Menu& file = *h.mainWindow->Menu()->Actions()->At(0)->Menu();
    for (const gui::ActionPtr& entry : file.Actions()->Items()) {
        if (entry->Text() == "&Import/Export") return *entry->Menu();
    }
    ADD_FAILURE() << "no Import/Export menu";
    return file;
}

TEST(ViewerInProgram, StepsFromTheEditorPageStayThereAndShowEachFile) {
    data::testing_support::TempFolder folder;
    const std::vector<std::string> photos = ThreePhotos(folder);
    ShownPlace opened, stepped, steppedBack, fromExplorer;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        ProgramContext& context = program.context;
        OnGui([&] { ShowFileInEditor(context, photos[0]); });
        OnGui([&] { opened = Place(context); });
        OnGui([&] { context.window.viewerCommands->StepFile(FileStep::Next); });
        OnGui([&] { stepped = Place(context); });
        OnGui([&] { context.window.viewerCommands->StepFile(FileStep::Previous); });
        OnGui([&] { steppedBack = Place(context); });
        // From the Explorer page a step selects the file as the panes do.
        OnGui([&] {
            (void)context.window.viewTabs->SetCurrentIndex(kViewTabExplorer);
            context.window.viewerCommands->StepFile(FileStep::Last);
        });
        OnGui([&] { fromExplorer = Place(context); });
        GUA([&] { CloseProgram(context.window); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(opened, (ShownPlace{kTabView, kViewTabEditor, photos[0], photos[0]}));
    EXPECT_EQ(stepped, (ShownPlace{kTabView, kViewTabEditor, photos[1], photos[1]}));
    EXPECT_EQ(steppedBack, (ShownPlace{kTabView, kViewTabEditor, photos[0], photos[0]}));
    EXPECT_EQ(fromExplorer.viewTab, kViewTabExplorer);
    EXPECT_EQ(fromExplorer.current, photos[2]);
}

// The slide show started on the Editor page shows the next photos there.
TEST(ViewerInProgram, TheSlideShowStepsThroughThePhotosOnTheEditorPage) {
    data::testing_support::TempFolder folder;
    const std::vector<std::string> photos = ThreePhotos(folder);
    TestProgram program;
    // Photos need no media engine: the slide show steps without one.
    ProgramMedia media(program.context.area, {}, program.tasks, folder / "qvn-mp.dll");
    media.SetViewerWatchInterval(std::chrono::milliseconds(50));
    program.context.media = &media;
    ShownPlace stepped;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        ProgramContext& context = program.context;
        OnGui([&] { ShowFileInEditor(context, photos[0]); });
        OnGui([&] { context.window.viewerCommands->SetSlideShow(true); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            OnGui([&] { stepped = Place(context); });
            if (stepped.current == photos[2]) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        OnGui([&] { context.window.viewerCommands->SetSlideShow(false); });
        GUA([&] { CloseProgram(context.window); });
    });
    program.RunWindow();
    task.join();
    media.ExitMediaPlayer();

    EXPECT_EQ(stepped, (ShownPlace{kTabView, kViewTabEditor, photos[2], photos[2]}));
}

TEST(ViewerInProgram, TheFileMenuOpensIntoTheViewerAndNoTwoEntriesShowOneKey) {
    data::testing_support::TempFolder folder;
    const std::vector<std::string> photos = ThreePhotos(folder);
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{photos[2]});
    ScopedAsker scoped(asker);
    ShownPlace opened;
    bool exifShown = false, exifHiddenAfterClose = false, geoTagShown = true;
    bool noteMode = false, navigateMode = false;
    std::string shownAfterClose = "?";
    std::map<std::string, std::vector<std::string>> keys;
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        ProgramContext& context = program.context;
        MainWindowParts& h = context.window;
        OnGui([&] {
            CollectKeys(*h.mainWindow->Menu(), keys);
            for (const gui::ActionPtr& entry :
                 h.mainWindow->Menu()->Actions()->At(0)->Menu()->Actions()->Items()) {
                if (entry->Text() == "&Open") entry->raiseTriggered();
            }
        });
        OnGui([&] {
            opened = Place(context);
            // Edit ▸ "Note" puts the viewer in the note mode, "Navigate" takes it out.
            h.viewerCommands->ChooseMode(EditorMode::Note);
            noteMode = h.viewer->NoteMode();
            h.viewerCommands->ChooseMode(EditorMode::Navigate);
            navigateMode = !h.viewer->NoteMode();
            exifShown = h.actionFileShowEXIF[2]->Visible();
            geoTagShown = h.actionFileShowGeoTag[2]->Visible();
            for (const gui::ActionPtr& entry :
                 h.mainWindow->Menu()->Actions()->At(0)->Menu()->Actions()->Items()) {
                if (entry->Text() == "&Close") entry->raiseTriggered();
            }
            shownAfterClose = h.viewer->ShownFile();
            exifHiddenAfterClose = !h.actionFileShowEXIF[2]->Visible();
        });
        GUA([&] { CloseProgram(h); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"InputFile: Open file"});
    EXPECT_EQ(opened, (ShownPlace{kTabView, kViewTabEditor, photos[2], photos[2]}));
    EXPECT_TRUE(noteMode);
    EXPECT_TRUE(navigateMode);
    // The photo has an EXIF record and no position.
    EXPECT_TRUE(exifShown);
    EXPECT_FALSE(geoTagShown);
    // File ▸ "&Close" closes what the viewer shows.
    EXPECT_EQ(shownAfterClose, "");
    EXPECT_TRUE(exifHiddenAfterClose);
    for (const auto& [key, entries] : keys)
        EXPECT_EQ(entries.size(), 1u) << key << ": " << ::testing::PrintToString(entries);
    EXPECT_EQ(keys["Ctrl+S"], std::vector<std::string>{"Save DB changes"});
    EXPECT_EQ(keys["Alt+F4"], std::vector<std::string>{"Close program"});
    EXPECT_EQ(keys["Ctrl+N"], std::vector<std::string>{"Files, Dirs, Bookings"});
}

// File ▸ Import/Export ▸ "Export Tools" writes the program's tools to the file asked for, and
// "Import Tools" puts a file's tools last among them.
TEST(ViewerInProgram, ToolsAreExportedAndImportedFromTheFileMenu) {
    data::testing_support::TempFolder folder;
    const std::string file = folder / "mine.Tool.Kst";
    KeptSettings kept([](KestrelSettings& settings) {
        settings.Help = Tool{.Title = "Tools", .Children = std::vector<Tool>{{.Title = "Calc"}}};
    });
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{file, file});
    ScopedAsker scoped(asker);
    TestProgram program;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        MainWindowParts& h = program.context.window;
        OnGui([&] {
            for (const char* text : {"Export Tools", "Import Tools"}) {
                for (const gui::ActionPtr& entry : PortMenu(h).Actions()->Items()) {
                    if (entry->Text() == text) entry->raiseTriggered();
                }
            }
        });
        GUA([&] { CloseProgram(h); });
    });
    program.RunWindow();
    task.join();

    EXPECT_EQ(asker->Asked().size(), 2u) << ::testing::PrintToString(asker->Asked());
    EXPECT_TRUE(data::FileExists(file));
    const Tool tools = KeptSettings::Read([](const KestrelSettings& s) { return s.Help; });
    ASSERT_TRUE(tools.Children);
    ASSERT_EQ(tools.Children->size(), 2u);
    EXPECT_EQ(tools.Children->back().Title, "Tools");
}

// Without the media engine: the first play request tells what is missing and where it belongs,
// the later ones stay silent; no player is made, the viewer shows no page, the status line does not
// say that something plays and the Pause entry shows no mark.
TEST(ViewerInProgram, WithoutTheEngineTheFirstPlayTellsWhatIsMissingOnce) {
    data::testing_support::TempFolder folder;
    const std::string song = folder / "song.mp3";
    ASSERT_TRUE(data::WriteNewFile(song, "ID3"));
    auto asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped(asker);
    TestProgram program;
    ProgramMedia media(program.context.area, {}, program.tasks, folder / "qvn-mp.dll");
    program.context.media = &media;
    ShownPlace opened;
    bool placeholder = false, playersMade = true, pauseChecked = true;
    std::string status;
    std::thread task([&] {
        if (!WaitForProgramWindow()) return;
        ProgramContext& context = program.context;
        MainWindowParts& h = context.window;
        OnGui([&] { ShowFileInEditor(context, song); });
        OnGui([&] {
            opened = Place(context);
            placeholder = h.viewer->ShowsPlaceholder();
            h.playCommands->Start();
            h.playCommands->Pause();
            h.playCommands->UpdateMediaPlayerControls();
            pauseChecked = h.playMenu->Actions().pause->Checked();
            playersMade = media.Players().Internal() || media.Players().External();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        OnGui([&] { status = h.statusBar->Text(); });
        GUA([&] { CloseProgram(h); });
    });
    program.RunWindow();
    task.join();
    media.ExitMediaPlayer();

    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{
                  "Note: " + MissingLibraryNote(ResourceLibrary::MediaEngine, ResourceFile(""))});
    EXPECT_EQ(opened.viewTab, kViewTabEditor);
    EXPECT_EQ(opened.shown, "");
    EXPECT_TRUE(placeholder);
    EXPECT_FALSE(playersMade);
    EXPECT_FALSE(pauseChecked);
    EXPECT_EQ(status.find("Playing"), std::string::npos) << status;
}

}  // namespace
}  // namespace kestrel
