/*
 * Checks how a style is split into looks, where a working style is found and what keeping it does
 * to the two lists. The lookup and keeping tests compare shared pointers rather than contents,
 * because it matters which object is handed out or stored. Line colours serve as marks that tell
 * apart styles of the same name.
 */
#include "kestrel/viewer/core/NoteLooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// Gives a default style a line colour of its own, so that a test can tell which of two styles with
// one ID it was given.
std::shared_ptr<EditStyle> NoteLooksStyle(const std::string& id, Color lineColor) {
    auto style = std::make_shared<EditStyle>(DefaultEditStyle(id));
    style->LineColor = lineColor;
    return style;
}

TEST(NoteLooks, ThePreviewsShowTitleBodyAndFrame) {
    EditStyle style = DefaultEditStyle("memo");
    // Each colour set below differs from the others, so a look that took its text or fill from the
    // wrong part would fail its comparison.
    style.Title.Font.Bold = true;
    style.Title.TextColor = 0x0000FF;
    style.Title.FillColor = 0x00FF00;
    style.Text.Font.Italic = true;
    style.Text.TextColor = 0x112233;
    style.Text.FillColor = 0x445566;
    style.LineColor = 0x778899;
    const NoteStylePreview preview = PreviewOf(style);
    const struct {
        const char* label;
        NoteLook look, expected;
    } cases[] = {
        {"Title", preview.title, {style.Title.Font, 0x0000FF, 0x00FF00}},
        {"body", preview.body, {style.Text.Font, 0x112233, 0x445566}},
        // The frame keeps the window's font and stands on the body's background.
        {"frame", preview.frame, {std::nullopt, 0x778899, 0x445566}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.look, c.expected) << c.label;
    // The title's look has a font, so the optional can be read here; the frame's has none.
    EXPECT_TRUE(preview.title.font->Bold);
    // The test changed only the boldness, so the size is still the default style's 14.
    EXPECT_EQ(preview.title.font->PointSize, 14);
}

TEST(NoteLooks, TheTableCellsShowTheirPartOfTheStyle) {
    EditStyle style = DefaultEditStyle("memo");
    style.LineColor = 0x0000C8;
    const NoteStylePreview preview = PreviewOf(style);
    const struct {
        NoteStyleColumn column;
        std::optional<NoteLook> look;
    } cases[] = {
        {NoteStyleColumn::ID, std::nullopt},      {NoteStyleColumn::Usage, std::nullopt},
        {NoteStyleColumn::Title, preview.title},  {NoteStyleColumn::Text, preview.body},
        {NoteStyleColumn::Border, preview.frame}, {NoteStyleColumn::Corner, preview.frame},
    };
    // Compares optionals, so a column without a look must give none and not merely an empty look.
    for (const auto& c : cases)
        EXPECT_EQ(NoteStyleCellLook(style, c.column), c.look) << static_cast<int>(c.column);
    // Light grey under the title, white under the body and the frame's numbers.
    EXPECT_EQ(preview.title.fill, 0xB4B4B4u);
    // The frame has no fill of its own and takes the body's, hence white here.
    EXPECT_EQ(preview.frame.fill, 0xFFFFFFu);
}

TEST(NoteLooks, TheWorkingStyleComesFromTheProgramThenTheBookThenADefault) {
    EditDocument book("C:\\docs\\scan.pdf");
    // "note" stands in both lists with different line colours, 1 in the program's and 3 in the
    // book's, so the colour found shows which list was asked first.
    EditStyleList program{NoteLooksStyle("note", 1), NoteLooksStyle("invoice", 2)};
    book.EditStyles = EditStyleList{NoteLooksStyle("note", 3), NoteLooksStyle("own", 4)};
    NoteStyleChoice choice(book, program, "note");
    // The constructor already looks the name up, so a working style exists before the first
    // Choose.
    EXPECT_EQ(choice.Working(), program[0]);
    const struct {
        const char* name;
        Color lineColor;
        // False where the style must be a newly made one that neither list holds.
        bool listed;
    } cases[] = {{"note", 1, true}, {"own", 4, true}, {"invoice", 2, true}, {"new", 200, false}};
    // One choice object goes through the names in turn, so each call must replace what the call
    // before it left.
    for (const auto& c : cases) {
        choice.Choose(c.name);
        // Stops the test on null, as the lines below read through the pointer.
        ASSERT_NE(choice.Working(), nullptr) << c.name;
        EXPECT_EQ(choice.Working()->ID, c.name);
        EXPECT_EQ(choice.Working()->LineColor, c.lineColor) << c.name;
        // Compares by pointer: a copy of a listed style would count as not listed, though its
        // fields are equal.
        const bool listed = choice.Working() == program[0] || choice.Working() == program[1] ||
                            choice.Working() == book.EditStyles[0] ||
                            choice.Working() == book.EditStyles[1];
        EXPECT_EQ(listed, c.listed) << c.name;
    }
    // A name in both lists is offered once.
    EXPECT_EQ(choice.Names(), (std::vector<std::string>{"invoice", "note", "own"}));
}

TEST(NoteLooks, OkKeepsTheWorkingStyleInTheBookAndTheProgram) {
    // The program's list is shared by the three blocks below and grows in the second, while each
    // block starts with a new book.
    EditStyleList program{NoteLooksStyle("note", 1)};
    const std::shared_ptr<EditStyle> programNote = program[0];
    // An unchanged style of the program joins the book and leaves the program's list as it was.
    {
        EditDocument book("a.jpg");
        KeepNoteStyle(book, program, programNote);
        ASSERT_EQ(book.EditStyles.size(), 1u);
        // The book must hold the program's own object, not a copy.
        EXPECT_EQ(book.EditStyles[0], programNote);
        EXPECT_EQ(program.size(), 1u);
        // Twice changes nothing.
        KeepNoteStyle(book, program, programNote);
        EXPECT_EQ(book.EditStyles.size(), 1u);
    }
    // A style no list knew joins both.
    {
        EditDocument book("a.jpg");
        auto fresh = std::make_shared<EditStyle>(DefaultEditStyle("fresh"));
        KeepNoteStyle(book, program, fresh);
        EXPECT_EQ(book.EditStyles.size(), 1u);
        // The "note" from the start and now "fresh", which is added at the end.
        ASSERT_EQ(program.size(), 2u);
        EXPECT_EQ(program[1], fresh);
    }
    // The book's equal copy gives way to the working style.
    {
        EditDocument book("a.jpg");
        // Equal in every field but a separate object, so only the pointer comparison below can
        // show that it was replaced.
        book.EditStyles = EditStyleList{std::make_shared<EditStyle>(*programNote)};
        KeepNoteStyle(book, program, programNote);
        ASSERT_EQ(book.EditStyles.size(), 1u);
        EXPECT_EQ(book.EditStyles[0], programNote);
        // Still the two styles left by the block before: the working style was already in the
        // program's list.
        EXPECT_EQ(program.size(), 2u);
    }
}

}  // namespace
}  // namespace kestrel
