#pragma once
// Validators of bound properties: the number range of a number edit.

#include <string>

#include "data/Error.h"
#include "gui/core/property.h"

namespace gui {

// "max < min"
data::Error ErrMaxBelowMin();

// Accepts a number (a double, the value of a number edit) from Min to Max, both included.
// Anything outside, not-a-number included, fails with the title "Number out of allowed range"
// and "Please enter a number from 1 to 12." (whole bounds) or, for other bounds, the bounds with
// two decimals in the user's number format ("from 0,50 to 1.000,25"). A value that is no double
// is a programming error.
class RangeValidator : public Validator {
  public:
    // ErrMaxBelowMin when min > max.
    static data::Result<std::shared_ptr<RangeValidator>> New(double min, double max);
    double Min() const { return min_; }
    double Max() const { return max_; }
    // ErrMaxBelowMin when min > max, the bounds kept; else both replaced.
    data::Status Reset(double min, double max);
    ValidationResult Validate(const PropertyValue& value) override;

  private:
    RangeValidator(double min, double max) : min_(min), max_(max) {}
    double min_, max_;
};

}  // namespace gui
