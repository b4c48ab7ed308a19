#pragma once
// Shared pieces of the service windows' tests: the toolkit on the test thread with the program
// running, the stand-in browser in every web view the program makes, scripted answers to the
// program's questions, a program folder of the test's own, a driver for modal dialogs, and the
// look-only shots.

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/containers/boxlayout.h"
#include "gui/core/form.h"
#include "gui/core/testing_test.h"
#include "gui/webview/fakebrowser_test.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel::testing {

// A started view: what was started, with its tab title and file.
struct StartedView {
    ViewCommand command;
    std::string title, file;
};

// The first descendant window of that class (any when empty) with that text, or null.
HWND FindChild(HWND parent, std::wstring_view className, std::string_view text);
// The first descendant window of that class, whatever its text, or null.
HWND FindChildOfClass(HWND parent, std::wstring_view className);
// Presses a button as a click does.
void Click(HWND button);
// Presses the button labelled `text` of the form; a failure when it has none.
void ClickButton(gui::FormBase& form, std::string_view text);
// Types the text into the window (replacing what it holds) as the keyboard does.
void TypeText(HWND edit, std::string_view text);

// Runs steps on the GUI thread while modal forms run: each step waits until the innermost running
// form is a started form of its name, then runs once; steps run in the order given. A step still
// waiting after 20 s fails the test and closes the innermost form, so no test hangs.
void WhenFormRuns(std::string name, std::function<void(gui::FormBase&)> step);
// Whether every step given has run.
bool AllStepsRan();

// Dispatches messages and the synchronize queue until `done` holds or `ms` have passed.
bool PumpUntil(const std::function<bool()>& done, int ms);
void PumpFor(int ms);

class ServiceWindowTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the program folder (e.g. "Resource/help/x.md").
    std::string WriteProgramFile(std::string_view relative, std::string_view content);
    // The program's settings record and the test's asker, for the windows that take them.
    WindowServices Services();

    TemporaryFolder folder_{"kestrel-service"};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    std::vector<win::ComPtr<gui::testing::FakeBrowser>> browsers_;
    std::vector<StartedView> started_;

  private:
    std::unique_ptr<ScopedAsker> scopedAsker_;
    gui::WebBrowserFactory previousFactory_;
    ViewTabStarter previousStarter_;
    std::string previousProgramDir_;
};

// A test of a hand-kept list's table: a form of its own, shown at 600 × 300 by MakeTable with the
// table over `list_` in it, asking through the test's asker (and reading the program's settings
// record, for a table that takes both).
template <class Table, class List>
class ListTableTest : public ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }
    Table& MakeTable() {
        if constexpr (requires { Table::New(*form_.ClientComposite(), list_, Services()); }) {
            table_ = gui::testing::MustNew(Table::New(*form_.ClientComposite(), list_, Services()));
        } else {
            table_ = gui::testing::MustNew(Table::New(*form_.ClientComposite(), list_, *asker_));
        }
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 600, 300}));
        form_.Show();
        return *table_;
    }

    gui::FormBase form_;
    List list_;
    Table* table_ = nullptr;
};

}  // namespace kestrel::testing
