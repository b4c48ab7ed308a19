// Handler slots of events: owned subscriptions, stale handles, and an owner that goes while its
// event publishes.

#include "data/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace data {
namespace {

// An owner of an event, as windows and models own theirs.
struct Owner {
    PublisherT<int> changed;
};

TEST(EventSlots, ASubscriptionDroppedBeforeItsPublisherDetachesOnlyItsHandler) {
    Owner owner;
    std::vector<int> first, second;
    Subscription keep = owner.changed.Event().Subscribe([&](int v) { first.push_back(v); });
    {
        Subscription dropped = owner.changed.Event().Subscribe([&](int v) { second.push_back(v); });
        owner.changed.Publish(1);
    }
    owner.changed.Publish(2);
    EXPECT_EQ(first, (std::vector<int>{1, 2}));
    EXPECT_EQ(second, (std::vector<int>{1}));
    EXPECT_TRUE(keep.Active());
}

TEST(EventSlots, ASubscriptionOutlivingItsPublisherDetachesNothing) {
    auto owner = std::make_unique<Owner>();
    int seen = 0;
    Subscription subscription = owner->changed.Event().Subscribe([&](int) { ++seen; });
    owner->changed.Publish(1);
    owner.reset();
    EXPECT_FALSE(subscription.Active());
    subscription.Reset();  // nothing left to detach from
    EXPECT_EQ(seen, 1);
}

TEST(EventSlots, AStaleHandleDetachedTwiceLeavesTheSlotsNextHandler) {
    Owner owner;
    std::vector<int> seen;
    int stale = owner.changed.Event().Attach([&](int v) { seen.push_back(-v); });
    owner.changed.Event().Detach(stale);
    // The next handler takes the emptied slot; the old handle must not reach it.
    int current = owner.changed.Event().Attach([&](int v) { seen.push_back(v); });
    owner.changed.Event().Detach(stale);
    owner.changed.Event().Detach(stale);
    owner.changed.Publish(3);
    EXPECT_EQ(seen, (std::vector<int>{3}));
    owner.changed.Event().Detach(current);
    EXPECT_FALSE(owner.changed.Event().HasHandlers());
}

TEST(EventSlots, AnOwnerDisposedDuringItsOwnPublishStillServesTheOtherHandlersOnce) {
    auto owner = std::make_unique<Owner>();
    int before = 0, after = 0;
    owner->changed.Event().Attach([&](int) { ++before; });
    owner->changed.Event().Attach([&](int) { owner.reset(); });
    owner->changed.Event().Attach([&](int) { ++after; });
    owner->changed.Publish(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

TEST(EventSlots, SubscriptionsMoveAndResetOnce) {
    Owner owner;
    int seen = 0;
    Subscription a = owner.changed.Event().Subscribe([&](int) { ++seen; });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.Active());
    owner.changed.Publish(1);
    b.Reset();
    b.Reset();
    owner.changed.Publish(2);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(owner.changed.Event().HasHandlers());
}

}  // namespace
}  // namespace data
