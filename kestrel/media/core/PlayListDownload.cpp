// Web listings: the downloader lists a channel or playlist as one JSON object a line, which become
// the entries of the list; a question in the list's address is asked first and its answer put in.

#include <algorithm>
#include <array>
#include <optional>

#include "data/Diagnostics.h"
#include "data/HTTP.h"
#include "data/Json.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {

namespace {

// One line of the downloader's dump; a key given as null leaves its field alone.
struct DownloaderEntry {
    // Each member is optional so that ReadListing can tell a missing value from a given one; it
    // turns the gaps into empty strings and zeros.
    std::optional<std::string> playlist_title, playlist_uploader, title, uploader, url;
    std::optional<std::int64_t> playlist_index;
    std::optional<double> duration;
    // The names here must match the keys of the dump. The thumbnails key has no row;
    // FirstThumbnail takes it from the raw line instead.
    static constexpr auto Fields() {
        using T = DownloaderEntry;
        return std::tuple{data::Field("playlist_title", &T::playlist_title),
                          data::Field("playlist_uploader", &T::playlist_uploader),
                          data::Field("playlist_index", &T::playlist_index),
                          data::Field("title", &T::title),
                          data::Field("uploader", &T::uploader),
                          data::Field("url", &T::url),
                          data::Field("duration", &T::duration)};
    }
};

// Whether the address holds, after the video site's host word, one of the paths (letter case
// ignored).
bool HoldsAfterSiteWord(std::string_view address, std::string_view siteWord,
                        std::initializer_list<std::string_view> paths) {
    // Only the address and the site word are lowered, so callers must give the paths in lower
    // case: "list=pl" matches "list=PL4", while a path written "list=PL" would match nothing.
    const std::string lower = data::AsciiLower(address);
    const std::size_t word = lower.find(data::AsciiLower(siteWord));
    // An empty site word would be found at position 0 and let any address through to the path
    // search, so it counts as no match.
    if (siteWord.empty() || word == std::string::npos) return false;
    // The search starts behind the first site word, so the same text in front of it doesn't count.
    // The view points into the local lowered copy and must not outlive this call.
    const std::string_view rest = std::string_view(lower).substr(word + siteWord.size());
    return std::ranges::any_of(
        paths, [&](std::string_view path) { return rest.find(path) != std::string_view::npos; });
}

// The first thumbnail's address, as the dump writes it.
std::string FirstThumbnail(std::string_view line) {
    // The match is literal, spaces included, and needs "url" as the first key of the first
    // thumbnail; any other layout gives an empty address.
    constexpr std::string_view kThumbnails = "\"thumbnails\": [{\"url\": \"";
    const std::size_t at = line.find(kThumbnails);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = line.substr(at + kThumbnails.size());
    return std::string(rest.substr(0, rest.find('"')));
}

}  // namespace

std::vector<std::string> DownloaderArguments(std::string_view address, bool allowCookies) {
    // The listing ends at entry 1000, which bounds how many lines ReadListing gets from a long
    // channel.
    std::vector<std::string> arguments = {"--flat-playlist", "--dump-json", "--playlist-end",
                                          "1000"};
    if (allowCookies) {
        arguments.emplace_back("--cookies-from-browser");
        arguments.emplace_back("chrome");
    }
    // The address comes from outside: after the end of the options it can't be read as one.
    arguments.emplace_back("--");
    arguments.emplace_back(address);
    return arguments;
}

// Replaces the part from the first '@' to the second with the user's escaped answer. An empty
// result tells Download to stop; list.URL itself keeps the question.
std::string PlayListCatalog::AskedAddress(MediaPlayList& list) {
    const std::string& address = list.URL;
    const std::size_t first = address.find('@');
    // Without a first '@' the npos is passed on, because npos + 1 would wrap to 0 and search from
    // the start.
    const std::size_t second = first == std::string::npos ? first : address.find('@', first + 1);
    // A single '@', as in a channel handle, is no question, and the address is used as it stands.
    if (second == std::string::npos) return address;
    const std::string question = address.substr(first + 1, second - first - 1);
    std::string previous;
    if (services_.settings) {
        // The stored answer is copied out under Exclusive, and the question is put only after that
        // has returned, so the settings aren't held while the user thinks.
        previous = services_.settings->Exclusive([&] {
            const auto& answers = services_.settings->Play.ListButtonAnswers;
            const auto found = answers.find(question);
            return found == answers.end() ? std::string() : found->second;
        });
    }
    const std::string answer = context_.asker.Question(question, previous);
    // A blank answer leaves before the stored answer and the title are touched.
    if (data::StringIsEmpty(answer)) return {};
    if (services_.settings) {
        services_.settings->Exclusive(
            [&] { services_.settings->Play.ListButtonAnswers[question] = answer; });
    }
    list.Title = data::JoinWords({list.Title, answer});
    // Both '@' signs go with the question. With answer "a b&c", "results?q=@Search for@&sp=1"
    // becomes "results?q=a+b%26c&sp=1".
    return address.substr(0, first) + data::QueryEscape(answer) + address.substr(second + 1);
}

