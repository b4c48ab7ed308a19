/*
 * Finds and adds pages, finds, makes, moves and deletes the notes on them, and turns view pixels
 * into page shares. A click goes through PictureInView for the picture's area, then NotePointIn
 * for the share, which NoteAt or NewNoteAt takes. Positions are shares throughout, so the scale
 * matters only in that first conversion.
 */
#include "kestrel/viewer/core/NotePlacing.h"

#include <algorithm>
#include <utility>

namespace kestrel {
namespace {

float OnPage(float share) {
    return std::clamp(share, 0.0f, 1.0f);
}

// The move that keeps the span's both ends between 0 and 1.
float KeptMove(float from, float to, float by) {
    const float low = std::min(from, to), high = std::max(from, to);
    // A span from 0.2 to 0.4 may move by -0.2 to 0.6, so a wish of 0.9 becomes 0.6. The span must
    // not be longer than 1, or the lower bound would exceed the upper, which std::clamp does not
    // allow.
    return std::clamp(by, -low, 1.0f - high);
}

}  // namespace

const EditPage* FindNotePage(const EditDocument& book, std::int64_t number) {
    for (const auto& page : book.Pages) {
        if (page && page->Number == number) return page.get();
    }
    return nullptr;
}

EditPage* FindNotePage(EditDocument& book, std::int64_t number) {
    // as_const picks the const overload; without it this function would call itself forever. The
    // cast is allowed because the caller's book is not const.
    return const_cast<EditPage*>(FindNotePage(std::as_const(book), number));
}

EditPage& NotePage(EditDocument& book, std::int64_t number) {
    if (EditPage* page = FindNotePage(book, number)) return *page;
    auto page = std::make_shared<EditPage>();
    page->Number = number;
    // The list's share of the page keeps the returned reference valid after the local pointer is
    // gone.
    book.Pages.push_back(page);
    return *page;
}

std::optional<std::size_t> NoteAt(const EditPage& page, NotePoint at) {
    // Runs from the last note to the first; the test comes before the decrement, so an empty list
    // ends at once and the unsigned index is not used after wrapping.
    for (std::size_t i = page.Notes.size(); i-- > 0;) {
        const auto& note = page.Notes[i];
        if (!note) continue;
        const NoteSpan& f = note->Frame;
        // Min and max accept a frame whose corners are stored in either order, and points on the
        // edges count as inside.
        if (at.X >= std::min(f.From.X, f.To.X) && at.X <= std::max(f.From.X, f.To.X) &&
            at.Y >= std::min(f.From.Y, f.To.Y) && at.Y <= std::max(f.From.Y, f.To.Y)) {
            return i;
        }
    }
    return std::nullopt;
}

EditNote NewNoteAt(NotePoint at) {
    EditNote note = EditDocument::NewNote();
    // At 0.9 the left edge falls back to 1 - 0.25 = 0.75, so the full width still fits.
    const float left = std::min(OnPage(at.X), 1.0f - kNewNoteWidth);
    const float top = std::min(OnPage(at.Y), 1.0f - kNewNoteHeight);
    note.Frame = {{left, top}, {left + kNewNoteWidth, top + kNewNoteHeight}};
    // Both ends on the frame's corner: the arrow starts with no length.
    note.Arrow = {note.Frame.From, note.Frame.From};
    return note;
}

void MoveNote(EditNote& note, float dx, float dy) {
    // The limits come from the frame alone and must be worked out before the loop changes its
    // points.
    dx = KeptMove(note.Frame.From.X, note.Frame.To.X, dx);
    dy = KeptMove(note.Frame.From.Y, note.Frame.To.Y, dy);
    for (NoteSpan* span : {&note.Frame, &note.Arrow}) {
        for (NotePoint* point : {&span->From, &span->To}) {
            // An arrow end outside the frame can still reach the page's edge and stops there, so
            // the arrow's shape may change while the frame's size holds.
            point->X = OnPage(point->X + dx);
            point->Y = OnPage(point->Y + dy);
        }
    }
}

void DeleteNote(EditPage& page, std::size_t index) {
    if (index >= page.Notes.size()) return;
    auto& notes = page.Notes.Items();
    // Later notes move down by one, so indexes found earlier no longer fit them.
    notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(index));
}

NoteArea PictureInView(int viewWidth, int viewHeight, int shownWidth, int shownHeight,
                       bool centred) {
    NoteArea area{0, 0, shownWidth, shownHeight};
    if (centred) {
        // A picture wider than the view would get a negative offset; it starts at 0 instead.
        area.left = std::max(0, (viewWidth - shownWidth) / 2);
        area.top = std::max(0, (viewHeight - shownHeight) / 2);
    }
    return area;
}

std::optional<NotePoint> NotePointIn(const NoteArea& area, int x, int y) {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    const int dx = x - area.left, dy = y - area.top;
    // The right and lower bounds are outside: with left 100 and width 200, x 299 is the last
    // column taken.
    if (dx < 0 || dy < 0 || dx >= area.width || dy >= area.height) return std::nullopt;
    return NotePoint{static_cast<float>(dx) / static_cast<float>(area.width),
                     static_cast<float>(dy) / static_cast<float>(area.height)};
}

}  // namespace kestrel
