/*
 * Checks the navigation policy from its bare decision table up to whole browser events, with the
 * clock, the user's answers and the starting of view tabs under the test's control. The fixture's
 * clock moves only when a test advances it, so expiry is checked without waiting out the real two
 * seconds. A page takes the path the program uses: PrepareWeb accepts the URL, Grant counts the
 * navigation, and Decide or OnEvent then spends that count. Links that leave the program end in a
 * recording starter, which keeps the command instead of opening a browser.
 */
#include "kestrel/common/core/NavigationPolicy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/ToolBox.h"
#include "kestrel/common/core/CommandLine.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// Covers all eight combinations of kind, locality and authorisation, so a change to any branch of
// the table shows here.
TEST(DecideNavigation, FollowsTheTable) {
    using K = NavigationKind;
    // The two remote NewWindow rows are the same: an authorisation neither lets such a window
    // through nor is spent by it. Only a local Navigating target is remembered, never a new
    // window's.
    const struct {
        K kind;
        bool local, authorised;
        NavigationDecision decision;  // cancel, uses authorisation, remember target
    } cases[] = {
        {K::Navigating, true, true, {false, true, true}},
        {K::Navigating, true, false, {false, false, true}},
        {K::Navigating, false, true, {false, true, false}},
        {K::Navigating, false, false, {true, false, false}},
        {K::NewWindow, true, true, {false, true, false}},
        {K::NewWindow, true, false, {false, false, false}},
        {K::NewWindow, false, true, {true, false, false}},
        {K::NewWindow, false, false, {true, false, false}},
    };
    // The message prints kind, local and authorised as digits, so a failure names its row: "101"
    // is a new window, not local, authorised.
    for (const auto& c : cases) {
        EXPECT_EQ(DecideNavigation(c.kind, c.local, c.authorised), c.decision)
            << static_cast<int>(c.kind) << c.local << c.authorised;
    }
}

// A clock the test moves by hand.
class ManualClock {
  public:
    // The lambda holds this object's address, so the clock must stay where it was made while the
    // scope is active.
    ManualClock() : scope_([this] { return Read(); }) {}
    // Locked because the policy's expiry loop reads the clock on its own thread while the test
    // advances it.
    data::Time Read() {
        std::lock_guard lock(lock_);
        return now_;
    }
    void Advance(std::chrono::milliseconds step) {
        std::lock_guard lock(lock_);
        now_ = now_.Add(step);
    }

