/*
 * Checks the period words in the order months, quarters, years, and mends a faulty group in place
 * with a note to the user. The overload for the whole settings record runs the one for the periods
 * and then publishes what was repaired; the inner overload alone tells no subscriber.
 */
#include "kestrel/shell/core/KestrelSettingsValidate.h"

#include <algorithm>

#include "data/Strings.h"
#include "data/Time.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

// Built on first use and shared by publishing and subscribing, so both reach the same subscribers.
data::PublisherT<const PeriodRepairs&>& Repairs() {
    static data::PublisherT<const PeriodRepairs&> repairs;
    return repairs;
}

}  // namespace

PeriodRepairs KestrelSettingsValidate(PeriodSettings& period, Asker& asker) {
    PeriodRepairs repairs;

    if (data::SplitWords(period.Months).size() != 12) {
        asker.Note("Period Month Names did not contain 12 names!");
        period.Months = kTimeMonthNames;
        repairs.Months = true;
    }

    const data::Strings quarters = data::SplitWords(period.Quarters);
    for (const auto& required : data::SplitWords(kTimeQuarterNames)) {
        if (!data::StringsContains(quarters, required)) {
            asker.Note("Period Quarter Names did not contain Q1,Q2,Q3,Q4!");
            period.Quarters = "Start Q1 Q2 Q3 Q4 End";
            repairs.Quarters = true;
            // The whole text has been replaced, so one missing name is enough; going on would
            // repeat the note.
            break;
        }
    }

    const std::string year = std::to_string(data::Now().Year());
    data::Strings years = data::SplitWords(period.Years);
    if (!data::StringsContains(years, year)) {
        asker.Note("Period Year Names did not contain current year!");
        // In 2026, "2024, 2025" becomes "2026 2024 2025": the earlier years stay, but the text is
        // joined anew.
        years.insert(years.begin(), year);
        period.Years = data::JoinWords(years);
        repairs.Years = true;
    }
    return repairs;
}

PeriodRepairs KestrelSettingsValidate(KestrelSettings& settings, Asker& asker) {
    const PeriodRepairs repairs = KestrelSettingsValidate(settings.Period, asker);
    // Published after all three groups are settled, so a subscriber reading the record finds the
    // final texts.
    if (repairs.Any()) Repairs().Publish(repairs);
    return repairs;
}

data::Subscription SubscribePeriodRepairs(std::function<void(const PeriodRepairs&)> callback) {
    return Repairs().Event().Subscribe(std::move(callback));
}

}  // namespace kestrel
