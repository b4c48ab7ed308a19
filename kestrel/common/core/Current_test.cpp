/*
 * Checks that a followed value publishes each real change once, in subscription order, and that
 * its state stays consistent when a subscriber sets it again or throws. The tests subscribe with
 * lambdas that record what they are told, call Set, and compare the record with the value that Get
 * returns. One test reads from a second thread while the first one sets.
 */
#include "kestrel/common/core/Current.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/Error.h"

namespace kestrel {
namespace {

// A default text is empty, so setting the empty text first is no change. Going back to an earlier
// value is one, because only the value just before counts.
TEST(Current, PublishesEachChangeOnceAndEqualValuesNot) {
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        std::vector<std::string> published;
    };
    const Case cases[] = {
        {"one folder", {"C:\\Data"}, {"C:\\Data"}},
        {"the same folder twice", {"C:\\Data", "C:\\Data"}, {"C:\\Data"}},
        {"the initial value", {""}, {}},
        {"there and back", {"C:\\A", "C:\\B", "C:\\B", "C:\\A"}, {"C:\\A", "C:\\B", "C:\\A"}},
        {"none again", {"C:\\A", ""}, {"C:\\A", ""}},
    };
    for (const Case& c : cases) {
        Current<std::string> folder;
        std::vector<std::string> published;
        // The subscription has to stay in a variable: it ends when the object is destroyed, and
        // nothing would be recorded.
        const data::Subscription seen =
            folder.Changed().Subscribe([&](const std::string& path) { published.push_back(path); });
        for (const std::string& path : c.sets) {
            (void)folder.Set(path);
            // Holds after a refused Set too, since an equal value leaves the same text in place.
            EXPECT_EQ(folder.Get(), path) << c.what;
        }
        EXPECT_EQ(published, c.published) << c.what;
    }
}

TEST(Current, SetTellsWhetherTheValueChanged) {
    Current<int> booking(7);
    EXPECT_EQ(booking.Get(), 7);
    EXPECT_FALSE(booking.Set(7));
    EXPECT_TRUE(booking.Set(8));
    EXPECT_FALSE(booking.Set(8));
}

TEST(Current, SubscribersAreToldInTheirOrderAndSeeTheNewValue) {
    Current<std::string> file;
    std::vector<std::string> told;
    // Calling Get from inside the handler also shows that Set has stored the value and released
    // its lock before it publishes; the mutex isn't recursive.
    const data::Subscription first = file.Changed().Subscribe(
        [&](const std::string& path) { told.push_back("title " + path + " " + file.Get()); });
    const data::Subscription second =
        file.Changed().Subscribe([&](const std::string& path) { told.push_back("panes " + path); });
    EXPECT_TRUE(file.Set("a.pdf"));
    EXPECT_EQ(told, (std::vector<std::string>{"title a.pdf a.pdf", "panes a.pdf"}));
}

TEST(Current, ADroppedSubscriptionIsToldNothing) {
    Current<std::string> folder;
    int told = 0;
    {
        // The inner block ends the subscription, so the change to C:\A is counted and the one to
        // C:\B isn't.
        const data::Subscription seen =
            folder.Changed().Subscribe([&](const std::string&) { ++told; });
        (void)folder.Set("C:\\A");
    }
    (void)folder.Set("C:\\B");
    EXPECT_EQ(told, 1);
}

// A reaction that switches the value again in the middle of a switch is refused: every
// subscriber of the change sees the same value, and two screens cannot switch it back and forth.
TEST(Current, ASetAskedForWhileAChangeIsPublishedIsRefused) {
    Current<std::string> folder;
    std::vector<std::string> told;
    bool refused = false;
    const data::Subscription first = folder.Changed().Subscribe([&](const std::string& path) {
        told.push_back("first " + path);
        // The inner Set returns before it touches the value, so the second subscriber still gets
        // C:\A both as its argument and from Get.
        refused = !folder.Set("C:\\Other");
        EXPECT_TRUE(folder.Publishing());
    });
    const data::Subscription second = folder.Changed().Subscribe(
        [&](const std::string& path) { told.push_back("second " + path + " " + folder.Get()); });
    // The outer Set reports success although a reaction was refused during it.
    EXPECT_TRUE(folder.Set("C:\\A"));
    EXPECT_TRUE(refused);
    EXPECT_FALSE(folder.Publishing());
    EXPECT_EQ(folder.Get(), "C:\\A");
    EXPECT_EQ(told, (std::vector<std::string>{"first C:\\A", "second C:\\A C:\\A"}));
    // Once the publication is over the value may change again.
    EXPECT_TRUE(folder.Set("C:\\B"));
}

// A fault raised by a subscriber leaves the value set and the next change published.
TEST(Current, AFaultInASubscriberEndsThePublicationOnly) {
    Current<std::string> folder;
    int told = 0;
    const data::Subscription faulty = folder.Changed().Subscribe([&](const std::string& path) {
        ++told;
        if (path == "C:\\Bad") data::Panic("screen fault");
    });
    // The fault travels through Set to the caller. The value was stored before publishing, and the
    // scope guard clears the publishing flag as the stack unwinds; otherwise the Set that follows
    // would be refused.
    EXPECT_THROW((void)folder.Set("C:\\Bad"), data::Fault);
    EXPECT_EQ(folder.Get(), "C:\\Bad");
    EXPECT_FALSE(folder.Publishing());
    EXPECT_TRUE(folder.Set("C:\\Good"));
    EXPECT_EQ(told, 2);
}

// The two texts differ in length and letters, so a copy mixed from both would equal neither and be
// counted as odd. The empty text is allowed because the reader may run before the first Set.
TEST(Current, GetIsSafeFromAnotherThreadWhileTheOwnerSets) {
    Current<std::string> folder;
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread reader([&] {
        while (!stop) {
            const std::string seen = folder.Get();
            if (!seen.empty() && seen != "C:\\Aaaaaaaaaaaaaaaaaaaaaaaa" &&
                seen != "C:\\Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb") {
                ++odd;
            }
        }
    });
    // Alternating the texts makes each Set a real change that writes the value; an equal one would
    // only compare.
    for (int i = 0; i < 2000; ++i) {
        (void)folder.Set(i % 2 ? "C:\\Aaaaaaaaaaaaaaaaaaaaaaaa"
                               : "C:\\Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    }
    // Must come before the join, as the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(odd.load(), 0);
}

}  // namespace
}  // namespace kestrel
