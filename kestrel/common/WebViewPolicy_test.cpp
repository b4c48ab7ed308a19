/*
 * Runs two policed views on fake browsers and checks what passes, what is cancelled and what
 * leaves the program. Calling SetURL directly plays a link followed by the user, because no
 * authorisation is granted for it, while Web plays a navigation of the program. The outcome is
 * read from the fake browser's lists of navigations and cancellations, from the questions the
 * asker recorded and from the commands in started_. FollowsShownFolder is tested on plain values
 * without a window, and the mail view gets a form of its own.
 */
#include "kestrel/common/WebViewPolicy.h"

#include <thread>

#include "gui/containers/boxlayout.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/NavigationPolicy.h"
#include "kestrel/common/core/Settings.h"
#include "win/win.h"

namespace kestrel {
namespace {

using testing::ServiceWindowTest;

// A form holding two policed web views.
class PolicedViewsTest : public ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewHBoxLayout()));
        // The order of creation matters: A() reads browsers_[0] and B() reads browsers_[1], so
        // viewA_ has to be made first.
        viewA_ = gui::testing::MustNew(NewProgramWebView(*form_.ClientComposite()));
        viewB_ = gui::testing::MustNew(NewProgramWebView(*form_.ClientComposite()));
        PoliceWebView(*viewA_, Services());
        PoliceWebView(*viewB_, Services());
        ASSERT_EQ(browsers_.size(), 2u);
        ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 600, 300}));
        // Links are to be asked about by default; a test that wants them opened directly sets the
        // flag itself.
        kestrelSettings().Mail.OpenLinks = false;
    }
    void TearDown() override {
        // The form goes first, so the views leave the policy while the base fixture's services
        // still exist.
        form_.Dispose();
        kestrelSettings().Mail.OpenLinks = false;
        ServiceWindowTest::TearDown();
    }
    // A link followed inside the view: a navigation the program did not send.
    bool FollowLink(gui::WebView& view, gui::testing::FakeBrowser& browser, std::string_view url) {
        // The list of cancellations grows over a whole test, so only a change in its length tells
        // about this link.
        const std::size_t before = browser.Canceled().size();
        (void)view.SetURL(url);
        return browser.Canceled().size() == before;  // true: it passed
    }
    gui::testing::FakeBrowser& A() { return *browsers_[0].get(); }
    gui::testing::FakeBrowser& B() { return *browsers_[1].get(); }

    gui::FormBase form_;
    gui::WebView* viewA_ = nullptr;
    gui::WebView* viewB_ = nullptr;
};

// The one queued answer is a refusal, so nothing is started. The list of questions holds a single
// entry, which also shows that the local page passed without one.
TEST_F(PolicedViewsTest, ALocalFilePassesAndAWebLinkIsStoppedAndAsked) {
    const std::string page = WriteProgramFile("page.html", "<p>x</p>");
    EXPECT_TRUE(FollowLink(*viewA_, A(), page));
    asker_->Push(false);
    EXPECT_FALSE(FollowLink(*viewA_, A(), "https://shop.example.com/cart"));
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Allow opening external link to shop.example"});
    EXPECT_TRUE(started_.empty());
}

TEST_F(PolicedViewsTest, WithOpenLinksTheShellOpensTheLinkWithoutAQuestion) {
    kestrelSettings().Mail.OpenLinks = true;
    // The link is cancelled inside the view even though the setting allows it: it opens outside
    // instead.
    EXPECT_FALSE(FollowLink(*viewA_, A(), "https://shop.example.com/cart"));
    EXPECT_TRUE(asker_->Asked().empty());
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].command, (ViewCommand{"open", "", {"https://shop.example.com/cart"}}));
    EXPECT_EQ(started_[0].title, "shop.example");
}

// The count is back at 0 after Web because the navigation spent its grant. The same URL in the
// other view is still stopped, so neither the grant nor the remembered URL carries over. The
// navigations of the first view then go 1, 1, 2: first sending, dropped repeat, reload.
TEST_F(PolicedViewsTest, AProgramNavigationIsCountedForItsOwnViewOnly) {
    const std::string url = "https://www.example.org/news";
    Web(*viewA_, url, false);  // on the GUI thread: sent at once
    ASSERT_EQ(A().Navigations().size(), 1u);
    EXPECT_TRUE(A().Canceled().empty());
    EXPECT_EQ(WebPolicy().Authorisations(viewA_), 0);
    asker_->Push(false);
    EXPECT_FALSE(FollowLink(*viewB_, B(), url));
    // The same URL again is not sent; a reload is.
    Web(*viewA_, url, false);
    EXPECT_EQ(A().Navigations().size(), 1u);
    Web(*viewA_, url, true);
    EXPECT_EQ(A().Navigations().size(), 2u);
    EXPECT_TRUE(A().Canceled().empty());
}

TEST_F(PolicedViewsTest, AnUnusedAuthorisationIsRevokedAboutTwoSecondsLater) {
    WebPolicy().Grant(viewA_);
    EXPECT_EQ(WebPolicy().Authorisations(viewA_), 1);
    // The revocation needs the message loop to run, so the test pumps messages, with 5000 ms as a
    // generous limit.
    EXPECT_TRUE(testing::PumpUntil([&] { return WebPolicy().Authorisations(viewA_) == 0; }, 5000));
}

