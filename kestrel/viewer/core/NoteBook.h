#pragma once
// The note book of a viewed picture or PDF file: per page whether it is landscape or reversed, a
// scale, and the notes placed on it, with note styles of its own. It lies beside the viewed file,
// named as the file with its extension replaced by ".NoteBook", a compressed data file whose one
// entry "<name>.json" holds the book.
//
// The viewer loads the book when it shows the file and, when it closes the file, writes it back
// when it holds anything and deletes its file when it holds nothing. A book whose file exists but
// could not be read is neither: what the reader missed would be lost, so that file is left as it
// was. Problems reach the user as warnings (AskNote). GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Error.h"
#include "data/Fields.h"
#include "data/List.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;

struct NotePoint {
    float X = 0, Y = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("X", &NotePoint::X), data::Field("Y", &NotePoint::Y)};
    }
    bool operator==(const NotePoint&) const = default;
};

// A line from one point to another: a note's frame (corner to corner) or its arrow.
struct NoteSpan {
    NotePoint From, To;
    static constexpr auto Fields() {
        return std::tuple{data::Field("From", &NoteSpan::From), data::Field("To", &NoteSpan::To)};
    }
    bool operator==(const NoteSpan&) const = default;
    bool IsPoint() const { return From == To; }
};

struct EditNote {
    std::string Title, Text;
    std::string Style;  // the ID of its note style
    NoteSpan Frame, Arrow;

    static constexpr auto Fields() {
        using data::Field;
        using T = EditNote;
        return std::tuple{Field("Title", &T::Title), Field("Text", &T::Text),
                          Field("Style", &T::Style), Field("Frame", &T::Frame),
                          Field("Arrow", &T::Arrow)};
    }
    bool operator==(const EditNote&) const = default;
    // Empty: frame and arrow are single points; title, text and style do not count.
    bool IsEmpty() const { return Frame.IsPoint() && Arrow.IsPoint(); }
};

struct EditPage {
    std::int64_t Number = 0;
    bool Landscape = false, Reverse = false;
    float Scale = 0;
    data::List<std::shared_ptr<EditNote>> Notes;

    static constexpr auto Fields() {
        using data::Field;
        using T = EditPage;
        return std::tuple{Field("Number", &T::Number), Field("Landscape", &T::Landscape),
                          Field("Reverse", &T::Reverse), Field("Scale", &T::Scale),
                          Field("Notes", &T::Notes)};
    }
    // Empty: neither landscape nor reversed, and every note empty.
    bool IsEmpty() const;
};

class EditDocument {
  public:
    EditStyleList EditStyles;
    data::List<std::shared_ptr<EditPage>> Pages;

    static constexpr auto Fields() {
        using data::Field;
        using T = EditDocument;
        return std::tuple{Field("EditStyles", &T::EditStyles), Field("Pages", &T::Pages)};
    }

    EditDocument() = default;
    explicit EditDocument(std::string viewedFile) : fileName_(std::move(viewedFile)) {}

    // The full path of the viewed file the book belongs to.
    const std::string& FileName() const { return fileName_; }
    std::string BookPath() const;
    // Whether the book's file exists but could not be read: it is then never written or deleted.
    bool Unreadable() const { return unreadable_; }
    void SetUnreadable() { unreadable_ = true; }

    // Empty: every page is empty (a book without pages is empty); its styles do not count.
    bool IsEmpty() const;

    // A new empty note in the style "note".
    static EditNote NewNote();

    // The style of that ID: the program's first, else the book's first, else a default style of
    // that ID that no list holds. Never null.
    std::shared_ptr<EditStyle> GetStyle(const EditStyleList& programStyles,
                                        std::string_view id) const;
    // The IDs of the program's and the book's styles, each once, in natural order ignoring case.
    std::vector<std::string> GetStyleNames(const EditStyleList& programStyles) const;
    // Puts a style into the book's own list (PutEditStyle).
    void SaveStyle(const std::shared_ptr<EditStyle>& style);

  private:
    std::string fileName_;
    bool unreadable_ = false;
};

// The note book's path for a viewed file: the path up to the last "." of its file name (the
// whole path when the name has none), then ".NoteBook".
std::string NoteBookPath(std::string_view viewedFile);

// The note book of a viewed file, filled from its file when one exists. A file that can't be read
// gives the warning "!ERROR loading <path>" with the reader's error on the next line (the asker's
// note, as every warning here), and a book, filled as far as reading got, that is marked
// unreadable.
std::unique_ptr<EditDocument> LoadNoteBook(std::string_view viewedFile, Asker& asker);

// Writes the book's file ("!ERROR saving <path>" and the error on failure).
data::Status SaveNoteBook(const EditDocument& book, Asker& asker);
// Removes the book's file; a missing file is no error ("!ERROR delete <path>" and the error).
data::Status DeleteNoteBook(const EditDocument& book, Asker& asker);

// What closing the viewed file does to its note book: nothing for an unreadable book, else saved
// when it holds anything, its file deleted when not.
enum class NoteBookClosing { LeftAlone, Saved, Deleted };
NoteBookClosing NoteBookAtClose(const EditDocument& book);
// Does it; the status is that of the save or delete.
data::Status CloseNoteBook(const EditDocument& book, Asker& asker);

}  // namespace kestrel
