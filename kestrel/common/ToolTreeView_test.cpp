/*
 * Tests the tool tree view and its dialog with real windows. A test fills root_, makes the view
 * over it, then calls commands or sends key messages and compares root_, the current path and the
 * recorded questions. The dialog is modal, so its clicks and typing are registered with
 * WhenFormRuns before the command that opens it; answers to other questions are queued on asker_.
 */
#include "kestrel/common/ToolTreeView.h"

#include <any>
#include <filesystem>
#include <fstream>

#include "gui/containers/boxlayout.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/ToolDialog.h"

namespace kestrel {
namespace {

using testing::ServiceWindowTest;
using testing::WhenFormRuns;

// A bitmap of 2 x 2 pixels of one colour, 24 bits each.
std::string SmallBitmap(unsigned char red, unsigned char green, unsigned char blue) {
    // The file has 70 bytes: 14 of file header, 40 of info header and 16 of pixels.
    std::string bmp = {'B', 'M'};
    auto add32 = [&](std::uint32_t v) {
        // Lowest byte first, as the bitmap format wants it: 70 becomes 46 00 00 00 in hex.
        for (int i = 0; i < 4; ++i)
            bmp.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto add16 = [&](std::uint16_t v) {
        bmp.push_back(static_cast<char>(v));
        bmp.push_back(static_cast<char>(v >> 8));
    };
    // The file header after its two letters: the whole size, a reserved field and the offset of
    // the pixels, 14 + 40 = 54.
    add32(70), add32(0), add32(54);
    // The info header: its own size, width, height, one plane, 24 bits a pixel, no compression, 16
    // bytes of pixels, the resolution in pixels per metre and no palette.
    add32(40), add32(2), add32(2), add16(1), add16(24), add32(0), add32(16), add32(2835),
        add32(2835), add32(0), add32(0);
    for (int row = 0; row < 2; ++row) {
        for (int pixel = 0; pixel < 2; ++pixel)
            bmp += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
        // Each row is padded to a multiple of four bytes: two pixels take 6, so 2 are added, and
        // two rows make the 16.
        bmp += std::string(2, '\0');
    }
    return bmp;
}

Tool Node(std::string title, std::string link = "", std::string comment = "") {
    Tool node;
    node.Title = std::move(title);
    node.Link = std::move(link);
    node.Comment = std::move(comment);
    return node;
}

class ToolTreeViewTest : public ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        // The icons for a link, a folder and a plain node are written before a view can ask for
        // them, each in its own colour so that the shots tell them apart.
        WriteProgramFile("Resource/icon/eye.bmp", SmallBitmap(40, 90, 220));
        WriteProgramFile("Resource/icon/folder.bmp", SmallBitmap(240, 200, 60));
        WriteProgramFile("Resource/icon/modify.bmp", SmallBitmap(60, 170, 80));
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewHBoxLayout()));
    }
    void TearDown() override {
        // The form, and the view in it, go before the base fixture's services and while root_
        // still lives.
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }
    // The view's items are made from root_ here, so a test fills root_ first; nodes put in
    // directly afterwards would not show until the model is reset.
    ToolTreeView& MakeView() {
        view_ =
            gui::testing::MustNew(ToolTreeView::New(*form_.ClientComposite(), root_, Services()));
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 400, 400}));
        form_.Show();
        return *view_;
    }
    std::optional<ToolPath> CurrentPath() {
        // None while no item is selected, which is also how the root being current looks.
        return view_->ToolModel().PathOf(view_->CurrentItem());
    }

    gui::FormBase form_;
    Tool root_ = Node("Tools");
    ToolTreeView* view_ = nullptr;
};

TEST_F(ToolTreeViewTest, ANodeWithALinkShowsTitleAndLinkWithTheEyeIcon) {
    root_.Insert(0, Node("Calc", "calc.exe"));
    Tool folder = Node("Folder");
    // The child goes in before the folder does, since the tree keeps its nodes by value.
    folder.Insert(0, Node("Inner"));
    root_.Insert(1, folder);
    root_.Insert(2, Node("Note", "", "a comment"));
    ToolTreeView& view = MakeView();
    const auto expect = [&](int index, std::string text, std::string_view icon) {
        gui::TreeItem* item = view.ToolModel().RootAt(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Text(), text);
        // The icon is offered through a second interface of the item; the cast to a reference
        // throws if an item lacks it.
        gui::PropertyValue image = dynamic_cast<gui::Imager&>(*item).Image();
        auto* shown = std::any_cast<std::shared_ptr<gui::Image>>(&image);
        ASSERT_NE(shown, nullptr) << text;
        // Shared pointers compare by address, so this asks for the same image object, not for one
        // that looks alike.
        EXPECT_EQ(*shown, ResourceIcon(icon));
    };
    // A link gives the eye, children without a link the folder, and neither of them the modify
    // icon.
    expect(0, "Calc# calc.exe", "eye");
    expect(1, "Folder", "folder");
    expect(2, "Note", "modify");
}

