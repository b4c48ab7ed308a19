// The M3U reader: directive lines into attribute sets, entries into group lists, the guides a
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

bool IsBlankText(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view TrimM3UText(std::string_view text, std::string_view blanks = " \t") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string UpperDirective(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The attributes of a directive's attribute text; what is left after them becomes the title.
void ReadM3UAttributes(std::string_view text, M3UFields& fields) {
    while (!IsBlankText(text)) {
        std::string_view name;
        std::size_t valueStart = 0;
        const std::size_t quotedEnd = text.starts_with('"') ? text.find("\"=", 1) : text.npos;
        if (quotedEnd != std::string_view::npos) {
            name = text.substr(1, quotedEnd - 1);
            valueStart = quotedEnd + 2;
        } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
            name = TrimM3UText(text.substr(0, equals));
            valueStart = equals + 1;
        } else {
            break;
        }
        const std::string_view part = text.substr(valueStart);
        std::string_view value;
        const std::size_t close = part.starts_with('"') ? part.find('"', 1) : part.npos;
        if (close != std::string_view::npos) {
            value = TrimM3UText(part.substr(1, close - 1));
            text = part.substr(close + 1);
        } else if (const std::size_t blank = part.find(' '); blank != std::string_view::npos) {
            value = TrimM3UText(part.substr(0, blank));
            text = part.substr(blank + 1);
        } else {
            value = part;
            text = {};
        }
        if (!IsBlankText(name)) fields.insert_or_assign(std::string(name), std::string(value));
    }
    fields.insert_or_assign("title", std::string(TrimM3UText(text, " \t,")));
}

std::string FieldOf(const M3UFields& fields, std::string_view key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

}  // namespace

std::optional<M3UFields> MediaPlayList::fields(std::string_view line) {
    if (line.size() < 4 || !StartsWithAnyCase(line, "#EXT")) return std::nullopt;
    M3UFields fields;
    if (data::StringEQ(line, "#EXTM3U")) {
        fields.emplace("_", "EXTM3U");
        return fields;
    }
    std::string_view text;
    if (StartsWithAnyCase(line, "#EXTINF:")) {
        fields.emplace("_", "INF");
        const std::string_view rest = line.substr(8);
        const std::size_t end = rest.find_first_of(" ,");
        fields.emplace("#", rest.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    } else if (StartsWithAnyCase(line, "#EXTVLCOPT:")) {
        fields.emplace("_", "VLCOPT");
        text = line.substr(11);
    } else {
        const std::string_view body = line.substr(4);
        std::size_t end = body.find(' ');
        if (end == std::string_view::npos) end = body.find(':');
        if (end == std::string_view::npos) return fields;
        fields.emplace("_", UpperDirective(body.substr(0, end)));
        text = body.substr(end + 1);
    }
    ReadM3UAttributes(text, fields);
    return fields;
}

void PlayListCatalog::ReadM3U(MediaPlayList& list, std::string_view content) {
    std::optional<M3UFields> current;
    std::map<std::string, MediaPlayList*, std::less<>> groups;
    std::unique_ptr<GuideBatch> guides;
    if (services_.guides && ShowGuide()) guides = services_.guides->Batch();

    const auto add = [&](std::string_view group, std::string_view title, std::string_view by,
                         std::string_view url, std::string_view logo) {
        MediaPlayList* into = &list;
        if (!group.empty()) {
            auto found = groups.find(group);
            if (found == groups.end()) {
                MediaPlayList& made =
                    list.AddList(data::JoinWords({list.Title, "-", std::string(group)}), list.By);
                found = groups.emplace(std::string(group), &made).first;
            }
            into = found->second;
        }
        std::lock_guard lock(lock_);
        into->AddURL(title, by, url, logo, channels_);
    };

    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = data::TrimSpace(content.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (StartsWithAnyCase(line, "#EXTM3U")) {
            if (!guides) continue;
            current = MediaPlayList::fields(line);
            // The addresses are taken as they stand between the commas, blanks and all.
            const std::string addresses = FieldOf(*current, "x-tvg-url");
            for (std::size_t from = 0; from <= addresses.size();) {
                std::size_t comma = addresses.find(',', from);
                if (comma == std::string::npos) comma = addresses.size();
                if (comma > from)
                    guides->Start(std::string_view(addresses).substr(from, comma - from));
                from = comma + 1;
            }
        } else if (StartsWithAnyCase(line, "#EXTINF:")) {
            current = MediaPlayList::fields(line);
        } else if (current && data::IsExternalURL(line)) {
            const std::string group = FieldOf(*current, "group-title");
            add(group.empty() ? group : CountryName(group), FieldOf(*current, "title"),
                FieldOf(*current, "tvg-id"), line, FieldOf(*current, "tvg-logo"));
        }
    }
    if (!guides) return;
    const GuideBatch::Counts counts = guides->Wait();
    data::Log("TV-guide", "total", counts.channels, counts.programmes);
    for (const GuideChannelName& channel : services_.guides->Channels()) {
        if (ChannelEntry(channel.id)) continue;
        const std::string_view id = channel.id;
        const bool countryCode = id.size() > 3 && id[id.size() - 3] == '.';
        add(countryCode ? CountryName(id.substr(id.size() - 2)) : std::string(id), channel.name, id,
            "", "");
    }
}

}  // namespace kestrel::media
