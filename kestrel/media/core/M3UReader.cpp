// The M3U reader: entries into group lists, the guides a
// header names started on their tasks, and the channels of the guides that no entry plays.

#include <algorithm>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/media/core/GuideSource.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {

namespace {

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && data::StringEQ(text.substr(0, prefix.size()), prefix);
}

// A missing field reads as empty, so callers treat both alike.
std::string FieldOf(const M3UFields& fields, std::string_view key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

}  // namespace

void PlayListCatalog::ReadM3U(MediaPlayList& list, std::string_view content) {
    std::optional<M3UFields> current;
    // Lists made in this call by group name, so entries of one group meet in one list even when
    // others stand between them.
    std::map<std::string, MediaPlayList*, std::less<>> groups;
    std::unique_ptr<GuideBatch> guides;
    // Stays null when there is no guide service or the guide is off; the guide steps below depend
    // on it.
    if (services_.guides && ShowGuide()) guides = services_.guides->Batch();

    const auto add = [&](std::string_view group, std::string_view title, std::string_view by,
                         std::string_view url, std::string_view logo) {
        MediaPlayList* into = &list;
        // An entry without a group goes straight into the list being read.
        if (!group.empty()) {
            auto found = groups.find(group);
            if (found == groups.end()) {
                MediaPlayList& made =
                    list.AddList(data::JoinWords({list.Title, "-", std::string(group)}), list.By);
                found = groups.emplace(std::string(group), &made).first;
            }
            into = found->second;
        }
        // AddURL is also handed channels_, which belongs to the catalogue and outlives this call,
        // so the lock is held around it.
        std::lock_guard lock(lock_);
        into->AddURL(title, by, url, logo, channels_);
    };

    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        // Trimming also takes off the "\r" of files with Windows line ends.
        const std::string_view line = data::TrimSpace(content.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (StartsWithAnyCase(line, "#EXTM3U")) {
            // With the guides off, current stays unset, so an address before the first entry line
            // is skipped.
            if (!guides) continue;
            current = MediaPlayList::fields(line);
            // The addresses are taken as they stand between the commas, blanks and all.
            const std::string addresses = FieldOf(*current, "x-tvg-url");
            for (std::size_t from = 0; from <= addresses.size();) {
                std::size_t comma = addresses.find(',', from);
                if (comma == std::string::npos) comma = addresses.size();
                // Empty pieces start no guide. For "a,b" the commas are taken at 1 and 3, which
                // gives "a" and "b", and from becomes 4, past the end.
                if (comma > from)
                    guides->Start(std::string_view(addresses).substr(from, comma - from));
                from = comma + 1;
            }
        } else if (StartsWithAnyCase(line, "#EXTINF:")) {
            current = MediaPlayList::fields(line);
        } else if (current && data::IsExternalURL(line)) {
            // The current entry is not reset, so further addresses below it become entries with
            // the same title and id.
            const std::string group = FieldOf(*current, "group-title");
            add(group.empty() ? group : CountryName(group), FieldOf(*current, "title"),
                FieldOf(*current, "tvg-id"), line, FieldOf(*current, "tvg-logo"));
        }
    }
    if (!guides) return;
    // Waiting only after the last line lets the guides load during the reading, and the file's own
    // channels are already known when the loop below looks for them.
    const GuideBatch::Counts counts = guides->Wait();
    data::Log("TV-guide", "total", counts.channels, counts.programmes);
    for (const GuideChannelName& channel : services_.guides->Channels()) {
        // Skips channels that have an entry, including those an earlier call added from the
        // guides.
        if (ChannelEntry(channel.id)) continue;
        const std::string_view id = channel.id;
        // For "vtm.be" the third character from the end is a dot, so "be" names the country;
        // "extra" has none and becomes its own group.
        const bool countryCode = id.size() > 3 && id[id.size() - 3] == '.';
        add(countryCode ? CountryName(id.substr(id.size() - 2)) : std::string(id), channel.name, id,
            "", "");
    }
}

}  // namespace kestrel::media
