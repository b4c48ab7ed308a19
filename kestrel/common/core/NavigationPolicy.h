#pragma once
// What the program's web views may show. The program sends a view its pages through the policy,
// which counts each one as an authorised navigation of that view; the browser's navigation and
// new-window events then ask the policy, which lets local targets and authorised navigations
// through and stops every other link. A stopped http or https link goes to the user's browser when
// the settings allow links or the user agrees; anything else stopped opens nothing.
//
// Each policed view has its own record: its count of authorisations (an atomic, lowered by
// compare-and-exchange so that one granted meanwhile is never lost) and the URL last sent to it.
// An authorisation not used within about 2 s of its grant is revoked by a background loop that
// runs while any policed view exists. Times come from the program's settable clock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "data/StoppableThread.h"
#include "data/Time.h"

namespace kestrel {

class Asker;

enum class NavigationKind { Navigating, NewWindow };

struct NavigationDecision {
    bool cancel = false;
    bool usesAuthorisation = false;  // one authorisation of the view is spent
    bool rememberTarget = false;     // a local target let through, kept as the next location
    bool operator==(const NavigationDecision&) const = default;
};

// The decision table of the two events: a navigation to a local target passes, spending an
// authorisation when there is one; one to anything else passes only on an authorisation. A new
// window passes only for a local target (spending an authorisation when there is one) and never
// consults the count otherwise.
NavigationDecision DecideNavigation(NavigationKind kind, bool local, bool authorised);

// What Web does with a URL for a view.
enum class WebAction {
    Ignore,   // the program isn't running, or the view was last sent this very URL
    Pending,  // the Explorer view is hidden: the URL waits for it
    Send,     // navigate the view (on the GUI thread, through Grant)
};

class NavigationPolicy {
  public:
    using ViewID = const void*;
    static constexpr std::chrono::milliseconds kAuthorisationLife{2000};
    static constexpr std::chrono::milliseconds kExpiryInterval{100};

    NavigationPolicy() = default;
    ~NavigationPolicy();
    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

    // Views come under the policy when made and leave it when destroyed; the expiry loop runs
    // while at least one is policed. A view that Web served without policing (a preview) is
    // removed too when destroyed, so that its last URL is forgotten.
    void AddView(ViewID view);
    void RemoveView(ViewID view);
    bool IsPoliced(ViewID view) const;

    // The first half of Web: records the URL as the view's current one when it is to be sent or
    // kept pending. `explorerHidden` tells that the view is the Explorer view and not visible.
    WebAction PrepareWeb(ViewID view, std::string_view url, bool reload, bool running,
                         bool explorerHidden);
    // The same with the program's own state: pages go only while the main window runs, and a URL
    // for the Explorer view waits while that view is not on screen.
    WebAction PrepareWeb(ViewID view, std::string_view url, bool reload, bool isExplorerView);
    // Whether the Explorer view is on screen, as the main window's tabs tell it (not before they
    // do). Any thread.
    void SetExplorerShown(bool shown) { explorerShown_.store(shown); }
    bool ExplorerShown() const { return explorerShown_.load(); }
    // Takes the pending Explorer URL, when one is waiting and not blank.
    std::optional<std::string> TakePending();
    // Counts one navigation that the program sends to the view now.
    void Grant(ViewID view);
    int Authorisations(ViewID view) const;

    // The event handlers' decision for the view; spends an authorisation when the decision says
    // so and one is still there (the count may have fallen meanwhile: then a remote target is
    // cancelled after all).
    NavigationDecision Decide(ViewID view, NavigationKind kind, bool local);

    // The whole handling of a navigating or new-window event of a policed view: the target's
    // locality from the file system, the decision, a local target let through kept as the next
    // location, and a cancelled link handed outside (HandLinkOutside, asking `asker`). The
    // caller sets the event's cancel flag from the decision.
    NavigationDecision OnEvent(ViewID view, NavigationKind kind, std::string_view url,
                               bool openLinks, Asker& asker);
    // The last local target a navigation event let through (GUI thread only).
    const std::string& NextURL() const { return nextURL_; }

    // Revokes the authorisations of every view whose newest grant is kAuthorisationLife or more
    // before `now`. The expiry loop calls it every kExpiryInterval.
    void ExpireAuthorisations(data::Time now);

  private:
    struct ViewRecord {
        std::atomic<int> count{0};
        std::atomic<std::int64_t> grantedNs{0};  // the clock's time of the newest grant
    };

    std::shared_ptr<ViewRecord> Record(ViewID view) const;
    void ExpiryLoop(const data::StopToken& stop);

    mutable std::mutex lock_;
    std::map<ViewID, std::shared_ptr<ViewRecord>> views_;  // the policed views
    std::map<ViewID, std::string> sentURLs_;               // every view Web was called for
    std::string pendingExplorerURL_;
    std::string nextURL_;  // GUI thread only
    std::atomic<bool> explorerShown_{false};
    data::StoppableThread expiry_;
};

// The program's one policy, for every web view it polices.
NavigationPolicy& WebPolicy();

// Hands a stopped link outside: a one-word http or https address is opened by the shell in a view
// tab titled with its domain, after the user agrees (asked by `asker`) unless `openLinks` is on.
// Anything else opens nothing. True when the link was handed over.
bool HandLinkOutside(std::string_view url, bool openLinks, Asker& asker);

// Nanoseconds since the epoch of a time of the program's clock.
std::int64_t ClockNanoseconds(const data::Time& time);

}  // namespace kestrel
