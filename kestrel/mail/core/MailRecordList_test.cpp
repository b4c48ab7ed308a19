/*
 * Checks that editing a record list leaves the lists already taken whole, first on one thread and
 * then with four walkers reading a mail model while the main thread edits it. The edits repeat in
 * rounds of five: add an account, move it to the front, remove it, change one account's filters,
 * rename an account. Walkers add what looks wrong to a shared counter, which is read once they
 * have been joined. The lists are walked as snapshots, while account names are read and changed
 * under mailMutex.
 */
#include "kestrel/mail/core/MailRecordList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailFilterEditor.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {
namespace {

// The swap turns a b c into c b a and the removal leaves c a, so index 2 is past the end for the
// calls after it. The snapshot still reaches b, because a removed record lives as long as the
// list.
TEST(MailRecordList, ChangesPublishANewListAndKeepTheOldOneWhole) {
    MailRecordList<std::string> list;
    list.Append(std::make_unique<std::string>("a"));
    list.Append(std::make_unique<std::string>("b"));
    list.Append(std::make_unique<std::string>("c"));
    const data::Snapshot<std::string> before = list.Load();
    EXPECT_TRUE(list.Swap(0, 2));
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(2));
    EXPECT_FALSE(list.Swap(0, 2));
    std::vector<std::string> now, then;
    for (const std::string* item : list.Load())
        now.push_back(*item);
    for (const std::string* item : before)
        then.push_back(*item);
    EXPECT_EQ(now, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(then, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*list[1], "a");
    EXPECT_EQ(list[2], nullptr);
}

// The engine's walks over the accounts and their filters while the settings screen edits them:
// each walk sees a list whose every entry is a live record, of a length some moment had, and
// each filter's fields whole.
TEST(MailRecordList, FourWalkersSeeWholeListsWhileTheScreenEditsThem) {
    MailModel model;
    // Declared after the model, so the filters are destroyed before the providers they were built
    // on.
    std::vector<std::unique_ptr<MailFilters>> filters;
    for (int i = 0; i < 3; ++i) {
        MailAccount account{.Name = "account " + std::to_string(i)};
        MailProvider& provider = model.AddProvider(std::move(account));
        filters.push_back(std::make_unique<MailFilters>(provider, nullptr));
        for (const char* id : {"a1", "a2"}) {
            filters.back()->actions.Append(
                std::make_unique<MailFilter>(provider, MailFilterRecord{.ID = id}));
        }
        for (MailFilterRecord& view : DefaultMailViews())
            filters.back()->views.Append(std::make_unique<MailFilter>(provider, std::move(view)));
    }
    std::atomic<bool> editing{true};
    std::atomic<int> walks{0}, broken{0};
    const auto walk = [&] {
        while (editing.load()) {
            const data::Snapshot<MailProvider> accounts = model.ProviderList();
            // Three accounts stay throughout; the fourth comes and goes within a round.
            if (accounts.size() < 3 || accounts.size() > 4) ++broken;
            for (MailProvider* account : accounts) {
                std::string name;
                {
                    std::lock_guard lock(account->mailMutex);
                    name = account->Name;
                }
                if (!name.starts_with("account ")) ++broken;
                if (!account->filters) continue;
                const auto* runner = static_cast<const MailFilters*>(account->filters);
                const data::Snapshot<MailFilter> actions = runner->actions.Load();
                const data::Snapshot<MailFilter> views = runner->views.Load();
                if (actions.size() < 2 || actions.size() > 3 || views.size() != 3) ++broken;
                for (const MailFilter* action : actions) {
                    // The main thread rewrites this ID while walks run, so it is read under the
                    // filter's lock. The views are merely swapped, never rewritten, and are read
                    // without one.
                    std::shared_lock fields(action->fieldsMutex);
                    if (action->ID.empty() || &action->provider != account) ++broken;
                }
                for (const MailFilter* view : views) {
                    if (view->Action.MoveToMailbox.empty()) ++broken;
                }
            }
            ++walks;
        }
    };
    std::vector<std::thread> walkers;
    for (int i = 0; i < 4; ++i)
        walkers.emplace_back(walk);
    for (int edit = 0; edit < 10000; ++edit) {
        switch (edit % 5) {
            case 0:
                model.AddProvider(MailAccount{.Name = "account new"});
                break;
            case 1:
                // The new account stands at index 3 and changes places with the first, so the
                // removal at 0 takes it out again and the three original accounts stay.
                model.SwapProviders(0, 3);
                break;
            case 2:
                model.RemoveProvider(0);
                break;
            case 3: {
                MailFilters& runner = *filters[edit % 3];
                runner.actions.Append(std::make_unique<MailFilter>(runner.actions[0]->provider,
                                                                   MailFilterRecord{.ID = "a3"}));
                runner.actions.Swap(0, 2);
                runner.views.Swap(1, 2);
                // The swap put a3 first, so this removes the filter just added and leaves two, the
                // least the walkers accept.
                runner.actions.Remove(0);
                // The filter list's opening sorts; the editor's OK writes a filter back.
                SortMailFilters(runner.actions);
                MailFilterRecord edited = MailFilterFields(*runner.actions[1]);
                edited.ID = "a" + std::to_string(edit);
                WriteMailFilterFields(*runner.actions[1], edited);
                break;
            }
            default: {
                MailProvider* account = model.ProviderList()[edit % 3];
                std::lock_guard lock(account->mailMutex);
                account->Name = "account " + std::to_string(edit);
            }
        }
    }
    editing = false;
    for (std::thread& walker : walkers)
        walker.join();
    EXPECT_EQ(broken.load(), 0);
    // Without this check the test would pass even if no walk had run.
    EXPECT_GT(walks.load(), 0);
    // 10000 edits make 2000 full rounds, so the last added account is gone again.
    EXPECT_EQ(model.Providers().size(), 3u);
}

}  // namespace
}  // namespace kestrel::mail
