/*
 * Checks the placing rules at their edges: new and moved notes held on the page, overlapping
 * notes, pages added once and points just outside a picture. Most positions are compared with a
 * small tolerance, since shares such as 0.1 have no exact float value. The notes are built
 * directly from corners, so the tests of finding and moving don't depend on NewNoteAt.
 */
#include "kestrel/viewer/core/NotePlacing.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrel {
namespace {

// The arrow lies on the frame's first corner, as it does for a new note, so a move should carry
// both along together.
std::shared_ptr<EditNote> NoteFrom(float left, float top, float right, float bottom) {
    auto note = std::make_shared<EditNote>(EditDocument::NewNote());
    note->Frame = {{left, top}, {right, bottom}};
    note->Arrow = {note->Frame.From, note->Frame.From};
    return note;
}

TEST(NotePlacing, ANewNoteStandsAtThePointAndStaysOnThePage) {
    const struct {
        NotePoint at;
        NoteSpan frame;
    } cases[] = {
        {{0.1f, 0.2f}, {{0.1f, 0.2f}, {0.35f, 0.3f}}},
        // Near the right and lower edges it is shifted back onto the page.
        {{0.9f, 0.95f}, {{0.75f, 0.9f}, {1.0f, 1.0f}}},
    };
    // In the second case the left edge is 1 - 0.25 = 0.75 and the top 1 - 0.1 = 0.9, so the frame
    // ends exactly at the page's corner.
    for (const auto& c : cases) {
        const EditNote note = NewNoteAt(c.at);
        EXPECT_EQ(note.Style, "note");
        EXPECT_NEAR(note.Frame.From.X, c.frame.From.X, 1e-6);
        EXPECT_NEAR(note.Frame.From.Y, c.frame.From.Y, 1e-6);
        EXPECT_NEAR(note.Frame.To.X, c.frame.To.X, 1e-6);
        EXPECT_NEAR(note.Frame.To.Y, c.frame.To.Y, 1e-6);
        // A real frame: the note keeps its book.
        EXPECT_FALSE(note.IsEmpty());
    }
}

TEST(NotePlacing, TheTopmostNoteUnderThePointIsFound) {
    EditPage page;
    page.Notes.push_back(NoteFrom(0.1f, 0.1f, 0.5f, 0.5f));
    page.Notes.push_back(NoteFrom(0.4f, 0.4f, 0.8f, 0.8f));
    EXPECT_EQ(NoteAt(page, {0.2f, 0.2f}), std::optional<std::size_t>(0));
    // This point lies in both frames, 0.1 to 0.5 and 0.4 to 0.8; the later note wins.
    EXPECT_EQ(NoteAt(page, {0.45f, 0.45f}), std::optional<std::size_t>(1));
    EXPECT_EQ(NoteAt(page, {0.9f, 0.9f}), std::nullopt);
    DeleteNote(page, 1);
    // With the upper note gone, the same point now finds the one beneath it.
    EXPECT_EQ(NoteAt(page, {0.45f, 0.45f}), std::optional<std::size_t>(0));
    // An index outside the list must leave the remaining note alone.
    DeleteNote(page, 5);
    EXPECT_EQ(page.Notes.size(), 1u);
}

TEST(NotePlacing, AMovedNoteStaysOnThePage) {
    const struct {
        float dx, dy;
        // The frame's first corner after the move. In the second case the right edge at 0.4 leaves
        // 0.6 of room and the lower edge at 0.3 leaves 0.7, so 0.2 becomes 0.8 and 0.9.
        NotePoint from;
    } cases[] = {
        {0.1f, 0.2f, {0.3f, 0.4f}},
        {0.9f, 0.9f, {0.8f, 0.9f}},    // stopped at the right and lower edges
        {-0.5f, -0.5f, {0.0f, 0.0f}},  // at the left and upper edges
    };
    for (const auto& c : cases) {
        auto note = NoteFrom(0.2f, 0.2f, 0.4f, 0.3f);
        MoveNote(*note, c.dx, c.dy);
        EXPECT_NEAR(note->Frame.From.X, c.from.X, 1e-6);
        EXPECT_NEAR(note->Frame.From.Y, c.from.Y, 1e-6);
        // A move stopped at an edge must shift the frame, not squeeze it.
        EXPECT_NEAR(note->Frame.To.X - note->Frame.From.X, 0.2f, 1e-6);
        EXPECT_NEAR(note->Frame.To.Y - note->Frame.From.Y, 0.1f, 1e-6);
        // Exact equality holds because both points start equal and go through the same sum and
        // clamp.
        EXPECT_EQ(note->Arrow.From, note->Frame.From);
    }
}

TEST(NotePlacing, PagesAreFoundOrAddedByTheirNumber) {
    EditDocument book("C:\\a.pdf");
    EXPECT_EQ(FindNotePage(book, 2), nullptr);
    EditPage& two = NotePage(book, 2);
    EXPECT_EQ(two.Number, 2);
    // The addresses are compared: asking again must return the same page, not add a second one
    // with that number.
    EXPECT_EQ(&NotePage(book, 2), &two);
    EXPECT_EQ(book.Pages.size(), 1u);
    // A page without notes leaves the book empty.
    EXPECT_TRUE(book.IsEmpty());
}

TEST(NotePlacing, PointsOfTheViewAsSharesOfThePicture) {
    // A picture of 200 x 100 centred in a view of 400 x 300 stands at 100, 100.
    const NoteArea area = PictureInView(400, 300, 200, 100, true);
    EXPECT_EQ(area, (NoteArea{100, 100, 200, 100}));
    EXPECT_EQ(PictureInView(400, 300, 200, 100, false), (NoteArea{0, 0, 200, 100}));
    // The picture is larger than the view, so halving the difference would give -50 and -25; both
    // are held at 0.
    EXPECT_EQ(PictureInView(100, 50, 200, 100, true), (NoteArea{0, 0, 200, 100}));
    // 50 of 200 pixels across and 25 of 100 down, each a quarter.
    const auto point = NotePointIn(area, 150, 125);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->X, 0.25f, 1e-6);
    EXPECT_NEAR(point->Y, 0.25f, 1e-6);
    // One pixel left of the area, which begins at 100.
    EXPECT_EQ(NotePointIn(area, 99, 125), std::nullopt);
    // The area's rows run from 100 to 199, so 200 is the first one below it.
    EXPECT_EQ(NotePointIn(area, 150, 200), std::nullopt);
    // An area without size is turned away before anything is divided by its width.
    EXPECT_EQ(NotePointIn({}, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace kestrel
