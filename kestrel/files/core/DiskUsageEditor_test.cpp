/*
 * Drives the editor without a dialog, mostly through tables of cases whose name or step text is
 * printed when a check fails. The filter, stage and type tests follow the editor's state as it
 * changes, while the figures test compares finished texts. Editors get empty disk figures where
 * the disk plays no part.
 */
#include "kestrel/files/core/DiskUsageEditor.h"

#include <gtest/gtest.h>

#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using Filter = DiskUsageEditor::Filter;
constexpr std::int64_t MB = 1024 * 1024;

TEST(DiskUsageEditor, TheFiltersShowTheSettingsChoiceAndWriteTheUsers) {
    // Each row gives the stored texts, the index expected at first, the index then chosen and the
    // texts expected afterwards. In the first row "level 2" shows as index 2, and choosing 4
    // writes "level 4". Where -1 is chosen nothing is written, so those rows show what the
    // constructor alone left in the settings.
    const struct {
        const char* why;
        DiskUsageSettings stored;
        bool hidden;
        Filter filter;
        int shown;
        int chosen;
        DiskUsageSettings written;
    } cases[] = {
        // clang-format off
        {"a level", {"level 2", "all", "% of Size"}, false, Filter::Level, 2, 4,
         {"level 4", "all", "% of Size"}},
        {"a kind", {"all", "files", "% of Size"}, false, Filter::What, 1, 2,
         {"all", "dirs", "% of Size"}},
        {"a hidden kind offered", {"all", "hidden dirs", "% of Size"}, true, Filter::What, 5, 3,
         {"all", "hidden", "% of Size"}},
        {"a base", {"all", "all", "% of Used"}, false, Filter::Procent, 2, 3,
         {"all", "all", "% of Disk"}},
        {"a choice of none keeps the stored", {"level 1", "all", "% of Free"}, false,
         Filter::Level, 1, -1, {"level 1", "all", "% of Free"}},
        // What is shown is applied: the rows never follow a stored choice the dialog does not
        // show.
        {"nothing stored: the first of each", {"", "", ""}, false, Filter::Level, 0, -1,
         {"all", "all", "% of Size"}},
        {"a hidden kind no longer offered", {"all", "hidden dirs", "% of Size"}, false,
         Filter::What, 0, -1, {"all", "all", "% of Size"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        // A copy, because both the constructor and Choose write to the settings they are given.
        DiskUsageSettings settings = c.stored;
        DiskUsageEditor editor(settings, c.hidden, {});
        EXPECT_EQ(editor.Current(c.filter), c.shown) << c.why;
        // The choice is stored even though the answer is false; the checks below read it back.
        EXPECT_FALSE(editor.Choose(c.filter, c.chosen)) << c.why << ": no rows while walking";
        EXPECT_EQ(settings.Level, c.written.Level) << c.why;
        EXPECT_EQ(settings.What, c.written.What) << c.why;
        EXPECT_EQ(settings.Procent, c.written.Procent) << c.why;
    }
}

TEST(DiskUsageEditor, TheEndOfTheWalkListsTheRowsAndTurnsTheButtons) {
    DiskUsageSettings settings;
    DiskUsageEditor editor(settings, true, {});
    // The order of the stages matters: one editor passes through both, and an ended walk cannot be
    // taken back.
    const struct {
        bool walked, types, ok, cancel, choiceLists;
    } stages[] = {{false, false, false, true, false}, {true, true, true, false, true}};
    for (const auto& stage : stages) {
        if (stage.walked) editor.WalkEnded();
        EXPECT_EQ(editor.Walked(), stage.walked);
        EXPECT_EQ(editor.TypesEnabled(), stage.types);
        EXPECT_EQ(editor.OkEnabled(), stage.ok);
        EXPECT_EQ(editor.CancelEnabled(), stage.cancel);
        // The second stage chooses index 1 again and still gets true, since the answer depends on
        // the walk and not on whether the text changed.
        EXPECT_EQ(editor.Choose(Filter::Level, 1), stage.choiceLists);
    }
}

TEST(DiskUsageEditor, FiguresOfTheWalkAndTheDisk) {
    DiskUsageSettings settings;
    // The walk is given as files, bytes, folders and the disk as free, total, available. In the
    // first case 2 of 10 Mb is 20%, and used space is 10 less 4 free, so 6 Mb or 60%. In the
    // second the total is zero, and each share is expected as 0.00%.
    const struct {
        const char* why;
        DirTotal walked;
        DiskFigures disk;
        DiskUsageFigures shown;
    } cases[] = {
        {"a disk that answered",
         {12345, 2 * MB, 3},
         {4 * MB, 10 * MB, 5 * MB},
         {"3", "12 345", "2.00 Mb ( 20.00% )", "5.00 Mb ( 50.00% )", "6.00 Mb ( 60.00% )",
          "10.00 Mb"}},
        {"a disk that did not answer",
         {0, 0, 0},
         {},
         {"0", "0", "0.00 Kb ( 0.00% )", "0.00 Kb ( 0.00% )", "0.00 Kb ( 0.00% )", "0.00 Kb"}},
    };
    for (const auto& c : cases) {
        DiskUsageEditor editor(settings, false, c.disk);
        const DiskUsageFigures figures = editor.Figures(c.walked);
        EXPECT_EQ(figures.Dirs, c.shown.Dirs) << c.why;
        EXPECT_EQ(figures.Files, c.shown.Files) << c.why;
        EXPECT_EQ(figures.Size, c.shown.Size) << c.why;
        EXPECT_EQ(figures.Free, c.shown.Free) << c.why;
        EXPECT_EQ(figures.Used, c.shown.Used) << c.why;
        EXPECT_EQ(figures.Disk, c.shown.Disk) << c.why;
    }
}

TEST(DiskUsageEditor, APickedTypeNarrowsTheRowsAndHidesTheKind) {
    DiskUsageSettings settings;
    DiskUsageEditor editor(settings, false, {});
    // The steps share one editor, so each starts from the type the one before it left. A step
    // either clears or picks; the pick text of a clearing step is not used.
    const struct {
        const char* step;
        bool clear;
        std::string pick;
        bool changed;
        std::string ext;
    } steps[] = {
        {"nothing to clear", true, "", false, ""},
        {"nothing picked", false, "", false, ""},
        {"a type picked", false, "jpg", true, "jpg"},
        {"cleared before the types show again", true, "", true, ""},
        {"another picked", false, "txt", true, "txt"},
    };
    for (const auto& s : steps) {
        const bool changed = s.clear ? editor.ClearType() : editor.PickType(s.pick);
        EXPECT_EQ(changed, s.changed) << s.step;
        EXPECT_EQ(editor.FileExt(), s.ext) << s.step;
        // The kind is offered exactly when no type narrows the rows.
        EXPECT_EQ(editor.WhatShown(), s.ext.empty()) << s.step;
    }
}

}  // namespace
}  // namespace kestrel
