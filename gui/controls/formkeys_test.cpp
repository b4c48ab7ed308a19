// Keys in a second, modeless form while the main form's loop runs: the form that holds the key's
// window navigates with them.

#include <windows.h>

#include <memory>
#include <vector>

#include "gui/controls/lineedit.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

TEST_F(GuiTest, TabMovesTheFocusThroughTheEditsOfAModelessSecondForm) {
    FormBase main;
    ASSERT_OK(main.Create());
    main.Show();
    FormBase second;
    ASSERT_OK(second.Create());
    ASSERT_OK(second.SetLayout(std::make_unique<testing::StackLayout>()));
    std::vector<LineEdit*> edits;
    for (int i = 0; i < 3; ++i)
        edits.push_back(testing::MustNew(LineEdit::New(*second.ClientComposite())));
    second.Show();

    // Each step posts Tab to the focused edit, then posted work (behind the key in the queue)
    // records where the focus went.
    std::vector<HWND> focused;
    std::function<void()> step = [&] {
        focused.push_back(::GetFocus());
        if (focused.size() == 4) {
            main.SendMessage(WM_CLOSE, 0, 0);
            return;
        }
        ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        main.Synchronize(step);
    };
    main.Starting().Attach([&] {
        ASSERT_OK(second.Activate());
        ASSERT_OK(edits[0]->SetFocus());
        main.Synchronize(step);
    });
    main.Run();
    std::vector<HWND> want{edits[0]->Handle(), edits[1]->Handle(), edits[2]->Handle(),
                           edits[0]->Handle()};
    EXPECT_EQ(focused, want);
    second.Dispose();
}

}  // namespace
}  // namespace gui
