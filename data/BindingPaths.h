#pragma once
// The dotted paths of a binding text ("cb1.Checked && db.Address.City"): each is two or more parts
// joined by dots, a part being an ASCII letter followed by letters and digits. Such a path names
// a property of a widget, a path into a binder's data or a member of a named expression.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct DottedPath {
    std::size_t offset = 0;
    std::size_t length = 0;
    friend bool operator==(const DottedPath&, const DottedPath&) = default;
};

// The dotted paths of the text, leftmost first and without overlap, each as long as it goes.
std::vector<DottedPath> FindDottedPaths(std::string_view text);

// The text with a backslash before every dot of its dotted paths, so that the expression
// evaluator (data/Expression.h) takes each path as one variable name.
std::string EscapeDottedPaths(std::string_view text);

}  // namespace data