TEST_F(ToolTreeViewTest, TheTopLevelOpensUnfoldedWithTheFirstItemSelected) {
    Tool folder = Node("Folder");
    folder.Insert(0, Node("Inner"));
    root_.Insert(0, folder);
    root_.Insert(1, Node("Calc", "calc.exe"));
    ToolTreeView& view = MakeView();
    // The tree opens two seconds after its first count, so the limit leaves room beyond that
    // delay.
    EXPECT_TRUE(testing::PumpUntil([&] { return CurrentPath() == ToolPath{0}; }, 5000));
    // Folder is unfolded because its child was selected on the way to the first item.
    EXPECT_TRUE(view.Expanded(view.ToolModel().RootAt(0)));
}

TEST_F(ToolTreeViewTest, InsertAddsTheEditedNodeLastUnderTheCurrentNodeAndSelectsIt) {
    root_.Insert(0, Node("Calc", "calc.exe"));
    ToolTreeView& view = MakeView();
    std::string shownID;
    view.CurrentChanged = [&](const Tool&, const std::string& id) { shownID = id; };
    // Registered first, because InsertHelp does not return until the dialog has closed.
    WhenFormRuns("ToolDialog", [](gui::FormBase& dialog) {
        // The title's edit is made before the link's, so it is the first one found.
        HWND title = testing::FindChildOfClass(dialog.Handle(), L"Edit");
        ASSERT_NE(title, nullptr);
        testing::TypeText(title, "Notes");
        testing::ClickButton(dialog, "OK");
    });
    view.InsertHelp();
    // Nothing was selected before, so the root is current and the new node lands after Calc, at
    // index 1.
    ASSERT_EQ(root_.ChildCount(), 2);
    EXPECT_EQ((*root_.Children)[1].Title, "Notes");
    EXPECT_EQ(CurrentPath(), (ToolPath{1}));
    // The path of titles begins with the root's own title.
    EXPECT_EQ(shownID, "Tools -> Notes");
    // Cancelled, nothing is added.
    WhenFormRuns("ToolDialog",
                 [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Cancel"); });
    view.InsertHelp();
    EXPECT_EQ(root_.ChildCount(), 2);
}

TEST_F(ToolTreeViewTest, EditWritesTheDialogsFieldsIntoTheCurrentNode) {
    root_.Insert(0, Node("Calc", "calc.exe", "kept"));
    ToolTreeView& view = MakeView();
    // Makes Calc current at once instead of waiting for the delayed opening.
    view.Goto({0});
    // Queued before the dialog opens, as the Find button asks for the file during the click.
    asker_->Push(std::string("C:\\Tools\\calc2.exe"));
    WhenFormRuns("ToolDialog", [](gui::FormBase& dialog) {
        HWND title = testing::FindChild(dialog.Handle(), L"Edit", "Calc");
        ASSERT_NE(title, nullptr);
        testing::TypeText(title, "Calculator");
        testing::ClickButton(dialog, "Find");  // the chosen file becomes the link
        testing::ClickButton(dialog, "OK");
    });
    view.EditHelp();
    // Comparing whole nodes also shows that the comment, which the dialog does not offer, has
    // survived.
    EXPECT_EQ((*root_.Children)[0], Node("Calculator", "C:\\Tools\\calc2.exe", "kept"));
    // The item reads its node at each call, so the new title shows without new items.
    EXPECT_EQ(view.ToolModel().RootAt(0)->Text(), "Calculator# C:\\Tools\\calc2.exe");
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"InputFile: Select executable program file"});
    // Cancel leaves the node.
    WhenFormRuns("ToolDialog", [](gui::FormBase& dialog) {
        testing::TypeText(testing::FindChild(dialog.Handle(), L"Edit", "Calculator"), "Other");
        testing::ClickButton(dialog, "Cancel");
    });
    view.EditHelp();
    EXPECT_EQ((*root_.Children)[0].Title, "Calculator");
}

TEST_F(ToolTreeViewTest, ImportPutsTheSubtreeLastAndSelectsItAndAFaultyFileChangesNothing) {
    root_.Insert(0, Node("Calc", "calc.exe"));
    ToolTreeView& view = MakeView();
    const std::string file =
        WriteProgramFile("calc.Tool.Kst",
                         "{\n\t\"Title\": \"Calc\",\n\t\"Link\": \"calc.exe\",\n"
                         "\t\"Comment\": \"\",\n\t\"Children\": null\n}\n");
    asker_->Push(file);
    view.ImportTool();
    ASSERT_EQ(root_.ChildCount(), 2);
    EXPECT_EQ((*root_.Children)[1], Node("Calc", "calc.exe"));
    EXPECT_EQ(CurrentPath(), (ToolPath{1}));

    const std::string bad = WriteProgramFile("bad.Tool.Kst", "no JSON");
    asker_->Push(bad);
    view.ImportTool();
    EXPECT_EQ(root_.ChildCount(), 2);
    const auto asked = asker_->Asked();
    // One question for each of the two files, then the note about the faulty one.
    ASSERT_EQ(asked.size(), 3u);
    // A search from the back that may start only at 0 tests for a prefix; the reader's own message
    // after the line feed is left open.
    EXPECT_EQ(asked[2].rfind("Note: ERROR import " + bad + "\n", 0), 0u) << asked[2];
}

