#pragma once
// Where the viewer's notes stand on a page and how the "Note" mode places them. A note's frame and
// arrow are kept as shares of the page's width and height (0 to 1 from its top left corner), so a
// note stays on its spot of the page at any scale. Pages are numbered from 1; a picture is page 1.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "kestrel/viewer/core/NoteBook.h"

namespace kestrel {

// The size of a new note, as shares of the page.
inline constexpr float kNewNoteWidth = 0.25f, kNewNoteHeight = 0.1f;
// A press and a release this many pixels apart or closer are one click, not a move.
inline constexpr int kNoteClickSlack = 4;

// The book's page of that number; null when the book has none.
EditPage* FindNotePage(EditDocument& book, std::int64_t number);
const EditPage* FindNotePage(const EditDocument& book, std::int64_t number);
// The book's page of that number, added (at the end) when it has none.
EditPage& NotePage(EditDocument& book, std::int64_t number);

// The index of the topmost note (the last in the list) whose frame holds the point.
std::optional<std::size_t> NoteAt(const EditPage& page, NotePoint at);

// A new note of the style "note" whose frame's top left corner is the point, kept on the page.
EditNote NewNoteAt(NotePoint at);
// The note's frame and arrow moved by the shares given, the frame kept on the page.
void MoveNote(EditNote& note, float dx, float dy);
// Takes the note out of the page; nothing for an index outside the list.
void DeleteNote(EditPage& page, std::size_t index);

// Where a picture of `shown` pixels lies in a view of `view` pixels: centred in it (where it is
// smaller) or at its top left corner.
struct NoteArea {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const NoteArea&) const = default;
};
NoteArea PictureInView(int viewWidth, int viewHeight, int shownWidth, int shownHeight,
                       bool centred);
// The point of the view as shares of the area; none outside it.
std::optional<NotePoint> NotePointIn(const NoteArea& area, int x, int y);

}  // namespace kestrel
