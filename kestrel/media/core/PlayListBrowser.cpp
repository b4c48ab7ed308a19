/*
 * Moves a table between play lists and turns gestures on its current row into hook calls. Select
 * remembers the row, OpenSelected picks browse, goto or play from the stored method, and each of
 * these looks the row up again through Entry. GotoSteps and Load change list_, a raw pointer this
 * class does not own, and report the change through ResetRows. stack_ holds addresses, not
 * pointers, so going back looks the list up in the catalog. Hooks may be left empty, so each is
 * tested before it is called.
 */
#include "kestrel/media/core/PlayListBrowser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "data/Path.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/WebAddress.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel::media {

namespace {

constexpr std::string_view kBrowse = "browse", kGoto = "goto", kPlay = "play";

}  // namespace

// The test is written as !(seconds > 0) so that NaN, which fails that comparison, gets the dash as
// well.
std::string PlayListDurationText(double seconds) {
    // A negative length is no length either.
    if (!(seconds > 0) || !std::isfinite(seconds)) return "-";
    const auto whole = static_cast<long long>(seconds);
    // 90061 seconds are 25 hours, 1 minute and 1 second; the hours wrap at 24, which gives
    // "01:01:01".
    const long long hours = (whole / 3600) % 24, minutes = (whole / 60) % 60, rest = whole % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, rest);
    return text;
}

PlayListBrowser::PlayListBrowser(PlayListCatalog& catalog, const AreaContext& context,
                                 PlayListBrowserHooks hooks)
    : catalog_(catalog),
      settings_(context.settings),
      asker_(context.asker),
      speech_(context.speech),
      hooks_(std::move(hooks)),
      list_(catalog.GetPlayList("", "", false)) {}

int PlayListBrowser::RowCount() const {
    return list_ ? static_cast<int>(list_->Items.size()) : 0;
}

// Checks the row against the list shown now. currentIndex_ is left alone when list_ changes, so
// the gestures pass it through here each time instead of keeping an entry. The pointer belongs to
// the list's Items and dies with that item.
MediaPlayList* PlayListBrowser::Entry(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return list_->Items[static_cast<std::size_t>(row)].get();
}

std::string PlayListBrowser::CellText(int row, PlayListColumn column) const {
    const MediaPlayList* entry = Entry(row);
    if (!entry) return {};
    switch (column) {
        case PlayListColumn::Number:
            return std::to_string(entry->Number);
        case PlayListColumn::Title:
            return entry->Title;
        case PlayListColumn::Duration:
            return PlayListDurationText(entry->Duration);
        case PlayListColumn::By:
            return entry->By;
        case PlayListColumn::URL:
            return entry->URL;
    }
    return {};
}

PlayListCellLook PlayListBrowser::CellLook(int row, PlayListColumn column) const {
    const MediaPlayList* entry = Entry(row);
    if (!entry) return {};
    switch (column) {
        case PlayListColumn::Number:
            return {palette::blue, ""};
        case PlayListColumn::Title:
            // Asked before the address, because a group without address can still be opened and
            // must not turn grey.
            if (entry->IsList()) return {palette::blue, "script"};
            if (entry->URL.empty()) return {palette::gray, ""};
            return {};
        case PlayListColumn::By:
            if (!entry->By.empty() && hooks_.hasProgramGuide && hooks_.hasProgramGuide(entry->By))
                return {std::nullopt, "calendar"};
            return {};
        case PlayListColumn::URL:
            return {palette::gray, ""};
        case PlayListColumn::Duration:
            return {};
    }
    return {};
}

PlayListRowActions PlayListBrowser::RowActions(int row) const {
    const MediaPlayList* entry = Entry(row);
    if (!entry) return {};
    const bool hasAddress = !entry->URL.empty();
    return {.browse = IsWebsiteURL(entry->URL),
            .go = hasAddress || entry->IsList(),
            .play = hasAddress};
}

PlayListRowActions PlayListBrowser::Select(int row) {
    if (!Entry(row)) return {};
    currentIndex_ = row;
    return RowActions(row);
}

