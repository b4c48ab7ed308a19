/*
 * Checks the table's texts, sort orders, row changes and the dialog's Cancel. The sort and row
 * tests read a list back as its IDs in order, which makes each expected result a short row of
 * names. Inserting and deleting are also tried with input that must change nothing, and there the
 * list's size is checked as well as the result.
 */
#include "kestrel/viewer/core/NoteStyleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrel {
namespace {

std::shared_ptr<EditStyle> StyleNamed(const std::string& id) {
    return std::make_shared<EditStyle>(DefaultEditStyle(id));
}

// Reads through each pointer unchecked, so it suits only lists without missing styles.
std::vector<std::string> Ids(const EditStyleList& styles) {
    std::vector<std::string> ids;
    for (const auto& style : styles)
        ids.push_back(style->ID);
    return ids;
}

TEST(NoteStyleTable, CellTexts) {
    EditStyle style = DefaultEditStyle("invoice");
    style.Usage = "bills";
    style.Title.Font.Bold = true;
    // The transparencies 30 and 100 should each appear as the last part of their cell's text.
    style.Title.Transparency = 30;
    style.Text.Transparency = 100;
    style.Text.Font.Italic = style.Text.Font.StrikeOut = true;
    style.LineThickness = 4;
    style.CornerRadius = 12;
    const struct {
        NoteStyleColumn column;
        const char* text;
    } cases[] = {
        {NoteStyleColumn::ID, "invoice"},
        {NoteStyleColumn::Usage, "bills"},
        {NoteStyleColumn::Title, "#14 Segoe UI, Bold, 30%"},
        {NoteStyleColumn::Text, "#10 Segoe UI, Italic, StrikeOut, 100%"},
        {NoteStyleColumn::Border, "4"},
        {NoteStyleColumn::Corner, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteStyleCell(style, c.column), c.text) << static_cast<int>(c.column);
    // A default style sets none of the font flags, and its text has no percentage either.
    EXPECT_EQ(NoteStyleCell(DefaultEditStyle("x"), NoteStyleColumn::Title), "#14 Segoe UI");
}

TEST(NoteStyleTable, SortsByEachColumn) {
    auto make = [](const std::string& id, const std::string& usage, int titlePoints, int line,
                   int corner) {
        auto style = StyleNamed(id);
        style->Usage = usage;
        style->Title.Font.PointSize = titlePoints;
        style->LineThickness = line;
        style->CornerRadius = corner;
        return style;
    };
    // The IDs and usage texts mix upper and lower case and numbers of one and two digits, so plain
    // byte order would give other results. A10 and B1 share title size 9 and thickness 3, which
    // makes them the tie for the stable sort.
    const EditStyleList styles{make("A10", "b", 9, 3, 0), make("a9", "A", 14, 10, 5),
                               make("b", "c2", 20, 0, 50), make("B1", "c10", 9, 3, 1)};
    const struct {
        NoteStyleColumn column;
        bool descending;
        // Natural order reads digits as a number: "a9" comes before "A10" and "c2" before "c10".
        // The thicknesses 0, 3, 3, 10 sort as numbers; as text, 10 would come before 3.
        std::vector<std::string> ids;
    } cases[] = {
        {NoteStyleColumn::ID, false, {"a9", "A10", "b", "B1"}},
        {NoteStyleColumn::ID, true, {"B1", "b", "A10", "a9"}},
        {NoteStyleColumn::Usage, false, {"a9", "A10", "b", "B1"}},
        // By bytes: "#14" and "#20" sort before "#9".
        {NoteStyleColumn::Title, false, {"a9", "b", "A10", "B1"}},
        {NoteStyleColumn::Title, true, {"A10", "B1", "b", "a9"}},  // stable among equals
        {NoteStyleColumn::Border, false, {"b", "A10", "B1", "a9"}},
        {NoteStyleColumn::Corner, true, {"b", "a9", "B1", "A10"}},
    };
    for (const auto& c : cases) {
        // Each case sorts a new copy, since the order of equal styles depends on the order before
        // the sort.
        EditStyleList sorted = styles;
        SortNoteStyles(sorted, c.column, c.descending);
        EXPECT_EQ(Ids(sorted), c.ids) << static_cast<int>(c.column) << " " << c.descending;
    }
}

TEST(NoteStyleTable, InsertAddsOnlyAcceptedStylesWithAnId) {
    EditStyleList styles{StyleNamed("note")};
    // Accepted but without an ID, then with an ID but not accepted, then null: each one alone is
    // enough to refuse the insert.
    EXPECT_EQ(InsertNoteStyle(styles, StyleNamed(""), true), std::nullopt);
    EXPECT_EQ(InsertNoteStyle(styles, StyleNamed("red"), false), std::nullopt);
    EXPECT_EQ(InsertNoteStyle(styles, nullptr, true), std::nullopt);
    EXPECT_EQ(styles.size(), 1u);
    // The result is the new last row, 1, after the one style already there.
    EXPECT_EQ(InsertNoteStyle(styles, StyleNamed("note"), true), 1u);  // a repeated ID too
    EXPECT_EQ(Ids(styles), (std::vector<std::string>{"note", "note"}));
}

TEST(NoteStyleTable, DeleteKeepsTheRowCurrent) {
    EditStyleList styles{StyleNamed("a"), StyleNamed("b"), StyleNamed("c")};
    EXPECT_EQ(DeleteNoteStyleQuestion(*styles[1]), "Delete this EditStyle: b");
    // Row 5 is outside the three rows, so nothing may be removed.
    EXPECT_EQ(DeleteNoteStyle(styles, 5), std::nullopt);
    EXPECT_EQ(styles.size(), 3u);
    // "c" moves up into row 1, so that row stays current.
    EXPECT_EQ(DeleteNoteStyle(styles, 1), 1u);
    EXPECT_EQ(Ids(styles), (std::vector<std::string>{"a", "c"}));
    // Row 1 is now the last, and nothing follows to take its place.
    EXPECT_EQ(DeleteNoteStyle(styles, 1), std::nullopt);
    // Removes the only style left, so no row can be current.
    EXPECT_EQ(DeleteNoteStyle(styles, 0), std::nullopt);
    EXPECT_TRUE(styles.empty());
}

TEST(NoteStyleTable, CancelRestoresEveryField) {
    EditStyle style = DefaultEditStyle("note");
    style.Usage = "before";
    // A copy of the test's own, so the final comparison doesn't rely on the one inside
    // NoteStyleEdit.
    const EditStyle before = style;
    // Must be made before the changes below, because the constructor takes the copy that Cancel
    // puts back.
    NoteStyleEdit edit(style);
    style.ID = "changed";
    style.Usage = "after";
    style.Title.TextColor = 0x123456;
    style.Title.FillColor = 0x654321;
    style.Text.Font.Family = "Arial";
    style.Text.Font.Underline = true;
    style.Text.Transparency = 70;
    style.LineColor = 0xFF00FF;
    style.LineThickness = 9;
    style.CornerRadius = 40;
    edit.Cancel();
    // Compares whole styles, so the ID must be back too, along with the nested fonts and colours.
    EXPECT_EQ(style, before);
}

}  // namespace
}  // namespace kestrel
