#pragma once
// The rules of the disk-usage dialog: the six figures it shows of the walk and the disk, its three
// filters over the settings' choices, the file type picked, and what each stage of the walk allows.
// The dialog shows what the editor gives and hands it the user's choices.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/files/core/DirTotal.h"
#include "kestrel/files/core/FileTotals.h"

namespace kestrel {

struct DiskUsageSettings;

// The texts of the dialog's read-only fields.
struct DiskUsageFigures {
    std::string Dirs, Files, Size;  // of the walk so far
    std::string Free, Used, Disk;   // of the disk
    bool operator==(const DiskUsageFigures&) const = default;
};

class DiskUsageEditor {
  public:
    // The filters of the rows, in the order the dialog shows them.
    enum class Filter { Level, What, Procent };
    static constexpr int kFilters = 3;

    // `settings` holds the filters' choices and outlives the editor; the kinds offered depend on
    // `showHiddenFiles`. A filter whose stored choice is none of those offered takes the first,
    // so that the rows follow what the dialog shows.
    DiskUsageEditor(DiskUsageSettings& settings, bool showHiddenFiles, DiskFigures disk);

    const std::vector<std::string>& Choices(Filter filter) const;
    // The settings' choice.
    int Current(Filter filter) const;
    // The user's choice, written to the settings at once. True when the listed rows change with
    // it, which they do once the walk has ended.
    bool Choose(Filter filter, int index);

    // The walk so far as the fields show it; the disk's figures stay as the disk reported them.
    DiskUsageFigures Figures(const DirTotal& walked) const;

    // The walk has ended: the rows are listed, the types and OK may be pressed, no longer Cancel.
    void WalkEnded() { walked_ = true; }
    bool Walked() const { return walked_; }
    bool TypesEnabled() const { return walked_; }
    bool OkEnabled() const { return walked_; }
    bool CancelEnabled() const { return !walked_; }

    // The file type the rows are narrowed to (empty: none); while one is, the kind is not offered.
    const std::string& FileExt() const { return fileExt_; }
    bool WhatShown() const { return fileExt_.empty(); }
    // Before the types are shown again: the narrowing ends. True when there was one.
    bool ClearType();
    // The type picked in the types dialog; an empty one (nothing picked) changes nothing. True
    // when the rows are narrowed to it.
    bool PickType(std::string ext);

  private:
    std::string& Field(Filter filter) const;

    DiskUsageSettings& settings_;
    std::array<std::vector<std::string>, kFilters> choices_;
    DiskFigures disk_;
    bool walked_ = false;
    std::string fileExt_;
};

}  // namespace kestrel
