/*
 * Decides whether a web view may follow a navigation, and whether an address is sent to a view,
 * held back or ignored. A policed view has a record with a count of authorisations and the time of
 * its latest grant: local targets pass, while remote ones need an authorisation, spent on passing,
 * or are cancelled and considered for opening outside. One lock guards the maps of views and sent
 * addresses, the counts are atomic, and a thread that runs while there are views clears
 * authorisations left unused too long.
 */
#include "kestrel/common/core/NavigationPolicy.h"

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/common/core/WebAddress.h"

namespace kestrel {

// A remote target passes only as a Navigating event with an authorisation; other kinds are
// cancelled even with one. A local target isn't cancelled, but spends an authorisation if there is
// one.
NavigationDecision DecideNavigation(NavigationKind kind, bool local, bool authorised) {
    NavigationDecision decision;
    if (local) {
        decision.usesAuthorisation = authorised;
        decision.rememberTarget = kind == NavigationKind::Navigating;
        return decision;
    }
    if (kind == NavigationKind::Navigating && authorised) {
        decision.usesAuthorisation = true;
        return decision;
    }
    decision.cancel = true;
    return decision;
}

NavigationPolicy& WebPolicy() {
    static NavigationPolicy policy;
    return policy;
}

// Returns true only when the link was handed on: an unfit address ends it before anyone is asked,
// and openLinks skips the question.
bool HandLinkOutside(std::string_view url, bool openLinks, Asker& asker) {
    if (!IsLinkToOpenOutside(url)) return false;
    const std::string domain = DomainNameOfURL(url, true);
    if (!openLinks && !asker.Confirm("Allow opening external link to " + domain)) return false;
    StartInViewTab(ViewCommand{"open", "", {std::string(url)}}, domain, url);
    return true;
}

// A single 64-bit number fits an atomic and can be subtracted directly: 2 seconds and 5
// nanoseconds give 2000000005. The range reaches to the year 2262.
std::int64_t ClockNanoseconds(const data::Time& time) {
    return time.UnixSeconds() * 1'000'000'000 + time.Nanosecond();
}

NavigationPolicy::~NavigationPolicy() {
    data::StoppableThread expiry;
    {
        std::lock_guard lock(lock_);
        expiry = std::move(expiry_);
    }
}  // stopped and joined here, outside the lock the loop takes

void NavigationPolicy::AddView(ViewID view) {
    std::lock_guard lock(lock_);
    // Adding a view again keeps its record, and with it the authorisations it holds.
    if (!views_.contains(view)) views_.emplace(view, std::make_shared<ViewRecord>());
    if (!expiry_.Running())
        expiry_ = data::StoppableThread([this](data::StopToken stop) { ExpiryLoop(stop); });
}

void NavigationPolicy::RemoveView(ViewID view) {
    data::StoppableThread finished;
    {
        std::lock_guard lock(lock_);
        views_.erase(view);
        // Forgotten too, so that a view added later under the same ID gets its first address even
        // if it equals the last one sent.
        sentURLs_.erase(view);
        if (views_.empty()) finished = std::move(expiry_);
    }  // stopped and joined here, outside the lock the loop takes
}

bool NavigationPolicy::IsPoliced(ViewID view) const {
    std::lock_guard lock(lock_);
    return views_.contains(view);
}

// The shared pointer keeps the record alive after the lock is released, even when RemoveView drops
// the view meanwhile.
std::shared_ptr<NavigationPolicy::ViewRecord> NavigationPolicy::Record(ViewID view) const {
    std::lock_guard lock(lock_);
    const auto found = views_.find(view);
    return found == views_.end() ? nullptr : found->second;
}

WebAction NavigationPolicy::PrepareWeb(ViewID view, std::string_view url, bool reload, bool running,
                                       bool explorerHidden) {
    // Leaves before the address is noted, so the same one isn't taken for a repeat once the
    // program runs.
    if (!running) return WebAction::Ignore;
    std::lock_guard lock(lock_);
    auto& current = sentURLs_[view];
    if (!reload && current == url) return WebAction::Ignore;
    // Noted for a pending address too: asking for it again without reload is ignored, and the one
    // waiting stays. A different address replaces it.
    current = std::string(url);
    if (explorerHidden) {
        pendingExplorerURL_ = std::string(url);
        data::Log("WebPending", "<-", url);
        return WebAction::Pending;
    }
    return WebAction::Send;
}

WebAction NavigationPolicy::PrepareWeb(ViewID view, std::string_view url, bool reload,
                                       bool isExplorerView) {
    return PrepareWeb(view, url, reload, IsProgramShowing(), isExplorerView && !ExplorerShown());
}

std::optional<std::string> NavigationPolicy::TakePending() {
    std::lock_guard lock(lock_);
    if (data::IsBlank(pendingExplorerURL_)) return std::nullopt;
    data::Log("WebPending", "->", pendingExplorerURL_);
    return std::exchange(pendingExplorerURL_, {});
}

void NavigationPolicy::Grant(ViewID view) {
    auto record = Record(view);
    if (!record) return;
    // The time first: the expiry loop reads the count, then the time.
    record->grantedNs.store(ClockNanoseconds(data::Now()));
    // Grants add up, one navigation each, but share one time, so a new grant also prolongs the
    // older ones.
    record->count.fetch_add(1);
}

int NavigationPolicy::Authorisations(ViewID view) const {
    auto record = Record(view);
    return record ? record->count.load() : 0;
}

NavigationDecision NavigationPolicy::Decide(ViewID view, NavigationKind kind, bool local) {
    auto record = Record(view);
    int count = record ? record->count.load() : 0;
    // A failed exchange reloads the count and the case is decided anew: when two events race for
    // the last authorisation, one takes the count from 1 to 0 and the other, now seeing 0, is
    // cancelled if remote. A view without a record counts as 0 and returns before the record is
    // used.
    while (true) {
        NavigationDecision decision = DecideNavigation(kind, local, count > 0);
        if (!decision.usesAuthorisation) return decision;
        // Spend one, unless the count changed (revoked or spent) since it was read.
        if (record->count.compare_exchange_weak(count, count - 1)) return decision;
        if (count <= 0) count = 0;
    }
}

NavigationDecision NavigationPolicy::OnEvent(ViewID view, NavigationKind kind, std::string_view url,
                                             bool openLinks, Asker& asker) {
    const bool local = IsLocalTarget(url, [](const std::string& path) {
        return data::FileExists(path) || data::DirExists(path);
    });
    const NavigationDecision decision = Decide(view, kind, local);
    if (decision.rememberTarget) nextURL_ = std::string(url);
    // The navigation stays cancelled whether the link is opened or refused.
    if (decision.cancel) (void)HandLinkOutside(url, openLinks, asker);
    return decision;
}

void NavigationPolicy::ExpireAuthorisations(data::Time now) {
    std::vector<std::shared_ptr<ViewRecord>> records;
    {
        std::lock_guard lock(lock_);
        for (const auto& [view, record] : views_)
            records.push_back(record);
    }
    const std::int64_t nowNs = ClockNanoseconds(now);
    const std::int64_t life =
        std::chrono::duration_cast<std::chrono::nanoseconds>(kAuthorisationLife).count();
    for (const auto& record : records) {
        int count = record->count.load();
        if (count <= 0) continue;
        if (nowNs - record->grantedNs.load() < life) continue;
        // A grant made since the count was read changes it, and then survives.
        record->count.compare_exchange_strong(count, 0);
    }
}

// Ages are checked only once per interval, so an authorisation can outlast its life by about one
// kExpiryInterval.
void NavigationPolicy::ExpiryLoop(const data::StopToken& stop) {
    while (stop.SleepFor(kExpiryInterval))
        ExpireAuthorisations(data::Now());
}

}  // namespace kestrel