TEST_F(ToolTreeViewTest, DeletingTheOnlyChildMakesItsFolderCurrent) {
    Tool folder = Node("Folder");
    folder.Insert(0, Node("Inner"));
    root_.Insert(0, folder);
    ToolTreeView& view = MakeView();
    view.Goto({0, 0});
    EXPECT_EQ(CurrentPath(), (ToolPath{0, 0}));
    // The yes that lets the deletion through; the question itself is checked at the end.
    asker_->Push(true);
    view.DeleteHelp();
    // No sibling is left to take over, so the selection goes up to the parent.
    EXPECT_EQ(CurrentPath(), (ToolPath{0}));
    EXPECT_EQ((*root_.Children)[0].ChildCount(), 0);
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Delete help item and all attached sub-items"});
}

TEST_F(ToolTreeViewTest, TheDeleteKeyDeletesOnItsRelease) {
    root_.Insert(0, Node("Calc", "calc.exe"));
    root_.Insert(1, Node("Notes"));
    ToolTreeView& view = MakeView();
    view.Goto({0});
    // Only the release is sent below, with no key press before it, which shows that the command
    // hangs on the release.
    asker_->Push(true);
    ::SendMessageW(view.Handle(), WM_KEYUP, VK_DELETE, 0);
    ASSERT_EQ(root_.ChildCount(), 1);
    EXPECT_EQ((*root_.Children)[0].Title, "Notes");
    // The next sibling has moved up into the deleted node's place, so the path is the same but
    // names Notes.
    EXPECT_EQ(CurrentPath(), (ToolPath{0}));
}

TEST_F(ToolTreeViewTest, ToolTreeShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    Tool office = Node("Office", "", "Programs of the office");
    office.Insert(0, Node("Calc", "calc.exe"));
    office.Insert(1, Node("Notepad", "notepad.exe C:\\notes.txt"));
    root_.Insert(0, office);
    Tool web = Node("Web");
    web.Insert(0, Node("Weather", "https://www.example.org/weather"));
    root_.Insert(1, web);
    root_.Insert(2, Node("Ideas", "", "a comment only"));
    MakeView();
    gui::testing::KeepUpForLooking();
}

TEST_F(ToolTreeViewTest, TheToolDialogsKeysAndActiveButtonEditTheNode) {
    // A case holds what is done in the dialog, the result it must give and the node it must leave
    // behind.
    struct Case {
        std::string name;
        std::function<void(gui::FormBase&)> answer;
        int result;
        Tool node;
    };
    const std::vector<Case> cases{
        {"Enter presses OK",
         [](gui::FormBase& dialog) {
             // The command for Enter is posted, not sent, so it is handled after this step has
             // returned.
             testing::TypeText(testing::FindChild(dialog.Handle(), L"Edit", "Calc"), "Sums");
             ::PostMessageW(dialog.Handle(), WM_COMMAND, IDOK, 0);
         },
         1, Node("Sums", "calc.exe", "kept")},
        {"Escape presses Cancel",
         [](gui::FormBase& dialog) {
             // The title is changed here too, so that Cancel has something to drop.
             testing::TypeText(testing::FindChild(dialog.Handle(), L"Edit", "Calc"), "Sums");
             ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
         },
         2, Node("Calc", "calc.exe", "kept")},
        {"Active picks a running program",
         [this](gui::FormBase& dialog) {
             asker_->Push(Selection{"C:\\Tools\\run.exe", 0});
             testing::ClickButton(dialog, "Active");
             testing::ClickButton(dialog, "OK");
         },
         1, Node("Calc", "C:\\Tools\\run.exe", "kept")},
    };
    for (const Case& c : cases) {
        // A new node for each case, so that an edit in one does not reach the next.
        Tool node = Node("Calc", "calc.exe", "kept");
        WhenFormRuns("ToolDialog", [&](gui::FormBase& dialog) {
            EXPECT_EQ(dialog.Title(), "Tools") << c.name;
            // The title takes the keys.
            EXPECT_EQ(::GetFocus(), testing::FindChild(dialog.Handle(), L"Edit", "Calc")) << c.name;
            c.answer(dialog);
        });
        const auto result = RunHelpDialog(node, Services());
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(*result, c.result) << c.name;
        EXPECT_EQ(node, c.node) << c.name;
    }
    // The checks inside a step count only if it ran, so a dialog that never came up must not pass
    // unnoticed.
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(ToolTreeViewTest, ToolDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    WriteProgramFile("Resource/icon/about.bmp", SmallBitmap(30, 60, 200));
    Tool node = Node("Calc", "C:\\Windows\\system32\\calc.exe");
    WhenFormRuns("ToolDialog", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        // Closes the dialog after the look; without it RunHelpDialog would go on waiting.
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunHelpDialog(node, Services());
}

}  // namespace
}  // namespace kestrel
