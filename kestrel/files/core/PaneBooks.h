#pragma once
// What the file panes ask of the books: whether there are current books, their new-period dialog
// and new-books wizard, the choice of a colour label and the clean-up of their comments. The
// program implements it over its books and hands it to the panes it builds.

#include <string>
#include <string_view>

namespace data {
class Dir;
}

namespace kestrel {

class PaneBooks {
  public:
    virtual ~PaneBooks() = default;

    // Whether there are current books.
    virtual bool HasBooks() const = 0;
    // The period dialog for a new period of the current books.
    virtual void NewPeriod() = 0;
    // The new-books wizard for the folder; it makes the books current.
    virtual void CreateBooks(data::Dir* dir) = 0;
    // The choice among the labels in use, editing `label` in place (a cancel leaves it).
    virtual void AskLabel(std::string_view question, std::string& label) = 0;
    // Drops the current books' comments of files and folders that no longer exist.
    virtual void CleanupComments() = 0;
};

}  // namespace kestrel