  private:
    // The order of the members matters: scope_ is built last, when the lock and the time it reads
    // exist, and is destroyed first, before they go.
    std::mutex lock_;
    data::Time now_ = data::Time::Unix(1'800'000'000);
    data::ScopedClock scope_;
};

// The policy is declared after the clock and so destroyed before it: its expiry loop must not
// outlive the time it reads.
class NavigationPolicyTest : public ::testing::Test {
  protected:
    // Only the addresses of these objects are used, as view IDs. They are two members, so the
    // addresses differ although the values are equal.
    const int viewAObject = 0, viewBObject = 0;
    const void* viewA = &viewAObject;
    const void* viewB = &viewBObject;
    ManualClock clock;
    NavigationPolicy policy;
};

// The count belongs to one view: a grant for viewA must neither help viewB nor be lowered by
// viewB's attempt.
TEST_F(NavigationPolicyTest, AnAuthorisationServesOnlyTheViewItWasGrantedFor) {
    policy.AddView(viewA);
    policy.AddView(viewB);
    // PrepareWeb only says that the page may go; the count rises with the separate Grant below.
    ASSERT_EQ(policy.PrepareWeb(viewA, "https://example.com/", false, true, false),
              WebAction::Send);
    policy.Grant(viewA);
    EXPECT_EQ(policy.Decide(viewB, NavigationKind::Navigating, false).cancel, true);
    EXPECT_EQ(policy.Authorisations(viewA), 1);
    EXPECT_EQ(policy.Decide(viewA, NavigationKind::Navigating, false).cancel, false);
    EXPECT_EQ(policy.Authorisations(viewA), 0);
    // A page that navigates again by itself is treated as a link.
    EXPECT_EQ(policy.Decide(viewA, NavigationKind::Navigating, false).cancel, true);
}

// A refused new window leaves the grant for the page it was meant for, so the count stays 1. The
// local new window after it passes and takes the count to 0.
TEST_F(NavigationPolicyTest, NewWindowsToRemoteTargetsAreAlwaysStopped) {
    policy.AddView(viewA);
    policy.Grant(viewA);
    EXPECT_TRUE(policy.Decide(viewA, NavigationKind::NewWindow, false).cancel);
    EXPECT_EQ(policy.Authorisations(viewA), 1);
    EXPECT_FALSE(policy.Decide(viewA, NavigationKind::NewWindow, true).cancel);
    EXPECT_EQ(policy.Authorisations(viewA), 0);
}

// The expiry loop runs beside the direct calls, but both judge by the same manual clock, so it
// can't revoke anything earlier than the test expects.
TEST_F(NavigationPolicyTest, AnUnusedAuthorisationExpiresAboutTwoSecondsAfterItsGrant) {
    policy.AddView(viewA);
    policy.Grant(viewA);
    // 1900 ms is under the life of 2000 ms, so the grant stays.
    clock.Advance(1900ms);
    policy.ExpireAuthorisations(clock.Read());
    EXPECT_EQ(policy.Authorisations(viewA), 1);
    // A counter that moves (a grant spent, another added) still expires after its newest grant.
    policy.Grant(viewA);
    // The second grant makes the count 2 and this local navigation spends one, leaving 1. Its age
    // is measured from the second grant.
    EXPECT_FALSE(policy.Decide(viewA, NavigationKind::Navigating, true).cancel);
    // The clock is now 3800 ms past the first grant but 1900 ms past the newest, which is the one
    // that counts.
    clock.Advance(1900ms);
    policy.ExpireAuthorisations(clock.Read());
    EXPECT_EQ(policy.Authorisations(viewA), 1);
    // Exactly 2000 ms after the newest grant: the limit itself already expires it.
    clock.Advance(100ms);
    policy.ExpireAuthorisations(clock.Read());
    EXPECT_EQ(policy.Authorisations(viewA), 0);
}

// This test never calls ExpireAuthorisations, so only the background loop can bring the count to
// 0.
TEST_F(NavigationPolicyTest, TheExpiryLoopRunsWhileAViewIsPoliced) {
    policy.AddView(viewA);
    policy.Grant(viewA);
    // 2500 ms is past the life, so the loop's next pass after this step may revoke the grant.
    clock.Advance(2500ms);
    EXPECT_TRUE(data::WaitUntil(
        "revoked", [&] { return policy.Authorisations(viewA) == 0; }, {}, 10ms, 30s));
    policy.RemoveView(viewA);
    EXPECT_FALSE(policy.IsPoliced(viewA));
}

// The views are not added to the policy here: PrepareWeb keeps a URL for a view whether it is
// policed or not.
TEST_F(NavigationPolicyTest, WebSendsAUrlOnceAndKeepsOneForTheHiddenExplorer) {
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", false, false, false), WebAction::Ignore);
    // Start-up leaves no trace: the same URL still goes once the program runs.
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", false, true, false), WebAction::Send);
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", false, true, false), WebAction::Ignore);
    // The reload flag overrides the check for a repeated URL.
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", true, true, false), WebAction::Send);
    // A single URL waits for the hidden Explorer: "w" replaces "v", and taking it leaves nothing
    // for a second call.
    EXPECT_EQ(policy.PrepareWeb(viewB, "v", false, true, true), WebAction::Pending);
    EXPECT_EQ(policy.PrepareWeb(viewB, "w", false, true, true), WebAction::Pending);
    EXPECT_EQ(policy.TakePending(), "w");
    EXPECT_EQ(policy.TakePending(), std::nullopt);
}

// Uses the overload that reads the program state and the Explorer flag itself, instead of being
// told them.
TEST_F(NavigationPolicyTest, WebFollowsTheProgramStateAndTheExplorersVisibility) {
    SetPsMain(ProgramState::Starting);
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", false, true), WebAction::Ignore);
    SetPsMain(ProgramState::Running);
    policy.SetExplorerShown(false);
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", false, true), WebAction::Pending);
    // The hidden Explorer holds back only its own view; any other view is sent its page at once.
    EXPECT_EQ(policy.PrepareWeb(viewB, "u", false, false), WebAction::Send);
    policy.SetExplorerShown(true);
    EXPECT_EQ(policy.TakePending(), "u");
    // The pending call already recorded "u" for viewA, so without reload this would be ignored as
    // a repeat.
    EXPECT_EQ(policy.PrepareWeb(viewA, "u", true, true), WebAction::Send);
    SetPsMain(ProgramState::Stopping);
    // "v" is new to the view, so the refusal can only come from the stopping state.
    EXPECT_EQ(policy.PrepareWeb(viewA, "v", false, true), WebAction::Ignore);
    // The state is the program's, not the fixture's, so it is set back for the tests that follow.
    SetPsMain(ProgramState::Starting);
}

// Records what would be started in a view tab.
struct RecordingStarter {
    // Owns copies of the title and file, since the starter receives them as views that may not
    // last beyond the call.
    struct Start {
        ViewCommand command;
        std::string title, file;
    };
    std::vector<Start> starts;
    // The starter that was in place before, kept so that the destructor can put it back.
    ViewTabStarter previous;
    RecordingStarter() {
        previous = SetViewTabStarter(
            [this](const ViewCommand& command, std::string_view title, std::string_view file) {
                starts.push_back({command, std::string(title), std::string(file)});
            });
    }
    // The installed lambda points to this object, so it must be replaced before the object goes.
    ~RecordingStarter() { SetViewTabStarter(std::move(previous)); }
};

// The scripted answers are used in order: No for the first link, Yes for the second. The third
// call has links allowed and needs no answer, so three calls give two starts and two questions.
TEST(HandLinkOutside, AsksUnlessLinksAreAllowedAndOpensOnlyWebAddresses) {
    RecordingStarter starter;
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false, true});

    EXPECT_FALSE(HandLinkOutside("https://shop.example.com/cart", false, *asker));
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(HandLinkOutside("https://shop.example.com/cart", false, *asker));
    EXPECT_TRUE(HandLinkOutside("https://shop.example.com/cart", true, *asker));
    ASSERT_EQ(starter.starts.size(), 2u);
    // The second start belongs to the third call, the one made without a question.
    EXPECT_EQ(starter.starts[1].command,
              (ViewCommand{"open", "", {"https://shop.example.com/cart"}}));
    EXPECT_EQ(starter.starts[1].title, "shop.example");
    EXPECT_EQ(starter.starts[1].file, "https://shop.example.com/cart");
    // The question names the link by its domain without the last part: "shop.example.com" becomes
    // "shop.example".
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Confirm: Allow opening external link to shop.example",
                                        "Confirm: Allow opening external link to shop.example"}));

    // Other schemes, shares and handlers are cancelled and open nothing, without a question.
    for (const char* url : {"javascript:alert(1)", R"(\\host\share\a.html)", "file://host/a.html",
                            "ms-settings:", "data:text/html,x", "https://a.com/x y"}) {
        // Tried with links allowed and not allowed: neither setting may open these, and the counts
        // below must stay at 2. The last address fails because its blank makes it two words.
        EXPECT_FALSE(HandLinkOutside(url, true, *asker)) << url;
        EXPECT_FALSE(HandLinkOutside(url, false, *asker)) << url;
    }
    EXPECT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(asker->Asked().size(), 2u);
    EXPECT_EQ(asker->Unexpected(), 0);
}