// OpenNewWindow returns true when the window was cancelled, so the web address gives true and the
// local page false. The count staying at 1 shows that a grant does not let a new window through.
TEST_F(PolicedViewsTest, ANewWindowForTheWebIsAlwaysStopped) {
    WebPolicy().Grant(viewA_);
    asker_->Push(false);
    EXPECT_TRUE(A().OpenNewWindow(L"https://shop.example.com/"));
    EXPECT_EQ(WebPolicy().Authorisations(viewA_), 1);  // neither consulted nor spent
    const std::string page = WriteProgramFile("new.html", "<p>x</p>");
    EXPECT_FALSE(A().OpenNewWindow(win::Wide(page)));
}

// No answer is queued for the asker, as these targets must be refused without a question. Each one
// is tried both as a navigation and as a new window.
TEST_F(PolicedViewsTest, OtherSchemesAndForeignHostsAreCancelledAndOpenNothing) {
    for (const char* url : {"javascript:alert(1)", "\\\\host\\share\\a.html", "file://host/a.html",
                            "ms-settings:", "data:text/html,x"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(FollowLink(*viewA_, A(), url));
        EXPECT_TRUE(A().OpenNewWindow(win::Wide(url)));
    }
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_TRUE(started_.empty());
}

TEST_F(PolicedViewsTest, NothingIsSentOrRememberedBeforeAWindowRuns) {
    SetPsMain(ProgramState::Starting);
    Web(*viewA_, "https://www.example.org/", false);
    EXPECT_TRUE(A().Navigations().empty());
    SetPsMain(ProgramState::Running);
    // Had the earlier call been remembered, this one would be dropped as a repeat of the same URL
    // and the count would stay at 0.
    Web(*viewA_, "https://www.example.org/", false);
    EXPECT_EQ(A().Navigations().size(), 1u);
}

TEST_F(PolicedViewsTest, WebFromAnotherThreadNavigatesOnTheGuiThread) {
    // The thread is joined before the check, so the empty list shows that the navigation was
    // queued and not run on that thread; it happens once messages are pumped.
    std::thread([&] { Web(*viewA_, "https://www.example.org/from-a-task", false); }).join();
    EXPECT_TRUE(A().Navigations().empty());
    EXPECT_TRUE(testing::PumpUntil([&] { return A().Navigations().size() == 1; }, 3000));
    EXPECT_TRUE(A().Canceled().empty());
}

TEST_F(PolicedViewsTest, TheLocationOfALocalFileReadsAsItsPath) {
    // In the path %25 becomes a plain percent sign and %C3%A9 the two UTF-8 bytes of one accented
    // letter, while the slashes turn into backslashes. The web address further down comes back
    // unchanged.
    Web(*viewA_, "file:///C:/A%25B/%C3%A9t%C3%A9", false);
    A().CompletePending();
    EXPECT_EQ(WebViewURL(*viewA_), "C:\\A%B\\\xC3\xA9t\xC3\xA9");
    Web(*viewA_, "https://www.example.org/a?b=c", false);
    A().CompletePending();
    EXPECT_EQ(WebViewURL(*viewA_), "https://www.example.org/a?b=c");
}

TEST_F(PolicedViewsTest, TheExplorerViewTellsEachLocationItShows) {
    std::vector<std::string> shown;
    WatchExplorerLocation(*viewA_, [&](const std::string& location) { shown.push_back(location); });
    Web(*viewA_, "file:///C:/Books/2026", false);
    A().CompletePending();
    // The callback gets the location as a path, not as the file URL that was sent, and gets it
    // once.
    EXPECT_EQ(shown, std::vector<std::string>{"C:\\Books\\2026"});
}

// Each refused row breaks one condition. The third differs from the current folder only in case,
// and the fifth lies in the resource folder but is spelled with other capitals, so both depend on
// the lower-case comparison.
TEST(FollowsShownFolder, OnlyAnotherExistingFolderOutsideTheResourcesWhileNoAddressIsTyped) {
    const struct {
        const char* folder;
        bool exists;
        const char* current;
        bool urlBoxFocused;
        bool follows;
    } cases[] = {
        {"C:\\Books\\2026", true, "C:\\Books", false, true},
        {"C:\\Books\\2026", false, "C:\\Books", false, false},
        {"C:\\Books\\2026", true, "c:\\books\\2026", false, false},
        {"C:\\Books\\2026", true, "C:\\Books", true, false},
        {"C:\\Program\\RESOURCE\\help", true, "C:\\Books", false, false},
        {"", true, "C:\\Books", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FollowsShownFolder(c.folder, c.exists, c.current, c.urlBoxFocused,
                                     "C:\\Program\\Resource"),
                  c.follows)
            << c.folder << " " << c.current;
}

TEST_F(ServiceWindowTest, TheMailViewRunsWithoutScriptsJavaOrActiveX) {
    gui::FormBase form;
    ASSERT_TRUE(form.Create());
    gui::WebView* mail = gui::testing::MustNew(NewProgramWebView(*form.ClientComposite()));
    PoliceMailView(*mail, Services());
    EXPECT_TRUE(WebPolicy().IsPoliced(mail));
    Web(*mail, "about:blank", false);
    ASSERT_EQ(browsers_.size(), 1u);
    EXPECT_EQ(browsers_[0]->LastDownloadControl(),
              std::optional<LONG>(static_cast<LONG>(gui::kUntrustedDownloadControl)));
    form.Dispose();
    // The view is gone by now; its pointer serves only as the key to look up.
    EXPECT_FALSE(WebPolicy().IsPoliced(mail));
}

}  // namespace
}  // namespace kestrel
