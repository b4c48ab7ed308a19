/*
 * Finds the style templates that apply to a folder, lists them as table rows and publishes them by
 * name. WebStyleRows::Show picks the folder, DiscoverStyles walks from it up to the root, and
 * ResetRows keeps the rows and replaces the shared map. Rows and map point to the same WebStyle
 * objects, which in turn only point to their file records. The map is swapped whole under a lock,
 * so a reader keeps the snapshot it took.
 */
#include "kestrel/common/core/WebStyle.h"

#include <mutex>

#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Template.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

constexpr std::int64_t kRescanMilliseconds = 10000;
constexpr std::uint64_t kMaxStyleSize = std::uint64_t{64} << 20;

bool IsNamedStyle(const data::Dir* dir) {
    return dir && data::StringCompare(dir->ID, "style", true) == 0;
}

data::Dir* StyleSubDir(data::Dir* dir) {
    for (data::Dir* sub : dir->SubDirs())
        if (sub->Exists() && data::PathEqualID(sub->ID, "style")) return sub;
    return nullptr;
}

// Names are keyed in lower case, and a later file replaces an earlier one of the same name in
// `byName`, while the list keeps both.
void Collect(data::Dir* dir, StyleListing& listing) {
    (void)dir->Refresh(kRescanMilliseconds);
    for (data::File* file : dir->Files()) {
        if (!IsStyleFile(*file)) continue;
        data::Log("WebStyleTableModel.ResetRows", file->Title);
        auto style = std::make_shared<WebStyle>();
        style->file = file;
        style->style = data::ReadWholeFileOrEmpty(file->Title, kMaxStyleSize);
        style->fields = data::TemplateFields(style->style);
        listing.styles.push_back(style);
        listing.byName.insert_or_assign(data::AsciiLower(style->Name()), style);
    }
}

std::mutex stylesLock;
// Starts with an empty map, not null, so a reader can use the pointer before the first listing.
std::shared_ptr<const WebStyleMap>& CurrentStyles() {
    static std::shared_ptr<const WebStyleMap> styles = std::make_shared<WebStyleMap>();
    return styles;
}

}  // namespace

void WebStyle::Load() {
    if (file) style = data::ReadWholeFileOrEmpty(file->Title, kMaxStyleSize);
}

// A failed write leaves `changed` set and the file record untouched, so a later Save tries again.
void WebStyle::Save() {
    if (!file || !changed) return;
    if (auto saved = data::SaveFileAtomically(file->Title.View(), style); !saved) {
        data::Log("WebStyle.Save", file->Title, "ERROR", saved.error());
        return;
    }
    file->SetExists(true);
    file->SetSize(static_cast<std::int64_t>(style.size()));
    file->SetModifiedField(data::Now());
    changed = false;
}

std::string WebStyle::Name() const {
    // Drops the leading '@': the file ID "@Letter" gives the name "Letter".
    return file && !file->ID.empty() ? std::string(file->ID.View().substr(1)) : std::string();
}

bool IsStyleFile(const data::File& file) {
    if (!file.Exists() || file.Ext != "html") return false;
    const std::string_view id = file.ID.View();
    // An '@' alone is no style: at least one character must follow it, and that rest must itself
    // be a file ID.
    if (id.size() < 2 || id[0] != '@') return false;
    return data::IsFileID(id.substr(1));
}

bool IsStyleDir(const data::Dir* dir) {
    return dir && dir->ID == "style";
}

data::Dir* NoStyleDir(data::Dir* dir) {
    return IsStyleDir(dir) ? dir->Parent : dir;
}

StyleListing DiscoverStyles(data::Dir* dir) {
    StyleListing listing;
    listing.styles.reserve(100);
    // Nearest first: for a folder b inside a, the order is b, the style subfolder of b, a, the
    // style subfolder of a.
    for (data::Dir* folder = dir; folder; folder = folder->Parent) {
        Collect(folder, listing);
        if (IsNamedStyle(folder)) continue;
        if (data::Dir* styles = StyleSubDir(folder)) Collect(styles, listing);
    }
    return listing;
}

