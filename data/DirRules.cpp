/*
 * Sorts names into hidden, ignored and refused ones and supplies the default disk operations that
 * rule classes may override. The name checks look at the text alone and never touch the disk. The
 * defaults pass moves and deletes on to the file helpers and return their status unchanged, while
 * recycling fails at once. One shared rule set adds the skipping of program files to these
 * defaults.
 */
#include "data/DirRules.h"

#include <algorithm>

#include "data/Dir.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"

namespace data {

namespace {

// Equal to the lower-case `lower` with ASCII letter case ignored; asked for every listed entry,
// so it copies nothing.
bool EqualsAsciiLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only `text` is folded, so `lower` must already be lower-case: 'E' (69) becomes 101,
        // which is 'e'. Bytes outside A to Z must match exactly.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lower[i]) return false;
    }
    return true;
}

class LibraryDirRules : public DirRules {
  public:
    bool Ignored(std::string_view name, bool isDir) const override {
        // Without the length check, size() - 4 would wrap around for a name such as "a.b" and
        // substr would throw.
        if (isDir || name.size() < 4) return false;
        const std::string_view tail = name.substr(name.size() - 4);
        for (const std::string_view ext : {".exe", ".com", ".sys", ".dll", ".pdb", ".bat"}) {
            if (EqualsAsciiLower(tail, ext)) return true;
        }
        return false;
    }
};

}  // namespace

bool IsHiddenEntryName(std::string_view name, bool isDir) {
    if (!name.empty() && name[0] == '.') return true;
    // This catches a hidden part further down a relative path, such as "a\.git".
    if (name.find("\\.") != std::string_view::npos) return true;
    if (isDir)
        return EqualsAsciiLower(name, "$recycle.bin") ||
               EqualsAsciiLower(name, "system volume information");
    return EqualsAsciiLower(name, "thumbs.db") || EqualsAsciiLower(name, "desktop.ini");
}

Status CheckEntryName(std::string_view name) {
    const auto refused = [&](std::string_view why) {
        return Fail("invalid name [", name, "]: ", why);
    };
    // Refusing blank names first also keeps name.back() below from being called on an empty name.
    if (IsBlank(name)) return refused("blank");
    if (name == "." || name == "..") return refused("not a name");
    for (const char c : name) {
        // Where char is signed, bytes of UTF-8 letters are negative and would count as control
        // characters without the cast; the first byte of "É" has to compare as 195.
        if (static_cast<unsigned char>(c) < 32 || c == 127) return refused("control character");
        if (std::string_view("\\/:<>\"|?*").find(c) != std::string_view::npos) {
            return refused(std::string("character ") + c);
        }
    }
    if (name.back() == '.' || name.back() == ' ') return refused("ends in a dot or blank");
    return {};
}

void DirRules::SortDirs(std::vector<Dir*>& dirs) const {
    // The sort is stable, so folders whose IDs compare equal keep the order they came in.
    std::stable_sort(dirs.begin(), dirs.end(), [](const Dir* a, const Dir* b) {
        return StringLT(a->ID.View(), b->ID.View());
    });
}

Status DirRules::MovePath(std::string_view from, std::string_view to) const {
    return MovePlainFile(from, to);
}

Status DirRules::DeletePath(std::string_view path) const {
    return RemovePath(path);
}

Status DirRules::Recycle(std::string_view path, bool) const {
    return Fail("recycle ", path, ": no recycle bin");
}

DirRules& LibraryRules() {
    // Built at the first call and shared by every caller afterwards; the language makes that first
    // construction thread-safe.
    static LibraryDirRules rules;
    return rules;
}

}  // namespace data
