/*
 * Keeps the state behind the disk-usage dialog: three filter choices stored as text in the
 * caller's settings, the picked file type and whether the walk has ended. The constructor first
 * brings each stored text in line with the offered lists; after that Current turns text into an
 * index and Choose turns an index into text.
 */
#include "kestrel/files/core/DiskUsageEditor.h"

#include <algorithm>
#include <utility>

#include "data/Format.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

DiskUsageEditor::DiskUsageEditor(DiskUsageSettings& settings, bool showHiddenFiles,
                                 DiskFigures disk)
    : settings_(settings),
      choices_{DiskUsageShowLevel(), DiskUsageShowWhat(showHiddenFiles), DiskUsageShowProcent()},
      disk_(disk) {
    for (int i = 0; i < kFilters; ++i) {
        const auto filter = static_cast<Filter>(i);
        const std::vector<std::string>& choices = Choices(filter);
        std::string& chosen = Field(filter);
        if (std::find(choices.begin(), choices.end(), chosen) == choices.end())
            chosen = choices.front();
    }
}

// Const, yet it hands out a writable text: the settings are held by reference and are not part of
// the editor's own state.
std::string& DiskUsageEditor::Field(Filter filter) const {
    switch (filter) {
        case Filter::Level:
            return settings_.Level;
        case Filter::What:
            return settings_.What;
        case Filter::Procent:
            break;
    }
    return settings_.Procent;
}

const std::vector<std::string>& DiskUsageEditor::Choices(Filter filter) const {
    // The filter's value is the index, so the lists in the constructor must stand in the order of
    // the enum.
    return choices_[static_cast<std::size_t>(filter)];
}

int DiskUsageEditor::Current(Filter filter) const {
    const std::vector<std::string>& choices = Choices(filter);
    const std::string& chosen = Field(filter);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == chosen) return static_cast<int>(i);
    // Reached only if the settings were given another text after the constructor had matched them.
    return 0;
}

bool DiskUsageEditor::Choose(Filter filter, int index) {
    const std::vector<std::string>& choices = Choices(filter);
    // An index outside the list, such as -1 for no selection, leaves the setting as it is.
    if (index >= 0 && index < static_cast<int>(choices.size())) Field(filter) = choices[index];
    return walked_;
}

DiskUsageFigures DiskUsageEditor::Figures(const DirTotal& walked) const {
    // Free space comes from Available but used space from Free, so the two need not add up to the
    // disk: with 5 available, 4 free and 10 in total, the fields show 5 and 6.
    return {GroupedCount(walked.Dirs),
            GroupedCount(walked.Files),
            SizeWithShare(walked.Size, disk_.Total),
            SizeWithShare(disk_.Available, disk_.Total),
            SizeWithShare(disk_.Total - disk_.Free, disk_.Total),
            data::MemSizeString(disk_.Total)};
}

bool DiskUsageEditor::ClearType() {
    if (fileExt_.empty()) return false;
    fileExt_.clear();
    return true;
}

bool DiskUsageEditor::PickType(std::string ext) {
    if (ext.empty()) return false;
    fileExt_ = std::move(ext);
    return true;
}

}  // namespace kestrel
