/*
 * Builds playlist trees and keeps the loaded ones by address. GetPlayList looks in the cache, then
 * picks the source from the address: an external URL is downloaded, a file or folder is read from
 * disk, and M3U files from either go through LoadM3U8 to ReadM3U. New nodes enter a list through
 * Append, which numbers them and notes the holding list. The channel table points into these trees
 * without owning anything, so a node it names must stay alive as long as its entry.
 */
#include "kestrel/media/core/MediaPlayList.h"

#include <algorithm>
#include <array>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/shell/core/Countries.h"

namespace kestrel::media {

namespace {

// Both tables are compared exactly, so an extension matches only in lower case and without its
// dot.
constexpr std::array<std::string_view, 12> kPlayListSoundExts = {
    "mp3", "wma", "aac", "ac3", "wav", "ogg", "mid", "midi", "mpa", "m4a", "m4b", "zab"};
constexpr std::array<std::string_view, 10> kPlayListPictureExts = {
    "bmp", "exif", "gif", "jpg", "jpeg", "webp", "png", "jpa", "tiff", "jfif"};

bool IsM3UExt(std::string_view ext) {
    return ext == "m3u" || ext == "m3u8";
}

bool IsPlayListMedia(std::string_view ext) {
    return IsVideoFile(ext, false, false) ||
           std::ranges::find(kPlayListSoundExts, ext) != kPlayListSoundExts.end() ||
           std::ranges::find(kPlayListPictureExts, ext) != kPlayListPictureExts.end();
}

}  // namespace

// The holding list's title and author are copied now, so they must be set before entries are
// added; a later change doesn't reach them. With two entries present the new one gets Number 3.
// Each node has its own heap allocation, so the returned reference survives growth of Items.
MediaPlayList& MediaPlayList::Append(std::unique_ptr<MediaPlayList> entry) {
    entry->ListTitle = Title;
    entry->ListBy = By;
    entry->Number = static_cast<std::int64_t>(Items.size()) + 1;
    Items.push_back(std::move(entry));
    return *Items.back();
}

// A null file is ignored. Unlike AddPath this doesn't look for an entry with the same address, so
// adding a file twice gives two entries.
void MediaPlayList::AddFile(data::File* entryFile) {
    if (!entryFile) return;
    auto entry = std::make_unique<MediaPlayList>();
    entry->Title = entryFile->ID.Str();
    entry->By = By;
    entry->URL = entryFile->Title.Str();
    entry->file = entryFile;
    Append(std::move(entry));
}

MediaPlayList& MediaPlayList::AddPath(std::string_view path) {
    for (const auto& item : Items) {
        // The comparison is exact: two spellings of one path, differing in letter case for
        // instance, become two entries.
        if (item->URL == path) return *item;
    }
    auto entry = std::make_unique<MediaPlayList>();
    entry->Title = data::SplitPath(path).Name;
    entry->By = By;
    entry->URL = path;
    return Append(std::move(entry));
}

std::pair<const MediaPlayList*, std::int64_t> MediaPlayList::Find(std::string_view url) const {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        // The index counts from 0 while Number counts from 1: the third entry gives index 2.
        if (Items[i]->URL == url) return {Items[i].get(), static_cast<std::int64_t>(i)};
    }
    return {nullptr, -1};
}

MediaPlayList& MediaPlayList::AddURL(std::string_view title, std::string_view by,
                                     std::string_view url, std::string_view logo,
                                     ChannelPlayLists& channels) {
    auto entry = std::make_unique<MediaPlayList>();
    entry->Title = title;
    entry->By = by;
    entry->URL = url;
    entry->LogoURL = logo;
    MediaPlayList& added = Append(std::move(entry));
    // The last entry added for a channel wins, across all lists that share this table. The pointer
    // is to the node now owned by Items.
    if (!by.empty()) channels.insert_or_assign(std::string(by), &added);
    return added;
}

MediaPlayList& MediaPlayList::AddList(std::string_view title, std::string_view by) {
    auto entry = std::make_unique<MediaPlayList>();
    entry->Title = title;
    entry->By = by;
    // Without this flag IsList would take the still empty sub-list for a playable entry.
    entry->hasItems = true;
    return Append(std::move(entry));
}

const MediaPlayList* MediaPlayList::Next(std::string_view url) const {
    for (std::size_t i = 0; i < Items.size(); ++i) {
        // For addresses a, b, a, c the answer for a is b, as the search ends at the first match;
        // for c, the last, it is null.
        if (Items[i]->URL == url) return i + 1 < Items.size() ? Items[i + 1].get() : nullptr;
    }
    return nullptr;
}

const MediaPlayList* MediaPlayList::Prev(std::string_view url) const {
    // Starting at 1 keeps the unsigned i - 1 from wrapping; an address found only at index 0 gives
    // null.
    for (std::size_t i = 1; i < Items.size(); ++i) {
        if (Items[i]->URL == url) return Items[i - 1].get();
    }
    return nullptr;
}

