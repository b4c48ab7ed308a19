/*
 * Finds the pages related to a help topic by their names and leads a dialog from one topic to the
 * next. At each step RunHelpTopics takes a new listing, gets the related pages from
 * ExtraHelpPages, and derives the page to show and the row of buttons. The button pressed becomes
 * the next topic, so the walk's state is just that topic and the current row.
 */
#include "kestrel/common/core/HelpTopics.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/WildCard.h"

namespace kestrel {

namespace {

constexpr std::string_view kPageExtension = ".md";

// The page's ID, or nothing for a file that is no page.
std::optional<std::string> PageID(std::string_view fileName) {
    // A file called just ".md" has no ID and is no page. The test also keeps the subtraction below
    // from wrapping round.
    if (fileName.size() <= kPageExtension.size()) return std::nullopt;
    const std::string_view extension = fileName.substr(fileName.size() - kPageExtension.size());
    // The extension may be in any letter case, while the ID keeps its own: "Mail.MD" gives "Mail".
    if (data::AsciiLower(extension) != kPageExtension) return std::nullopt;
    return std::string(fileName.substr(0, fileName.size() - kPageExtension.size()));
}

bool HasOwnPage(std::string_view topic, const std::vector<std::string>& fileNames) {
    const std::string wanted = data::AsciiLower(std::string(topic) + std::string(kPageExtension));
    return std::ranges::any_of(
        fileNames, [&](const std::string& name) { return data::AsciiLower(name) == wanted; });
}

std::string PagePath(std::string_view helpFolder, std::string_view id) {
    return data::JoinPath(helpFolder, std::string(id) + std::string(kPageExtension));
}

}  // namespace

std::vector<std::string> ExtraHelpPages(std::string_view topic,
                                        const std::vector<std::string>& fileNames) {
    std::vector<std::string> ids;
    for (const std::string& fileName : fileNames) {
        if (auto id = PageID(fileName)) ids.push_back(std::move(*id));
    }
    const std::string topicText(topic);
    std::vector<std::string> extra;
    // Two passes over the IDs put the pages that begin with the topic before those that end with
    // it, whatever their order in the folder.
    for (const std::string& pattern : {topicText + " *", "* " + topicText}) {
        for (const std::string& id : ids) {
            if (data::IsWildcardIC(id, pattern)) extra.push_back(id);
        }
    }
    return extra;
}

void RunHelpTopics(const std::vector<std::string>& topics, std::string_view helpFolder,
                   const HelpListing& listing, const HelpDialog& dialog) {
    if (topics.empty()) return;
    std::string current = topics.front();
    std::vector<std::string> list = topics;
    while (!current.empty() && current != "OK") {
        const std::vector<std::string> fileNames = listing();
        const std::vector<std::string> extra = ExtraHelpPages(current, fileNames);
        std::vector<std::string> buttons;
        std::string page;
        // A topic without extra pages leaves the row as it is, so the user can go on to its
        // neighbours.
        if (extra.empty()) {
            page = PagePath(helpFolder, current);
            buttons = list;
        } else {
            // Must be settled before `current` can change to an extra page below, which would no
            // longer equal the front of the list.
            const bool firstOfList = !list.empty() && current == list.front();
            std::vector<std::string> next;
            if (HasOwnPage(current, fileNames)) {
                next.push_back(current);
            } else {
                current = extra.front();
            }
            page = PagePath(helpFolder, current);
            next.insert(next.end(), extra.begin(), extra.end());
            if (firstOfList) {
                // Starts at 1 because entry 0 is the topic just expanded. Names already in the new
                // row aren't added twice.
                for (size_t i = 1; i < list.size(); ++i) {
                    if (std::ranges::find(next, list[i]) == next.end()) next.push_back(list[i]);
                }
            }
            list = next;
            buttons = next;
        }
        // "OK" goes only into the copy for the dialog; in `list` it would be carried into later
        // rows and pile up.
        buttons.push_back("OK");
        current = dialog("Help: " + current, page, current, buttons);
    }
}

}  // namespace kestrel
