#pragma once
// What the file panes ask of the books: whether there are current books, their new-period dialog
// and new-books wizard, the choice of a colour label and the clean-up of their comments. The
// program fills it from the books; a member left empty answers as a program without books would.

#include <functional>
#include <string>
#include <string_view>

namespace data {
class Dir;
}

namespace kestrel {

struct PaneBooks {
    // Whether there are current books.
    std::function<bool()> hasBooks;
    // The period dialog for a new period of the current books.
    std::function<void()> newPeriod;
    // The new-books wizard for the folder; it makes the books current.
    std::function<void(data::Dir*)> createBooks;
    // The choice among the labels in use, editing `label` in place (a cancel leaves it).
    std::function<void(std::string_view question, std::string& label)> askLabel;
    // Drops the current books' comments of files and folders that no longer exist.
    std::function<void()> cleanupComments;

    bool HasBooks() const { return hasBooks && hasBooks(); }
};

// The program's one link between the panes and the books.
PaneBooks& FilePaneBooks();

// The note of a book-keeping command in a folder without books.
void NoBooksNote(const data::Dir* dir);

}  // namespace kestrel
