/*
 * Reads reply bodies into records and adds what is derived from them. Both decoders go through
 * ReadRecord, which builds a new record and replaces the caller's when the body is JSON; the
 * forecast then gets its tops and its alert order before any error is returned. Errors are weighed
 * in a fixed order: unreadable text, then a field of the wrong type, then a refusal by the
 * service.
 */
#include "weather/Decode.h"

#include <algorithm>
#include <cstdlib>

#include "data/Json.h"

namespace weather {

namespace {

constexpr UTC kDay = 86400;

// Reads a JSON body into a fresh record and hands it over; malformed text leaves `record` alone.
template <class Record>
data::Result<data::Status> ReadRecord(std::string_view body, Record& record) {
    auto end = data::CheckJson(body, true);
    if (!end) return data::Fail(end.error());
    Record fresh;
    // The check gave the length of the JSON value, and the reader sees no more than that part.
    data::JsonReader reader(body.substr(0, *end));
    data::ReadJsonValue(reader, fresh);
    // Handed over before Finish reports a mismatch, so a wrong field costs its own value and not
    // the record. The outer result tells whether the body was JSON, the inner one whether its
    // fields fitted.
    record = std::move(fresh);
    return reader.Finish();
}

data::Status Refusal(const APIError& error) {
    if (error.Message.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    return data::Fail("weather service: ", error.Message);
}

}  // namespace

data::Status DecodeCurrent(std::string_view body, CurrentData& record) {
    auto decoded = ReadRecord(body, record);
    if (!decoded) return data::Fail(decoded.error());
    if (!*decoded) return *decoded;
    return Refusal(record.APIError);
}

data::Status DecodeForecast(std::string_view body, Data& record) {
    auto decoded = ReadRecord(body, record);
    if (!decoded) return data::Fail(decoded.error());
    CalculateTop(record.Daily);
    SortAlerts(record.Alert);
    if (!*decoded) return *decoded;
    return Refusal(record.APIError);
}

void CalculateTop(std::vector<Daily>& days) {
    const std::size_t n = days.size();
    for (std::size_t i = 0; i < n; ++i) {
        Daily& day = days[i];
        day.SunTop = (day.SunRise + day.SunSet) / 2;
        if (day.MoonSet > day.MoonRise) {
            day.MoonTop = (day.MoonRise + day.MoonSet) / 2;
        } else if (n == 1) {
            // No neighbour to take the pass from: the moon that rose today sets tomorrow at
            // about today's setting time.
            day.MoonTop = (day.MoonRise + day.MoonSet + kDay) / 2;
        } else if (i == 0) {
            day.MoonTop = (day.MoonRise + days[1].MoonSet) / 2;
        } else if (i == n - 1) {
            day.MoonTop = (days[i - 1].MoonRise + day.MoonSet) / 2;
        } else {
            // With a moonrise yesterday at 19:00 and a moonset today at 08:00, this pass tops at
            // 01:30, ten and a half hours from a sun top at 12:00. A rise today at 20:00 and a set
            // tomorrow at 22:00 top at 09:00 tomorrow, 21 hours away, so the earlier pass is
            // taken.
            const UTC before = (days[i - 1].MoonRise + day.MoonSet) / 2;
            const UTC after = (day.MoonRise + days[i + 1].MoonSet) / 2;
            day.MoonTop =
                std::abs(before - day.SunTop) < std::abs(after - day.SunTop) ? before : after;
        }
    }
    // Counted in hours from the first midnight, tops of 37, 63 and 63 at the end give a step of
    // 26, and the last becomes 89.
    if (n >= 4 && days[n - 1].MoonTop == days[n - 2].MoonTop)
        days[n - 1].MoonTop += std::abs(days[n - 2].MoonTop - days[n - 3].MoonTop);
}

void SortAlerts(std::vector<Alert>& alerts) {
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const Alert& a, const Alert& b) { return a.Start < b.Start; });
}

std::string Description(const std::vector<Weather>& conditions) {
    std::string text;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i > 0) text += " + ";
        text += conditions[i].Description;
    }
    return text;
}

}  // namespace weather