std::shared_ptr<const WebStyleMap> WebStyles() {
    std::lock_guard lock(stylesLock);
    return CurrentStyles();
}

void SetWebStyles(WebStyleMap styles) {
    // Built before locking, so the lock covers just the exchange of the pointer.
    auto replacement = std::make_shared<const WebStyleMap>(std::move(styles));
    std::lock_guard lock(stylesLock);
    CurrentStyles() = std::move(replacement);
}

bool WebStyleRows::Show(data::Dir* current) {
    if (!current) return false;
    // A style folder stands for its parent, so going from one to the other doesn't list again.
    data::Dir* folder = current->ID == "style" && current->Parent ? current->Parent : current;
    if (folder == dir_) return false;
    dir_ = folder;
    return ResetRows();
}

bool WebStyleRows::ResetRows() {
    StyleListing listing = dir_ ? DiscoverStyles(dir_) : StyleListing{};
    // False only when the list was empty and stays empty; a new listing with equal contents still
    // counts as a change.
    const bool changed = !listing.styles.empty() || !styles_.empty();
    if (changed) styles_ = std::move(listing.styles);
    // Published even when the rows didn't change, so the map always belongs to the latest listing.
    SetWebStyles(std::move(listing.byName));
    return changed;
}

std::string WebStyleRows::Value(int row, int column) const {
    const WebStylePtr style = At(row);
    if (!style || !style->file) return {};
    switch (column) {
        case 0:
            return style->file->ID.Str();
        case 1: {
            std::string fields;
            for (const auto& field : style->fields) {
                if (!fields.empty()) fields += ", ";
                fields += field;
            }
            return fields;
        }
        case 2:
            return style->file->Parent ? style->file->Parent->Title.Str() : std::string();
        default:
            return "?";
    }
}

WebStylePtr WebStyleRows::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return styles_[static_cast<std::size_t>(row)];
}

// Compares the addresses of the records, not names or paths; -1 when the file isn't listed.
int WebStyleRows::RowOf(const data::File* file) const {
    for (int row = 0; row < RowCount(); ++row)
        if (styles_[static_cast<std::size_t>(row)]->file == file) return row;
    return -1;
}

WebStylePtr InsertStyle(data::Dir* current, const std::vector<WebStylePtr>& listed,
                        const std::function<void(data::Dir*)>& selectDir, Asker& asker) {
    if (!current) return nullptr;
    bool found = false;
    for (const auto& style : listed)
        if (style->file && NoStyleDir(style->file->Parent) == current) found = true;
    if (!found) {
        // The listing runs upwards, so its last style lies farthest up the tree, and the folder of
        // that one is offered.
        data::Dir* offer = listed.empty() || !listed.back()->file
                               ? NoStyleDir(current)
                               : NoStyleDir(listed.back()->file->Parent);
        // Yes only goes to the offered folder and creates nothing; No carries on and asks for a
        // style name here.
        if (offer && asker.Confirm("There are no styles in this directory!  Go to (" +
                                   offer->Title.Str() + ")")) {
            if (selectDir) selectDir(offer);
            return nullptr;
        }
    }
    const std::string name = asker.Question("Style name", "");
    if (data::IsBlank(name)) return nullptr;
    // The name must come through VarID unchanged, as it becomes part of the file's ID.
    if (data::VarID(name) != name) {
        asker.Note("!Invalid name");
        return nullptr;
    }
    data::Dir* target = IsNamedStyle(current) ? current : current->MakeSubDir("style");
    if (!target) return nullptr;
    auto style = std::make_shared<WebStyle>();
    style->file = target->FileRecord("@" + name, "html");
    if (!style->file->Exists()) {
        // Save does nothing unless `changed` is set; with it set, the new file is written with
        // empty text.
        style->changed = true;
        style->Save();
    } else {
        style->Load();
        style->fields = data::TemplateFields(style->style);
    }
    return style;
}

}  // namespace kestrel
