/*
 * Orders folders by a configurable list of words and passes the mirror's other requests on to the
 * label store, the type registry, the document operations and the recycler callback. SetPeriods
 * replaces the word list and SortDirs reads it under the same mutex, so the settings can change
 * while another thread sorts.
 */
#include "kestrel/files/core/MirrorRules.h"

#include <algorithm>
#include <unordered_map>

#include "data/Dir.h"
#include "data/Strings.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileOperations.h"

namespace kestrel {

std::vector<std::string> PeriodWords(std::string_view years, std::string_view months,
                                     std::string_view quarters, std::string_view groups) {
    // The blanks keep the last word of one text from joining the first word of the next; an empty
    // text adds no word.
    const std::string joined =
        data::AsciiLower(std::string(years) + " " + std::string(months) + " " +
                         std::string(quarters) + " " + std::string(groups));
    const data::Strings words = data::SplitWords(joined);
    return std::vector<std::string>(words.begin(), words.end());
}

void SortByPeriodWords(std::vector<data::Dir*>& dirs, const std::vector<std::string>& words) {
    std::unordered_map<std::string, int> place;
    // emplace keeps an existing entry, so a word listed twice sorts by its first place.
    for (std::size_t i = 0; i < words.size(); ++i)
        place.emplace(words[i], static_cast<int>(i));
    struct Keyed {
        data::Dir* dir;
        int place;  // -1: no period word
        std::string id;
    };
    // Name and place are worked out once for each folder, not again in every comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(dirs.size());
    for (data::Dir* dir : dirs) {
        std::string id = data::AsciiLower(dir->ID.View());
        const auto found = place.find(id);
        keyed.push_back({dir, found == place.end() ? -1 : found->second, std::move(id)});
    }
    // The sort is stable, so folders that compare equal keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.place >= 0 && b.place >= 0) return a.place < b.place;
        // Here at most one of the two is a period word, and that one goes first.
        if (a.place >= 0 || b.place >= 0) return a.place >= 0;
        return data::StringCompare(a.id, b.id, true) < 0;
    });
    for (std::size_t i = 0; i < dirs.size(); ++i)
        dirs[i] = keyed[i].dir;
}

MirrorRules::MirrorRules(FileDataStore& store, FileTypeRegistry& types)
    : store_(store), types_(types) {}

void MirrorRules::SetPeriods(std::string_view years, std::string_view months,
                             std::string_view quarters, std::string_view groups) {
    // The texts are split before the lock is taken, so a sort waits only for the move.
    std::vector<std::string> words = PeriodWords(years, months, quarters, groups);
    std::lock_guard lock(periodLock_);
    periodWords_ = std::move(words);
}

void MirrorRules::SortDirs(std::vector<data::Dir*>& dirs) const {
    // Held for the whole sort, because the word list is passed by reference and must not be
    // replaced meanwhile.
    std::lock_guard lock(periodLock_);
    SortByPeriodWords(dirs, periodWords_);
}

std::string MirrorRules::Label(std::string_view path) const {
    return store_.Label(path);
}

void MirrorRules::NewExtension(std::string_view extension) const {
    types_.AddScanned(extension);
}

data::Status MirrorRules::MovePath(std::string_view from, std::string_view to) const {
    return MoveDocument(from, to);
}

data::Status MirrorRules::DeletePath(std::string_view path) const {
    return DeleteDocument(path);
}

data::Status MirrorRules::Recycle(std::string_view path, bool isDir) const {
    // Calling an empty std::function throws, so a recycler that was not set is reported as a
    // failed status instead.
    if (!recycler) return data::Fail("recycle ", path, ": no recycle bin");
    return recycler(path, isDir);
}

}  // namespace kestrel
