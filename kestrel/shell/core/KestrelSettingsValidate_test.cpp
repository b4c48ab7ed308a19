/*
 * Runs the period check on valid and faulty texts, then checks that repairs of the whole record
 * reach a subscriber. A scripted asker collects the notes for comparison, and the clock is set to
 * June 2026, so the expected years do not depend on the day of the run.
 */
#include "kestrel/shell/core/KestrelSettingsValidate.h"

#include <gtest/gtest.h>

#include "data/Time.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// Parted by spaces, unlike kTimeMonthNames with its commas, so a valid text left alone can be told
// from a repaired one.
constexpr const char* kMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
// The same text as the repair writes, so it serves both as valid input and as the expected result.
constexpr const char* kQuarters = "Start Q1 Q2 Q3 Q4 End";

struct PeriodNames {
    std::string Years, Quarters, Months;
};

TEST(KestrelSettingsValidate, RepairsAndNotes) {
    data::ScopedClock clock([] { return data::Time::Date(2026, 6, 1); });
    struct Case {
        const char* what;
        PeriodNames period;
        PeriodNames repaired;
        std::vector<std::string> notes;
    };
    // The notes are listed in the order of the checks: months, quarters, years. Empty texts fail
    // all three, and the empty years text becomes just "2026".
    const Case cases[] = {
        {"all valid", {"2025 2026", kQuarters, kMonths}, {"2025 2026", kQuarters, kMonths}, {}},
        {"13 months",
         {"2026", kQuarters, "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec Extra"},
         {"2026", kQuarters, "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"},
         {"Note: Period Month Names did not contain 12 names!"}},
        {"a quarter missing",
         {"2026", "Start Q1 Q2 Q3 End", kMonths},
         {"2026", kQuarters, kMonths},
         {"Note: Period Quarter Names did not contain Q1,Q2,Q3,Q4!"}},
        {"quarters compared with case",
         {"2026", "q1 Q2 Q3 Q4", kMonths},
         {"2026", kQuarters, kMonths},
         {"Note: Period Quarter Names did not contain Q1,Q2,Q3,Q4!"}},
        {"this year missing",
         {"2024, 2025", kQuarters, kMonths},
         {"2026 2024 2025", kQuarters, kMonths},
         {"Note: Period Year Names did not contain current year!"}},
        {"this year twice",
         {"2026 2026", kQuarters, kMonths},
         {"2026 2026", kQuarters, kMonths},
         {}},
        {"everything wrong, in order",
         {"", "", ""},
         {"2026", kQuarters, "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"},
         {"Note: Period Month Names did not contain 12 names!",
          "Note: Period Quarter Names did not contain Q1,Q2,Q3,Q4!",
          "Note: Period Year Names did not contain current year!"}},
    };
    for (const auto& c : cases) {
        ScriptedAsker asker;
        PeriodSettings period;
        period.Years = c.period.Years;
        period.Quarters = c.period.Quarters;
        period.Months = c.period.Months;
        // Not one of the checked groups; it is set so that the test can see it come through
        // unchanged.
        period.Groups = "A B";
        PeriodRepairs repairs = KestrelSettingsValidate(period, asker);
        EXPECT_EQ(period.Years, c.repaired.Years) << c.what;
        EXPECT_EQ(period.Quarters, c.repaired.Quarters) << c.what;
        EXPECT_EQ(period.Months, c.repaired.Months) << c.what;
        EXPECT_EQ(asker.Asked(), c.notes) << c.what;
        EXPECT_EQ(period.Groups, "A B") << c.what;
        // A repair must be reported exactly when a note was given.
        EXPECT_EQ(repairs.Any(), !c.notes.empty()) << c.what;
        // A second check finds nothing more to repair.
        EXPECT_FALSE(KestrelSettingsValidate(period, asker).Any()) << c.what;
    }
}

// A page that shows the period texts is told of a repair of the record, and only then.
TEST(KestrelSettingsValidate, TheRecordsRepairsAreTold) {
    data::ScopedClock clock([] { return data::Time::Date(2026, 6, 1); });
    ScriptedAsker asker;
    KestrelSettings settings;
    std::vector<std::string> told;
    // The callback writes to "told" by reference; the subscription is declared after it and so is
    // destroyed first.
    data::Subscription repaired = SubscribePeriodRepairs([&](const PeriodRepairs& repairs) {
        told.push_back(std::string(repairs.Years ? "Years " : "") +
                       (repairs.Quarters ? "Quarters " : "") + (repairs.Months ? "Months" : ""));
    });
    // Just the current year is missing, so the one expected entry is "Years " with its trailing
    // space.
    settings.Period = {"2025", kQuarters, kMonths, "In Out"};
    KestrelSettingsValidate(settings, asker);
    // The first call left "2026 2025" in the record, so this one repairs nothing and publishes
    // nothing.
    KestrelSettingsValidate(settings, asker);
    repaired.Reset();
    // Made faulty again so that the next check does repair something; "told" stays at one entry
    // because the subscription was dropped.
    settings.Period = {"2025", kQuarters, kMonths, "In Out"};
    KestrelSettingsValidate(settings, asker);  // no one follows any more
    EXPECT_EQ(told, (std::vector<std::string>{"Years "}));
}

}  // namespace
}  // namespace kestrel
