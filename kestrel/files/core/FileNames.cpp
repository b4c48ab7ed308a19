/*
 * Answers questions about names by comparing text, walking the levels of a path or searching
 * upwards for a file, and runs the dialogue for a new name. The functions keep no state between
 * calls; AskEntryName works wholly through the Asker it is given.
 */
#include "kestrel/files/core/FileNames.h"

#include "data/Dir.h"
#include "data/DirRules.h"
#include "data/Path.h"
#include "data/TimeHelpers.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool IsVideoFile(std::string_view ext, bool allowAnimatedGIF, bool allowAnimatedPNG) {
    for (const std::string_view video :
         {"mp4", "avi", "mpg", "m4v", "mpeg", "mkv", "ogv", "mov", "wmv", "webm", "avchd", "divx",
          "asf", "3gp", "ts", "mts", "flv", "vob"}) {
        if (ext == video) return true;
    }
    return (ext == "gif" && allowAnimatedGIF) || (ext == "png" && allowAnimatedPNG);
}

std::pair<std::string, std::string> DirDateAndSubject(std::string_view fileName) {
    const data::PathParts parts = data::SplitPath(fileName);
    for (const std::string& level : data::PathLevels(parts.Folder)) {
        // Both separators are tried on one level before the next: "20240301_Trip" splits at the
        // underscore, "2024-03-01 Trip to sea" only at the space.
        for (const std::string_view pattern : {"*_*", "* *"}) {
            const std::optional<data::Strings> fields = data::IsWildcard(level, pattern);
            if (!fields || fields->size() != 2) continue;
            const std::string& date = (*fields)[0];
            if (data::StringIsYMD(date)) {
                // Puts the dashes in: "20240301" becomes "2024-03-01", the form the other branch
                // already has.
                return {date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2),
                        (*fields)[1]};
            }
            if (data::StringIsYYYYMMDD(date)) return {date, (*fields)[1]};
        }
    }
    return {};
}

bool HasAccountDatabase(const data::Dir* dir) {
    return dir && dir->FindFileUp("Accounting", "Bookings.kst");
}

std::string AskEntryName(Asker& asker, std::string_view question, std::string_view defaultAnswer) {
    std::string answer = asker.Question(question, defaultAnswer);
    // An empty answer or the unchanged default ends the loop unchecked; anything else must pass
    // CheckEntryName.
    while (!answer.empty() && answer != defaultAnswer) {
        auto checked = data::CheckEntryName(answer);
        if (checked) return answer;
        asker.Note("!" + checked.error().Message());
        std::string again = asker.Question(question, answer);
        // The refused text is now the suggestion, so getting it back means no correction was made;
        // a changed text goes round again.
        if (again == answer) return {};
        answer = std::move(again);
    }
    return answer;
}

}  // namespace kestrel
