#pragma once
// Reading the service's replies into records, and what the forecast computes after each reply:
// the daily sun and moon tops, which the service does not send, and the alerts in start order.

#include <string_view>
#include <vector>

#include "data/Error.h"
#include "weather/Records.h"

namespace weather {

// Fills the record from a reply body. A body that is not one JSON value leaves the record as it
// was and returns the reading error. Otherwise the record is cleared and filled: a value of the
// wrong JSON type leaves its field empty, the other fields are still read and the first such
// mismatch is returned. A refusal (a non-blank "message") is returned as an error too, after the
// record took it, so that a caller never keeps a refused reply as a fresh one.
data::Status DecodeCurrent(std::string_view body, CurrentData& record);
// The same for the forecast; when the body was JSON, the tops are computed and the alerts sorted
// whatever else the reply held.
data::Status DecodeForecast(std::string_view body, Data& record);

// The sun top of each day is the middle of sunrise and sunset. The moon top is the middle of
// moonrise and moonset when the moon sets after it rises; otherwise the pass is taken from the
// neighbouring day (of a middle day, the pass nearer to its sun top, a tie the later one), and
// the only day of a one-day list takes the pass that ends at its moonset on the next day. Of four
// or more days, a last moon top equal to the one before is moved on by the step between the two
// before it. All halves round toward zero.
void CalculateTop(std::vector<Daily>& days);

// By ascending start; alerts of the same start keep their order.
void SortAlerts(std::vector<Alert>& alerts);

}  // namespace weather