void PlayListBrowser::OpenSelected() {
    MediaPlayList* entry = Entry(currentIndex_);
    if (!entry) return;
    if (entry->IsList()) {
        Goto(*entry);
        return;
    }
    if (entry->URL.empty()) {
        std::string sound;
        settings_.Exclusive([&] { sound = settings_.Sound.Announcement; });
        speech_.SoundAssist(sound);
        speech_.SpeakAssist("URL is empty");
        return;
    }
    // A stored value other than "goto" and "play", the empty one too, ends in the browse branch,
    // which then stores "browse".
    const std::string method = Method();
    if (method == kGoto) {
        GotoSelected();
    } else if (method == kPlay) {
        PlaySelected();
    } else {
        BrowseSelected();
    }
}

void PlayListBrowser::BrowseSelected() {
    MediaPlayList* entry = Entry(currentIndex_);
    if (!entry) return;
    SetMethod(kBrowse);
    // Only a web address goes to the browser: the shell would run any other text it is handed.
    if (data::IsExternalURL(entry->URL)) {
        if (hooks_.openWebsite) hooks_.openWebsite(entry->URL);
        return;
    }
    // GotoSteps and not Goto, which would store "goto" over the "browse" set above.
    GotoSteps(*entry);
}

void PlayListBrowser::GotoSelected() {
    if (MediaPlayList* entry = Entry(currentIndex_)) Goto(*entry);
}

void PlayListBrowser::PlaySelected() {
    MediaPlayList* entry = Entry(currentIndex_);
    if (!entry) return;
    SetMethod(kPlay);
    if (data::IsExternalURL(entry->URL)) {
        // An unset hook counts as not played. The web browser is the second choice, and just for
        // an address IsWebsiteURL accepts.
        const bool played = hooks_.playWebStream && hooks_.playWebStream(*entry, list_);
        if (!played && IsWebsiteURL(entry->URL) && hooks_.openWebsite)
            hooks_.openWebsite(entry->URL);
        return;
    }
    if (!entry->URL.empty() && hooks_.fileExists && hooks_.fileExists(entry->URL) &&
        hooks_.playFile) {
        (void)hooks_.playFile(entry->URL, list_);
    }
}

void PlayListBrowser::Goto(MediaPlayList& entry) {
    SetMethod(kGoto);
    GotoSteps(entry);
}

void PlayListBrowser::GotoSteps(MediaPlayList& entry) {
    // Items already in memory are shown as they are. Nothing goes on the stack, so Goback from a
    // group shows the last loaded address.
    if (!entry.Items.empty()) {
        list_ = &entry;
        ResetRows();
        return;
    }
    if (!data::IsExternalURL(entry.URL)) {
        if (!entry.URL.empty() && hooks_.fileExists && hooks_.fileExists(entry.URL) &&
            hooks_.gotoFile) {
            hooks_.gotoFile(entry.URL);
        }
        return;
    }
    if (hooks_.clearDataFile) hooks_.clearDataFile();
    // Load switches the buttons off and on itself, so on that path the screen gets off, off, on,
    // on.
    SetButtons(false);
    if (entry.hasItems) {
        // The entry belongs to the list shown; its texts are taken before that list goes.
        const std::string title = entry.Title, url = entry.URL;
        // With no list the reset empties the table first, and RowCount stays 0 until the catalog
        // returns.
        list_ = nullptr;
        ResetRows();
        Load(title, url);
    } else {
        const bool opened = hooks_.openInViewer && hooks_.openInViewer(entry, list_);
        if (!opened && IsWebsiteURL(entry.URL) && hooks_.openWebsite) hooks_.openWebsite(entry.URL);
    }
    SetButtons(true);
}

void PlayListBrowser::Load(std::string_view title, std::string_view url) {
    SetButtons(false);
    // Pushed before the catalog is asked, so the address is on the stack whatever comes back. The
    // top is therefore the list just loaded, not the one before it.
    stack_.emplace_back(url);
    list_ = catalog_.GetPlayList(title, url, true);
    ResetRows();
    SetButtons(true);
}

