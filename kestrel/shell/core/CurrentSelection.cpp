/*
 * Builds the texts and colours that depend on the selected folder, file, books and comment. The
 * functions are pure: each works from its arguments and fixed values alone, so they can be called
 * in any order.
 */
#include "kestrel/shell/core/CurrentSelection.h"

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

std::string MainWindowTitle(std::optional<std::string_view> dirID,
                            std::optional<std::string_view> fileID) {
    std::vector<std::string> words = {kProductTitle};
    if (dirID) {
        words.insert(words.end(), {"-", std::string(*dirID)});
    }
    // A file without a folder isn't shown, so the title never has a file's ID in the folder's
    // place.
    if (fileID && dirID) {
        words.insert(words.end(), {"-", std::string(*fileID)});
    }
    return data::JoinWords(words);
}

PaneLabels PaneLabelsFor(std::string_view accountLabel, std::optional<std::string_view> companyID) {
    const std::string label(accountLabel);
    PaneLabels labels;
    // An empty label leaves no blank at the end: "Bookings #".
    labels.Bookings = data::JoinWords({"Bookings", "#", label});
    if (companyID) {
        labels.Files = data::JoinWords({"Documents", "#", label});
        labels.Dirs = data::JoinWords({"Periods", "#", std::string(*companyID)});
    } else {
        labels.Files = data::JoinWords({"Files", "#", label});
        labels.Dirs = "Directories";
    }
    return labels;
}

CommentLook CommentLookFor(std::string_view text) {
    // Tested before the blank text, as only this exact text disables the pane; "~ " is shown as an
    // ordinary comment.
    if (text == "~") {
        return {false, palette::lyellow, ""};
    }
    if (data::IsBlank(text)) {
        return {true, palette::lgray, ""};
    }
    return {true, palette::white, std::string(text)};
}

}  // namespace kestrel
