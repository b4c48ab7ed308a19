/*
 * Applies the rules for play-list shortcut buttons before they are saved and shown. Validate
 * rewrites the name in place and then judges the address, ending at the first refusal; the sort
 * and the icon choice only read the records.
 */
#include "kestrel/common/core/PlayListButton.h"

#include <algorithm>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool Validate(MediaPlayListButton& button, Asker& asker) {
    // Normalised before the checks below, so that a name of punctuation alone counts as missing
    // and the length is that of the stored name.
    button.Name = data::JoinWords(data::SplitWords(button.Name));
    if (button.Name.empty()) {
        asker.Note("Missing Name");
        return false;
    }
    if (button.Name.size() > kMaxPlayListButtonNameLength) {
        asker.Note("Invalid Name (max 40 long)");
        return false;
    }
    if (data::IsBlank(button.URL)) {
        asker.Note("Missing Path");
        return false;
    }
    // Web addresses are accepted by their form alone, without a look at the disk.
    if (data::IsExternalURL(button.URL) || data::FileExists(button.URL) ||
        data::DirExists(button.URL))
        return true;
    return asker.Confirm("Playlist [" + button.URL + "] not found, Save shortcut anyway");
}

std::string PlayListButtonIcon(std::string_view url) {
    return data::IsExternalURL(url) ? "www" : "script";
}

void SortPlayListButtons(data::List<std::shared_ptr<MediaPlayListButton>>& buttons) {
    std::ranges::stable_sort(buttons.Items(), [](const auto& a, const auto& b) {
        // True only when a is present and b missing; two missing records count as equal.
        if (!a || !b) return a && !b;
        // Names that differ only in letter case are told apart by it before the address counts:
        // the order stays a strict weak one, which the sort needs.
        for (const bool ignoreCase : {true, false}) {
            if (const int order = data::StringCompare(a->Name, b->Name, ignoreCase); order != 0)
                return order < 0;
        }
        return data::StringCompare(a->URL, b->URL, true) < 0;
    });
}

}  // namespace kestrel