bool PlayListCatalog::Download(MediaPlayList& list) {
    const std::string& address = list.URL;
    // The length check keeps a lone "@" from counting as both the first and the last sign.
    const bool marked = address.size() >= 2 && address.front() == '@' && address.back() == '@';
    // Any other address has nothing to download, so the result only tells whether the list already
    // has entries.
    if (!data::IsExternalURL(address) && !marked) return !list.Items.empty();
    const std::string target = AskedAddress(list);
    if (target.empty()) return false;
    const data::Time start = data::Now();
    context_.speech.SpeakAssist("Getting playlist");
    // Both values are copied out before the download starts; without settings no cookies are used
    // and the sound name stays empty.
    bool allowCookies = false;
    std::string doneSound;
    if (services_.settings) {
        services_.settings->Exclusive([&] {
            allowCookies = services_.settings->MediaPlayer.Allow.Cookies;
            doneSound = services_.settings->Sound.Done;
        });
    }
    const auto fetch = [&] {
        // Only a web address goes to the downloader: an answer or a listing can't make it
        // read a local file or take an option.
        if (!data::IsExternalURL(target) || !services_.runDownloader) return;
        ReadListing(list, services_.runDownloader(DownloaderArguments(target, allowCookies)));
    };
    // The lambda holds references to locals and list.Items is read right afterwards, so
    // underProgress has to finish the work before it returns.
    if (services_.underProgress) {
        services_.underProgress("Play list", "loading " + list.Title, fetch);
    } else {
        fetch();
    }
    context_.speech.SoundAssist(doneSound);
    if (list.Items.empty()) context_.speech.SpeakAssist("playlist is empty");
    data::Took(start, data::Duration{}, "MediaPlayList.Download()");
    return !list.Items.empty();
}

// Looks only at the outer braces, after trimming blanks and a trailing carriage return; whether
// the text between them is valid is left to FromJson.
bool IsListingObjectLine(std::string_view line) {
    line = data::TrimSpace(line);
    return line.starts_with('{') && line.ends_with('}');
}

void PlayListCatalog::ReadListing(MediaPlayList& list, const data::Strings& lines) {
    const std::string_view site = services_.videoSiteWord;
    // A channel's own videos or playlists page also holds "/channel/" in its address, so it is
    // ruled out here; otherwise its entries would be split up like channels.
    const bool channelListing =
        HoldsAfterSiteWord(list.URL, site, {"/feed/channels", "/channel/", "/user/"}) &&
        !HoldsAfterSiteWord(list.URL, site, {"/videos", "/playlists"});
    for (const std::string& raw : lines) {
        if (!IsListingObjectLine(raw)) continue;
        const std::string_view line = data::TrimSpace(raw);
        DownloaderEntry entry;
        if (!data::FromJson(line, entry)) continue;
        auto node = std::make_unique<MediaPlayList>();
        node->LogoURL = FirstThumbnail(line);
        node->ListTitle = entry.playlist_title.value_or("");
        node->ListBy = entry.playlist_uploader.value_or("");
        node->Number = entry.playlist_index.value_or(0);
        node->Title = entry.title.value_or("");
        node->By = entry.uploader.value_or("");
        node->URL = entry.url.value_or("");
        node->Duration = entry.duration.value_or(0);
        // The first line that names the list or its owner wins. This comes before the address
        // check, so even an entry dropped below can name the list.
        if (list.Title.empty()) list.Title = node->ListTitle;
        if (list.By.empty()) list.By = node->ListBy;
        // The listing is the downloader's reading of a remote page: only web addresses are kept.
        if (!data::IsExternalURL(node->URL)) continue;
        // In a channel listing, a titled entry without an uploader is taken for a channel. "Birds"
        // at ".../channel/UC1" gives "videos" and "playlists", each with By "Birds" and its page
        // added to the address.
        if (!node->Title.empty() && node->By.empty() && channelListing) {
            for (const std::string_view page : {"videos", "playlists"}) {
                // These values are matched by position, so they must follow the order in which
                // MediaPlayList declares its fields.
                auto sub = std::make_unique<MediaPlayList>(MediaPlayList{
                    node->ListTitle, node->ListBy, node->Number, std::string(page), node->Title,
                    node->URL + "/" + std::string(page), node->LogoURL, node->Duration, true});
                list.Items.push_back(std::move(sub));
            }
            continue;
        }
        node->hasItems = HoldsAfterSiteWord(
            node->URL, site, {"/playlist", "list=pl", "/feed/channels", "/channel/", "/user/"});
        // A title wholly in brackets, such as "[Private video]", is a placeholder; "[Live] Coast"
        // would stay.
        if (node->Title.starts_with('[') && node->Title.ends_with(']')) continue;
        list.Items.push_back(std::move(node));
    }
}

}  // namespace kestrel::media
