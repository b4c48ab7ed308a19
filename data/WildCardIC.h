#pragma once
// One wildcard pattern matched against many values with letter case ignored: the pattern is
// folded once, and a match collects no fields. It answers as IsWildcardIC does.

#include <string>
#include <string_view>

namespace data {

class WildcardIC {
  public:
    WildcardIC() = default;
    explicit WildcardIC(std::string_view pattern);

    // Whether the value matches the pattern (Unicode simple case folding on both sides).
    bool Matches(std::string_view value) const;

  private:
    std::string folded_;
};

}  // namespace data
