#pragma once
// What the current folder and file show around the screens: the main window's title, the side
// panes' labels and the look of a comment pane.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The product title, then "-" and the current folder's ID, then "-" and the current file's ID,
// each when there is one.
std::string MainWindowTitle(std::optional<std::string_view> dirID,
                            std::optional<std::string_view> fileID);

struct PaneLabels {
    std::string Bookings;  // "Bookings # <books label>"
    std::string Files;     // "Documents # <label>" in books, else "Files # <label>"
    std::string Dirs;      // "Periods # <company>" in books, else "Directories"
    bool operator==(const PaneLabels&) const = default;
};
// The labels for books with `companyID`, or for a folder outside books (none).
PaneLabels PaneLabelsFor(std::string_view accountLabel, std::optional<std::string_view> companyID);

// A comment pane: "~" when it does not apply (disabled, light yellow, empty), a blank text
// (enabled, light grey, empty), any other text (enabled, white, shown).
struct CommentLook {
    bool Enabled = false;
    std::uint32_t Background = 0;
    std::string Text;
    bool operator==(const CommentLook&) const = default;
};
CommentLook CommentLookFor(std::string_view text);

}  // namespace kestrel
