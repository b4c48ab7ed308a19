/*
 * Checks a number against an inclusive range and builds the text shown when it falls outside. New
 * and Reset refuse a minimum above the maximum before anything is stored. On a failure Validate
 * translates the pattern first and only then fills in the bounds, so the lookup does not depend on
 * the numbers.
 */
#include "gui/core/validators.h"

#include <cmath>
#include <cstdio>

#include "data/Format.h"
#include "gui/core/translation.h"

namespace gui {

data::Error ErrMaxBelowMin() {
    return data::Error("max < min");
}

namespace {

bool whole(double x) {
    // Infinity equals its own floor, so without the finiteness test it would count as whole.
    return std::isfinite(x) && x == std::floor(x);
}

std::string noDecimals(double x) {
    // The largest double prints as 309 digits, so with sign and terminator every finite value
    // fits.
    char text[400];
    std::snprintf(text, sizeof text, "%.f", x);
    return text;
}

// The pattern with its first two verbs ("%.f" or "%s") replaced by the two texts in order; the
// pattern may come from a translation, so it is never handed to printf.
std::string fill(std::string pattern, const std::string& first, const std::string& second) {
    const std::string* texts[] = {&first, &second};
    size_t from = 0;
    for (const std::string* text : texts) {
        size_t at = pattern.find('%', from);
        while (at != std::string::npos && pattern.compare(at, 3, "%.f") != 0 &&
               pattern.compare(at, 2, "%s") != 0)
            at = pattern.find('%', at + 1);
        // A translation with fewer verbs is no error: the texts left over are dropped.
        if (at == std::string::npos) break;
        const size_t length = pattern.compare(at, 2, "%s") == 0 ? 2 : 3;
        pattern.replace(at, length, *text);
        // The search goes on behind the inserted text, so a percent sign in it is never taken for
        // a verb. In "from %.f to %.f" the first verb is at 5; after "1" is put there the search
        // resumes at 6.
        from = at + text->size();
    }
    return pattern;
}

}  // namespace

data::Result<std::shared_ptr<RangeValidator>> RangeValidator::New(double min, double max) {
    if (min > max) return data::Fail(ErrMaxBelowMin());
    return std::shared_ptr<RangeValidator>(new RangeValidator(min, max));
}

data::Status RangeValidator::Reset(double min, double max) {
    if (min > max) return data::Fail(ErrMaxBelowMin());
    min_ = min;
    max_ = max;
    return {};
}

ValidationResult RangeValidator::Validate(const PropertyValue& value) {
    const auto* number = std::any_cast<double>(&value);
    // The cast matches the exact type, so a value holding an int panics as well.
    if (!number) data::Panic("RangeValidator: the value is no number");
    // Not-a-number lies in no range.
    if (min_ <= *number && *number <= max_) return std::nullopt;
    const std::vector<std::string> context{"gui"};
    std::string title = Translate("Number out of allowed range", context);
    std::string message;
    // Both bounds must be whole: 1 and 2.5 are both written with two decimals.
    if (whole(min_) && whole(max_)) {
        message = fill(Translate("Please enter a number from %.f to %.f.", context),
                       noDecimals(min_), noDecimals(max_));
    } else {
        message = fill(Translate("Please enter a number from %s to %s.", context),
                       data::FormatFloatGrouped(min_, 2), data::FormatFloatGrouped(max_, 2));
    }
    return ValidationError(std::move(title), std::move(message));
}

}  // namespace gui
