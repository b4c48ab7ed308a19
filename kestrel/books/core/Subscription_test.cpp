/*
 * Checks three edges of the subscriber list: subscribing from inside a callback, a subscription
 * whose list has been destroyed, and an empty callback, which gives an inactive subscription and
 * leaves nothing to notify.
 */
#include "kestrel/books/core/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(Subscription, ACallbackAddedWhileToldIsToldFromTheNextNotification) {
    SubscriberList<int> list;
    std::vector<std::string> told;
    Subscription late;
    const Subscription first = list.Subscribe([&](int n) {
        told.push_back("first " + std::to_string(n));
        // Without this check the second notification would subscribe again; the assignment would
        // first detach the old `late`, so "late 2" would not be told.
        if (!late.Active())
            late = list.Subscribe([&](int m) { told.push_back("late " + std::to_string(m)); });
    });
    list.Notify(1);
    list.Notify(2);
    EXPECT_EQ(told, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
    EXPECT_EQ(list.Count(), 2u);
}

// A subscription may outlive its list: dropping it then does nothing.
TEST(Subscription, ASubscriptionOutlivingItsListDetachesFromNothing) {
    Subscription kept;
    {
        auto list = std::make_unique<SubscriberList<>>();
        kept = list->Subscribe([] {});
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    kept.Reset();
}

TEST(Subscription, AnEmptyCallbackIsNotSubscribed) {
    SubscriberList<> list;
    const Subscription none = list.Subscribe({});
    EXPECT_FALSE(none.Active());
    EXPECT_EQ(list.Count(), 0u);
    list.Notify();
}

}  // namespace
}  // namespace kestrel