std::string MediaPlayList::LogoOf(std::string_view url) const {
    for (const auto& item : Items) {
        // A match without a logo doesn't end the search, since a later entry with the same address
        // may have one.
        if (item->URL == url && !item->LogoURL.empty()) return item->LogoURL;
    }
    return {};
}

std::string CountryName(std::string_view code) {
    for (const Country& country : CountryTable()) {
        if (data::StringEQ(country.Code, code) || data::StringEQ(country.Name, code)) {
            // A name such as "Xland (North)" is cut to "Xland"; without " (" find gives npos and
            // substr keeps the whole name.
            const std::size_t open = country.Name.find(" (");
            return std::string(country.Name.substr(0, open));
        }
    }
    return std::string(code);
}

std::string GuideCacheName(std::string_view address) {
    // The cache file names depend on PlayPosKey: if its result changes, guides already on disk are
    // no longer found and are fetched again.
    return PlayPosKey(address);
}

PlayListCatalog::PlayListCatalog(const AreaContext& context, PlayListServices services)
    : context_(context), services_(std::move(services)) {}

bool PlayListCatalog::ShowGuide() const {
    if (!services_.settings) return false;
    // The switch is read inside Exclusive, the settings' own guard, not under the catalog's lock_.
    return services_.settings->Exclusive([&] { return services_.settings->MediaPlayer.ShowGuide; });
}

MediaPlayList* PlayListCatalog::GetPlayList(std::string_view title, std::string_view url,
                                            bool load) {
    {
        // Held for the lookup only: the mutex isn't recursive and is locked again below, and a
        // slow load would block every other lookup.
        std::lock_guard lock(lock_);
        if (auto found = playLists_.find(url); found != playLists_.end())
            return found->second.get();
    }
    auto list = std::make_unique<MediaPlayList>();
    list->Title = title;
    list->URL = url;
    if (!load) {
        std::lock_guard lock(lock_);
        // Kept only for ownership: Cached doesn't find this node, and a later call for the same
        // address makes a new one.
        return loose_.emplace_back(std::move(list)).get();
    }
    if (data::IsExternalURL(url)) {
        Download(*list);
    } else if (data::FileExists(url)) {
        // A null file or folder makes the loader return false; the result isn't used, and the
        // empty list is cached like any other.
        LoadFile(*list, services_.dirs ? services_.dirs->FindFile(url, false) : nullptr);
    } else if (data::DirExists(url)) {
        LoadDir(*list, services_.dirs ? services_.dirs->ExistingDir(url) : nullptr);
    } else {
        // The list stays empty: the user is told why (a default button's playlist is not
        // shipped, and a button may name a file since moved).
        data::Log("playlist", "not found:", url);
        context_.speech.SpeakAssist("playlist not found");
    }
    std::lock_guard lock(lock_);
    // A load of the same address that finished first wins: the lists handed out stay valid.
    auto [cached, added] = playLists_.try_emplace(std::string(url), std::move(list));
    return cached->second.get();
}

MediaPlayList* PlayListCatalog::Cached(std::string_view url) const {
    std::lock_guard lock(lock_);
    const auto found = playLists_.find(url);
    return found == playLists_.end() ? nullptr : found->second.get();
}

bool PlayListCatalog::LoadFile(MediaPlayList& list, data::File* file) {
    if (!file || !data::FileExists(file->Title.View())) return false;
    if (IsM3UExt(file->Ext.View())) LoadM3U8(list, file);
    // True tells that the file exists, not that entries were added.
    return true;
}

bool PlayListCatalog::LoadDir(MediaPlayList& list, data::Dir* dir) {
    if (!dir || !data::DirExists(dir->Title.View())) return false;
    dir->Refresh(-1);
    for (data::File* file : dir->Files()) {
        if (!file->Exists()) continue;
        const std::string_view ext = file->Ext.View();
        if (IsM3UExt(ext)) {
            // The playlist's entries go straight into the folder's own list, among its media
            // files, not into a sub-list.
            LoadM3U8(list, file);
        } else if (IsPlayListMedia(ext)) {
            list.AddFile(file);
        }
    }
    return true;
}

std::size_t PlayListCatalog::LoadM3U8(MediaPlayList& list, data::File* file) {
    // Captures by reference, which holds because underProgress returns only after the job has
    // ended.
    const auto read = [&] { ReadM3U(list, file->Content()); };
    if (services_.underProgress) {
        services_.underProgress("Play list", "loading " + file->ID.Str(), read);
    } else {
        read();
    }
    // Counts the whole list, not just this file's share: 2 nodes before and 3 added give 5.
    return list.Items.size();
}

const MediaPlayList* PlayListCatalog::ChannelEntry(std::string_view channelID) const {
    std::lock_guard lock(lock_);
    const auto found = channels_.find(channelID);
    return found == channels_.end() ? nullptr : found->second;
}

}  // namespace kestrel::media