// Runs the events through OnEvent, so that locality, decision, question and handing outside are
// checked together. The steps build on each other's counts and must keep their order.
TEST_F(NavigationPolicyTest, EventsOfPolicedViewsFollowThePolicyEndToEnd) {
    TemporaryFolder folder("kestrel-policy");
    const std::string page = folder / "page.html";
    std::ofstream(page) << "<p>page</p>";
    policy.AddView(viewA);
    policy.AddView(viewB);
    RecordingStarter starter;
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});

    // A local file passes without authorisation and becomes the next location (local files are
    // drive paths: natively there are none).
    if (IsDrivePath(page)) {
        EXPECT_FALSE(policy.OnEvent(viewA, NavigationKind::Navigating, page, false, *asker).cancel);
        EXPECT_EQ(policy.NextURL(), page);
        EXPECT_FALSE(policy.OnEvent(viewA, NavigationKind::NewWindow, page, false, *asker).cancel);
    }
    // A web link is cancelled, asked about, and No opens nothing.
    EXPECT_TRUE(policy
                    .OnEvent(viewA, NavigationKind::Navigating, "https://shop.example.com/cart",
                             false, *asker)
                    .cancel);
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Confirm: Allow opening external link to shop.example"});
    EXPECT_TRUE(starter.starts.empty());
    // With links allowed no question comes and the shell opens it in a tab named by its domain.
    EXPECT_TRUE(policy
                    .OnEvent(viewA, NavigationKind::Navigating, "https://shop.example.com/cart",
                             true, *asker)
                    .cancel);
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].command,
              (ViewCommand{"open", "", {"https://shop.example.com/cart"}}));
    EXPECT_EQ(starter.starts[0].title, "shop.example");
    // Still the one question from the first link: the second went out unasked.
    EXPECT_EQ(asker->Asked().size(), 1u);

    // A page the program sends passes once in its own view only.
    ASSERT_EQ(policy.PrepareWeb(viewA, "https://example.com/", false, true, false),
              WebAction::Send);
    policy.Grant(viewA);
    EXPECT_FALSE(
        policy.OnEvent(viewA, NavigationKind::Navigating, "https://example.com/", true, *asker)
            .cancel);
    EXPECT_EQ(policy.Authorisations(viewA), 0);
    policy.Grant(viewA);
    // viewA holds an unused grant at this point, yet the same kind of event in viewB is stopped.
    EXPECT_TRUE(
        policy.OnEvent(viewB, NavigationKind::Navigating, "https://example.com/x", true, *asker)
            .cancel);
    // A new window to a web address is always stopped, even right after a grant.
    EXPECT_TRUE(
        policy.OnEvent(viewA, NavigationKind::NewWindow, "https://example.com/", true, *asker)
            .cancel);

    // The stopped new window spent nothing. The navigation below uses up this last grant, which
    // the loop further down needs: with one left, its first address would pass.
    EXPECT_EQ(policy.Authorisations(viewA), 1);
    EXPECT_FALSE(
        policy.OnEvent(viewA, NavigationKind::Navigating, "https://example.com/", true, *asker)
            .cancel);

    // Other schemes, shares and host file URLs are cancelled and open nothing.
    starter.starts.clear();
    // The starts were cleared first because the links cancelled above had been handed outside with
    // links allowed.
    for (const char* url : {"javascript:alert(1)", R"(\\host\share\a.html)", "file://host/a.html",
                            "ms-settings:", "data:text/html,x"}) {
        EXPECT_TRUE(policy.OnEvent(viewA, NavigationKind::Navigating, url, true, *asker).cancel)
            << url;
        EXPECT_TRUE(policy.OnEvent(viewA, NavigationKind::NewWindow, url, true, *asker).cancel)
            << url;
    }
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(asker->Asked().size(), 1u);
}

}  // namespace
}  // namespace kestrel
