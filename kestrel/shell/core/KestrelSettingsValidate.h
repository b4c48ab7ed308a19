#pragma once
// The check of the period naming words of the settings, made before the books' period dialog
// splits them into its lists: each faulty group is repaired at once and the user told.

#include <functional>

#include "data/Event.h"

#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

inline constexpr const char* kTimeMonthNames = "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec";
inline constexpr const char* kTimeQuarterNames = "Q1,Q2,Q3,Q4";

// The groups repaired, so that a settings page showing them can show the repaired texts.
struct PeriodRepairs {
    bool Years = false;
    bool Quarters = false;
    bool Months = false;
    bool Any() const { return Years || Quarters || Months; }
};

// Months without exactly 12 words become the month names; Quarters missing one of Q1 to Q4
// become "Start Q1 Q2 Q3 Q4 End"; Years without this year get it in front. One note per repair.
PeriodRepairs KestrelSettingsValidate(PeriodSettings& period, Asker& asker);
// The same on the program's settings record (on the GUI thread, which alone edits the periods);
// after a repair the subscribers are told, so that a page showing the texts shows the repaired
// ones and never writes the old ones back.
PeriodRepairs KestrelSettingsValidate(KestrelSettings& settings, Asker& asker);
// Follows the repairs of the record until the subscription is dropped. GUI thread.
data::Subscription SubscribePeriodRepairs(std::function<void(const PeriodRepairs&)> callback);

}  // namespace kestrel
