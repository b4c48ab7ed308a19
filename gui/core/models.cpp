/*
 * Turns list-model item values into property values and back. Going out, a visitor copies what the
 * value holds and unwraps the shared pointers; coming back, the property's runtime type is tried
 * against a fixed list of types.
 */
#include "gui/core/models.h"

#include <cstdint>

namespace gui {

namespace {

template <class T>
bool TakeAs(const PropertyValue& value, std::optional<data::Value>& out) {
    // The type must match exactly: a const char* is not taken as a std::string.
    if (value.type() != typeid(T)) return false;
    out = data::Value(std::any_cast<const T&>(value));
    return true;
}

// The fold stops at the first type that matches and leaves the result empty when none does.
template <class... T>
std::optional<data::Value> TakeFirst(const PropertyValue& value) {
    std::optional<data::Value> out;
    (TakeAs<T>(value, out) || ...);
    return out;
}

}  // namespace

PropertyValue PropertyValueOf(const data::Value& value) {
    return value.Visit([]<class T>(const T& v) -> PropertyValue {
        if constexpr (std::same_as<T, std::monostate>) {
            return {};
        } else if constexpr (std::same_as<T, std::shared_ptr<const data::Error>> ||
                             std::same_as<T, std::shared_ptr<const data::Rational>>) {
            return *v;
        } else {
            return v;
        }
    });
}

std::optional<data::Value> ValueOfProperty(const PropertyValue& value) {
    // An empty property is a null value, not a failed conversion.
    if (!value.has_value()) return data::Value();
    if (value.type() == typeid(data::Value)) return std::any_cast<const data::Value&>(value);
    return TakeFirst<std::string, bool, int, long, long long, unsigned, unsigned long,
                     unsigned long long, short, unsigned short, signed char, unsigned char, float,
                     double, data::Time, data::Rational, data::Error>(value);
}

}  // namespace gui
