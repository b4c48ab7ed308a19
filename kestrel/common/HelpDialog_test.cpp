/*
 * Runs the help dialog and the help viewer in real windows and checks buttons, titles, results and
 * the pages the browsers were sent to. AskHelp and ShowHelp return only when their dialogs end, so
 * each test queues its steps with WhenFormRuns first; a step looks at the running dialog and then
 * ends it with a button or a close message. The file lookup is tested without a window.
 */
#include "kestrel/common/HelpDialog.h"

#include "kestrel/common/ServiceWindows_test.h"
#include "win/win.h"

namespace kestrel {
namespace {

using testing::ClickButton;
using testing::FindChild;
using testing::ServiceWindowTest;
using testing::WhenFormRuns;

TEST_F(ServiceWindowTest, TheSelectedTopicIsDisabledAndAPressedTopicComesBack) {
    const std::string page = WriteProgramFile("Resource/help/Tools.md", "# Tools\n\nSome help.\n");
    // Set after the checks in the step, so the expectation at the end also fails when the step
    // never ran or an ASSERT left it early.
    bool checked = false;
    WhenFormRuns("AskHelp", [&](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "Tools");
        HWND second = FindChild(dialog.Handle(), L"Button", "input");
        HWND first = FindChild(dialog.Handle(), L"Button", "Tools");
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(::IsWindowEnabled(second));
        EXPECT_TRUE(::IsWindowEnabled(first));
        checked = true;
        // To AskHelp "OK" is a button like the others: its label comes back as the result.
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(AskHelp(Services(), "Tools", page, "input", {"Tools", "input", "OK"}), "OK");
    EXPECT_TRUE(checked);
    // The page is the rendered sibling, and the policy let it through.
    ASSERT_EQ(browsers_.size(), 1u);
    ASSERT_EQ(browsers_[0]->Navigations().size(), 1u);
    EXPECT_EQ(browsers_[0]->Navigations()[0], win::Wide(folder_ / "Resource/help/.Tools.HTML"));
    EXPECT_TRUE(browsers_[0]->Canceled().empty());
}

TEST_F(ServiceWindowTest, TheCloseBoxReturnsTheEmptyText) {
    const std::string page = WriteProgramFile("Resource/help/Tools.md", "# Tools\n");
    // The message is posted, not sent, so the dialog handles it from its message loop after the
    // step has returned.
    WhenFormRuns("AskHelp",
                 [](gui::FormBase& dialog) { ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(AskHelp(Services(), "Tools", page, "", {"Tools", "input"}), "");
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(ServiceWindowTest, TheHelpViewerGoesFromTopicToTopicUntilOK) {
    WriteProgramFile("Resource/help/alpha.md", "# Alpha\n");
    WriteProgramFile("Resource/help/beta.md", "# Beta\n");
    std::vector<std::string> titles;
    WhenFormRuns("AskHelp", [&](gui::FormBase& dialog) {
        titles.push_back(dialog.Title());
        ClickButton(dialog, "beta");
    });
    // The second step for the same dialog name serves the second dialog: the first run ends with
    // "beta", which opens the next one, and this one ends the viewer.
    WhenFormRuns("AskHelp", [&](gui::FormBase& dialog) {
        titles.push_back(dialog.Title());
        ClickButton(dialog, "OK");
    });
    ShowHelp(Services(), {"alpha", "beta"});
    EXPECT_EQ(titles, (std::vector<std::string>{"Help: alpha", "Help: beta"}));
    // Each topic gets a dialog of its own and so a browser of its own; index 1 belongs to the
    // "beta" page.
    ASSERT_EQ(browsers_.size(), 2u);
    ASSERT_EQ(browsers_[1]->Navigations().size(), 1u);
    EXPECT_EQ(browsers_[1]->Navigations()[0], win::Wide(folder_ / "Resource/help/.beta.HTML"));
}

// Covers a topic with its own page (manage.md), where the longer names become extra buttons, and a
// topic without one: there is no X.md, so the viewer starts at "X a" and offers "X b".
TEST_F(ServiceWindowTest, TheHelpViewerOffersATopicsExtraPages) {
    WriteProgramFile("Resource/help/manage.md", "# Manage\n");
    WriteProgramFile("Resource/help/manage search.md", "# Search\n");
    WriteProgramFile("Resource/help/manage Rename.md", "# Rename\n");
    WriteProgramFile("Resource/help/X a.md", "# X a\n");
    WriteProgramFile("Resource/help/X b.md", "# X b\n");
    // An ASSERT in this lambda leaves only the lambda, so the calling step still presses OK and
    // the dialog ends.
    const auto expectButtons = [](gui::FormBase& dialog, std::string_view disabled,
                                  const std::vector<std::string>& enabled) {
        HWND selected = FindChild(dialog.Handle(), L"Button", disabled);
        ASSERT_NE(selected, nullptr) << disabled;
        EXPECT_FALSE(::IsWindowEnabled(selected));
        for (const std::string& label : enabled) {
            HWND button = FindChild(dialog.Handle(), L"Button", label);
            ASSERT_NE(button, nullptr) << label;
            EXPECT_TRUE(::IsWindowEnabled(button)) << label;
        }
    };
    WhenFormRuns("AskHelp", [&](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "Help: manage");
        expectButtons(dialog, "manage", {"manage search", "manage Rename", "OK"});
        ClickButton(dialog, "OK");
    });
    ShowHelp(Services(), {"manage"});
    WhenFormRuns("AskHelp", [&](gui::FormBase& dialog) {
        EXPECT_EQ(dialog.Title(), "Help: X a");
        expectButtons(dialog, "X a", {"X b", "OK"});
        ClickButton(dialog, "OK");
    });
    ShowHelp(Services(), {"X"});
    // No step is queued for this call, so nothing would press a button if a dialog did open.
    ShowHelp(Services(), {"OK"});  // shows nothing
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(ServiceWindowTest, HelpTopicFiles) {
    const std::string exact = WriteProgramFile("Resource/help/Markdown.md", "x");
    const std::string ends = WriteProgramFile("Resource/help/settings Run.md", "x");
    EXPECT_EQ(HelpTopicFile("Markdown"), exact);
    // There is no run.md, so the scan finds "settings Run.md" by the end of its name, ignoring
    // case.
    EXPECT_EQ(HelpTopicFile("run"), ends);
    EXPECT_EQ(HelpTopicFile("nothing"), "");
    EXPECT_EQ(HelpTopicFile(""), "");
}

TEST_F(ServiceWindowTest, HelpDialogShot) {
    // Meant for a person watching the screen; an ordinary test run skips it.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    const std::string page = WriteProgramFile("Resource/help/Tools.md", "# Tools\n");
    WhenFormRuns("AskHelp", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    });
    (void)AskHelp(Services(), "Tools", page, "Tools", {"Tools", "input", "settings", "OK"});
}

}  // namespace
}  // namespace kestrel