void PlayListBrowser::Set(MediaPlayList* list) {
    SetButtons(false);
    list_ = list;
    ResetRows();
    SetButtons(true);
}

void PlayListBrowser::Goback() {
    if (stack_.empty()) return;
    const std::string url = std::move(stack_.back());
    stack_.pop_back();
    if (data::IsBlank(url)) return;
    list_ = catalog_.Cached(url);
    ResetRows();
    // Nothing was switched off here; the call makes the screen ask ShortcutEnabled again, whose
    // answer depends on list_.
    SetButtons(true);
}

void PlayListBrowser::GotoShortcut(std::string_view name, std::string_view url) {
    // A cached list needs no load, so the buttons are not switched off and the name goes unused.
    if (MediaPlayList* cached = catalog_.Cached(url)) {
        list_ = cached;
        stack_.emplace_back(url);
        ResetRows();
    } else {
        if (hooks_.clearDataFile) hooks_.clearDataFile();
        list_ = nullptr;
        SetButtons(false);
        ResetRows();
        Load(name, url);
    }
    SetButtons(true);
}

bool PlayListBrowser::ShortcutEnabled(std::string_view buttonURL, bool enabled) const {
    return enabled && (!list_ || buttonURL != list_->URL);
}

void PlayListBrowser::EditSelected() {
    MediaPlayList* entry = Entry(currentIndex_);
    if (!entry || !hooks_.runEntryDialog || !hooks_.runEntryDialog(*entry)) return;
    SpreadListValues(*entry);
}

void PlayListBrowser::Insert() {
    if (!list_ || !hooks_.runEntryDialog) return;
    auto entry = std::make_unique<MediaPlayList>();
    entry->ListTitle = list_->Title;
    entry->ListBy = list_->By;
    entry->Number = static_cast<std::int64_t>(list_->Items.size()) + 1;
    // On Cancel the entry is still owned by this function, so it is freed and the list stays
    // untouched.
    if (!hooks_.runEntryDialog(*entry)) return;
    SpreadListValues(*entry);
    list_->Items.push_back(std::move(entry));
    const int row = RowCount() - 1;
    if (hooks_.rowInserted) hooks_.rowInserted(row);
    currentIndex_ = row;
    if (hooks_.setCurrentRow) hooks_.setCurrentRow(row);
}

void PlayListBrowser::DeleteSelected() {
    const int row = currentIndex_;
    const MediaPlayList* entry = Entry(row);
    if (!entry) return;
    if (!asker_.Confirm("Delete this item " + std::to_string(entry->Number) + "# " + entry->Title))
        return;
    // This frees what entry points to, so the question above had to be built first.
    list_->Items.erase(list_->Items.begin() + row);
    if (hooks_.rowRemoved) hooks_.rowRemoved(row);
    // The next entry moves up into the same row, except at the end: deleting row 2 of 3 gives 1.
    // Deleting the only row gives -1, and then no current row is set.
    currentIndex_ = std::min(row, RowCount() - 1);
    if (hooks_.setCurrentRow && currentIndex_ >= 0) hooks_.setCurrentRow(currentIndex_);
}

void PlayListBrowser::SpreadListValues(const MediaPlayList& from) {
    // Copies, because from may be one of the items the loop writes to.
    const std::string title = from.ListTitle, by = from.ListBy;
    list_->Title = title;
    list_->By = by;
    for (const auto& item : list_->Items) {
        item->ListTitle = title;
        item->ListBy = by;
    }
}

void PlayListBrowser::SetButtons(bool enabled) {
    if (hooks_.setButtonsEnabled) hooks_.setButtonsEnabled(enabled);
}

void PlayListBrowser::ResetRows() {
    if (hooks_.resetRows) hooks_.resetRows();
}

void PlayListBrowser::SetMethod(std::string_view method) {
    settings_.Exclusive([&] { settings_.Play.Method = method; });
}

std::string PlayListBrowser::Method() const {
    return settings_.Exclusive([&] { return settings_.Play.Method; });
}

}  // namespace kestrel::media
