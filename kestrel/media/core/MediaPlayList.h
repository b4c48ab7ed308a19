#pragma once
// The playlist tree: one node type serves as a list (it has entries, or will have once opened)
// and as a playable entry (it has an address). Lists come from a folder of media files, an M3U
// file or a web listing of the downloader; every list loaded stays in the catalog under its
// address for the rest of the run, so each is read or fetched at most once.
//
// A list is filled on the progress dialog's task while the GUI thread waits in the dialog, so the
// tree needs no lock; the catalog's tables are guarded for the few moments they are touched.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Dir.h"
#include "data/File.h"
#include "data/Strings.h"

#include "kestrel/common/core/AreaContext.h"

namespace kestrel {
class KestrelSettings;
}

namespace kestrel::media {

class GuideSource;

// The attributes of one M3U directive line: "_" its kind, "#" an entry's duration text, "title"
// the text left after the attributes, every attribute under its name as written.
using M3UFields = std::map<std::string, std::string, std::less<>>;

struct MediaPlayList;
// The entry that plays a channel, by the channel's identifier.
using ChannelPlayLists = std::map<std::string, const MediaPlayList*, std::less<>>;

struct MediaPlayList {
    std::string ListTitle;  // title and author of the list that holds this node
    std::string ListBy;
    std::int64_t Number = 0;  // 1-based position in that list
    std::string Title;        // for a list its own title
    std::string By;           // author or channel; for M3U entries the guide's channel identifier
    std::string URL;          // an http(s) address or a full path; empty for a guide-only channel
    std::string LogoURL;
    double Duration = 0;  // seconds; 0 when unknown
    bool hasItems = false;
    std::vector<std::unique_ptr<MediaPlayList>> Items;
    data::File* file = nullptr;  // for entries made from the files of a folder; not owned

    bool IsList() const { return hasItems || !Items.empty(); }

    // Appends an entry for a file (title its name without extension, address its full path).
    void AddFile(data::File* entryFile);
    // The same for a path, unless an entry already has that address; gives that entry.
    MediaPlayList& AddPath(std::string_view path);
    // The entry with exactly this address, and its index; null and -1 when none has it.
    std::pair<const MediaPlayList*, std::int64_t> Find(std::string_view url) const;
    // Appends an entry; one with a channel identifier (`by`) becomes that channel's entry.
    MediaPlayList& AddURL(std::string_view title, std::string_view by, std::string_view url,
                          std::string_view logo, ChannelPlayLists& channels);
    // Appends a sub-list, to be filled now or opened later.
    MediaPlayList& AddList(std::string_view title, std::string_view by);
    // The entry after (before) the first entry with exactly this address; null when none.
    const MediaPlayList* Next(std::string_view url) const;
    const MediaPlayList* Prev(std::string_view url) const;
    // The logo address of the first entry with exactly this address that has one; empty when
    // none has.
    std::string LogoOf(std::string_view url) const;

    // The attribute set of a directive line; none when the line is no "#EXT" directive.
    static std::optional<M3UFields> fields(std::string_view line);

  private:
    MediaPlayList& Append(std::unique_ptr<MediaPlayList> entry);
};

// The English name of a country by its ISO code or English name, in any letter case, cut before
// " ("; what the table doesn't know comes back unchanged.
std::string CountryName(std::string_view code);

// The downloader's arguments for listing `address`: the address after the end of the options.
std::vector<std::string> DownloaderArguments(std::string_view address, bool allowCookies);

// Whether a line of the downloader's output is one of its JSON objects: blanks around it aside, it
// begins with "{" and ends with "}". Its other lines ("[download] ...") never reach the reader.
bool IsListingObjectLine(std::string_view line);

// The base-36 name of a guide's cache file (without its ".tvg") for its address.
std::string GuideCacheName(std::string_view address);

// What loading a list needs beyond the disk. Every function may be called from the progress
// task; `underProgress` itself is called from the GUI thread.
struct PlayListServices {
    // Runs the web-video downloader with these arguments and gives its output lines; none when it
    // is missing or fails.
    std::function<data::Strings(const std::vector<std::string>& arguments)> runDownloader;
    // Runs `job` on the progress dialog's task with that title and line and returns when it ends.
    std::function<void(std::string_view title, std::string_view line, std::function<void()> job)>
        underProgress;
    // The guides the M3U reader fetches and reads; null while the program has none.
    GuideSource* guides = nullptr;
    // The settings: the guide switch, the cookie permission, the answers to list questions, the
    // "done" sound.
    KestrelSettings* settings = nullptr;
    // The video site's host word, in the list and channel address tests.
    std::string videoSiteWord = "youtube";
    // The folders the catalog looks up folder lists in.
    data::DirTree* dirs = nullptr;
};

// Every list loaded in this run, by address, and the entry of every channel. Lives as long as
// the program; lists handed out stay valid as long as the catalog.
class PlayListCatalog {
  public:
    // The user is asked and told through the asker and speech of `context`, whose services
    // outlive the catalog.
    PlayListCatalog(const AreaContext& context, PlayListServices services);

    // The cached list of `url`; otherwise a new node with that title and address, which with
    // `load` is filled from its source (web listing, file or folder) and cached, also when
    // nothing could be loaded.
    MediaPlayList* GetPlayList(std::string_view title, std::string_view url, bool load);
    // The list loaded under `url` in this run; null when none was.
    MediaPlayList* Cached(std::string_view url) const;

    // Fills `list` from a web listing (a question in the address is asked first); true when it
    // has entries afterwards.
    bool Download(MediaPlayList& list);
    // Reads an M3U file into `list`; other files add nothing. False when the file doesn't exist.
    bool LoadFile(MediaPlayList& list, data::File* file);
    // Adds the media files of a folder (M3U files read into the same list). False when the folder
    // doesn't exist.
    bool LoadDir(MediaPlayList& list, data::Dir* dir);
    // Reads an M3U file under the progress dialog; gives the list's top-level node count.
    std::size_t LoadM3U8(MediaPlayList& list, data::File* file);
    // Reads M3U text into `list` (on the calling task).
    void ReadM3U(MediaPlayList& list, std::string_view content);

    // The entry of a channel; null when no loaded list plays it.
    const MediaPlayList* ChannelEntry(std::string_view channelID) const;

    const PlayListServices& Services() const { return services_; }
    // The program's services, which the screens that show the catalog use too.
    const AreaContext& Context() const { return context_; }

  private:
    void ReadListing(MediaPlayList& list, const data::Strings& lines);
    std::string AskedAddress(MediaPlayList& list);
    bool ShowGuide() const;

    const AreaContext context_;
    PlayListServices services_;
    mutable std::mutex lock_;  // guards the two tables
    std::map<std::string, std::unique_ptr<MediaPlayList>, std::less<>> playLists_;
    std::vector<std::unique_ptr<MediaPlayList>> loose_;  // the nodes handed out unloaded
    ChannelPlayLists channels_;
};

}  // namespace kestrel::media
