#include "kestrel/common/MarkdownDialog.h"

#include "data/FileOps.h"
#include "kestrel/common/ServiceWindows_test.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::ServiceWindowTest;
using testing::WhenFormRuns;

void TypeCharacter(HWND edit) {
    ::SendMessageW(edit, WM_CHAR, L'x', 1);
}

TEST_F(ServiceWindowTest, ThePreviewFollowsOneSecondAfterTheTypingStopsAndGoesWithTheDialog) {
    WriteProgramFile("Resource/help/Markdown.md", "# Markdown\n\nSome *text*.\n");
    const std::string preview = MarkdownPreviewFile();
    std::size_t afterTyping = 0;
    WhenFormRuns("MarkdownDialog", [&](gui::FormBase& dialog) {
        ASSERT_EQ(browsers_.size(), 1u);
        auto& browser = *browsers_[0].get();
        HWND edit = testing::FindChildOfClass(dialog.Handle(), L"Edit");
        ASSERT_NE(edit, nullptr);
        // The help text fills the edit, and its rendering follows.
        ASSERT_TRUE(PumpUntil([&] { return browser.Navigations().size() == 1; }, 5000));
        EXPECT_TRUE(data::FileExists(preview));
        // A key every half second for five seconds: no refresh meanwhile.
        for (int key = 0; key < 10; ++key) {
            TypeCharacter(edit);
            PumpFor(500);
            EXPECT_EQ(browser.Navigations().size(), 1u) << "a refresh while typing, key " << key;
        }
        // One refresh after the last key.
        EXPECT_TRUE(PumpUntil([&] { return browser.Navigations().size() == 2; }, 3000));
        PumpFor(300);
        afterTyping = browser.Navigations().size();
        // OK within the second after a key: the refresh that falls due later is dropped.
        TypeCharacter(edit);
        testing::ClickButton(dialog, "OK");
    });
    const auto result = RunMarkdownDialog(Services());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    EXPECT_EQ(afterTyping, 2u);
    EXPECT_FALSE(data::FileExists(preview));
    PumpFor(1500);
    EXPECT_FALSE(data::FileExists(preview));
    EXPECT_EQ(browsers_[0]->Navigations().size(), 2u);
}

TEST_F(ServiceWindowTest, MarkdownDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    WriteProgramFile("Resource/help/Markdown.md",
                     "# Markdown\n\nSome *text* and a list:\n\n- one\n- two\n");
    WhenFormRuns("MarkdownDialog", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    });
    (void)RunMarkdownDialog(Services());
}

}  // namespace
}  // namespace kestrel
