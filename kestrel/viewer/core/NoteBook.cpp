/*
 * Loads, saves and deletes the note book of a viewed file and looks up note styles. The book's
 * file is derived from the viewed file's path each time it is needed. LoadNoteBook hands back a
 * book even when reading failed, but marked unreadable; at close that mark is looked at before
 * emptiness and keeps the file as it is. Other books are saved or deleted by IsEmpty.
 */
#include "kestrel/viewer/core/NoteBook.h"

#include <algorithm>

#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool EditPage::IsEmpty() const {
    if (Landscape || Reverse) return false;
    // Null notes count as empty, and so does a page without notes, as all_of holds for an empty
    // list. Number and Scale play no part: a page with only a scale set is empty.
    return std::ranges::all_of(Notes, [](const auto& note) { return !note || note->IsEmpty(); });
}

bool EditDocument::IsEmpty() const {
    return std::ranges::all_of(Pages, [](const auto& page) { return !page || page->IsEmpty(); });
}

std::string EditDocument::BookPath() const {
    return NoteBookPath(fileName_);
}

EditNote EditDocument::NewNote() {
    EditNote note;
    note.Style = "note";
    return note;
}

std::shared_ptr<EditStyle> EditDocument::GetStyle(const EditStyleList& programStyles,
                                                  std::string_view id) const {
    if (auto style = FindEditStyle(programStyles, id)) return style;
    if (auto style = FindEditStyle(EditStyles, id)) return style;
    return std::make_shared<EditStyle>(DefaultEditStyle(std::string(id)));
}

std::vector<std::string> EditDocument::GetStyleNames(const EditStyleList& programStyles) const {
    std::vector<std::string> names;
    for (const EditStyleList* list : {&programStyles, &EditStyles}) {
        for (const auto& style : *list) {
            if (style && std::ranges::find(names, style->ID) == names.end())
                names.push_back(style->ID);
        }
    }
    // IDs that differ only in case, such as "b" and "B", are both kept; the stable sort leaves the
    // program's ahead of the book's.
    std::ranges::stable_sort(names, data::StringLT);
    return names;
}

void EditDocument::SaveStyle(const std::shared_ptr<EditStyle>& style) {
    PutEditStyle(EditStyles, style);
}

std::string NoteBookPath(std::string_view viewedFile) {
    // Either separator: the program's paths use the backslash.
    const std::size_t nameStart = viewedFile.find_last_of("/\\") + 1;  // npos + 1 == 0
    const std::size_t dot = viewedFile.rfind('.');
    // A dot before the name belongs to a folder: in "C:\a.b\scan" the dot is at 4 and the name
    // starts at 7, so nothing is cut.
    const std::size_t cut =
        dot != std::string_view::npos && dot >= nameStart ? dot : viewedFile.size();
    return std::string(viewedFile.substr(0, cut)) + ".NoteBook";
}

std::unique_ptr<EditDocument> LoadNoteBook(std::string_view viewedFile, Asker& asker) {
    auto book = std::make_unique<EditDocument>(std::string(viewedFile));
    const std::string path = book->BookPath();
    // Only a file found to be missing gives a fresh book here. Any other state goes on to the
    // read, whose failure marks the book so that close won't delete the file.
    if (data::StatPath(path) == data::PathState::Missing) return book;
    auto text = data::LoadJSONText(path, true);
    const data::Status read =
        text ? data::FromJson(*text, *book) : data::Status(data::Fail(text.error()));
    if (!read) {
        book->SetUnreadable();
        asker.Note("!ERROR loading " + path + "\n" + read.error().Text());
    }
    return book;
}

data::Status SaveNoteBook(const EditDocument& book, Asker& asker) {
    const std::string path = book.BookPath();
    data::Status saved = data::SaveJSON(path, book, true);
    if (!saved) asker.Note("!ERROR saving " + path + "\n" + saved.error().Text());
    return saved;
}

data::Status DeleteNoteBook(const EditDocument& book, Asker& asker) {
    const std::string path = book.BookPath();
    data::Status removed = data::RemoveFile(path);
    // What counts is that the file is gone, so a failed removal is a success when the error says
    // not found or a second look finds nothing there.
    if (!removed &&
        (removed.error().IsNotFound() || data::StatPath(path) == data::PathState::Missing)) {
        return {};
    }
    if (!removed) asker.Note("!ERROR delete " + path + "\n" + removed.error().Text());
    return removed;
}

NoteBookClosing NoteBookAtClose(const EditDocument& book) {
    if (book.Unreadable()) return NoteBookClosing::LeftAlone;
    return book.IsEmpty() ? NoteBookClosing::Deleted : NoteBookClosing::Saved;
}

data::Status CloseNoteBook(const EditDocument& book, Asker& asker) {
    switch (NoteBookAtClose(book)) {
        case NoteBookClosing::LeftAlone:
            return {};
        case NoteBookClosing::Saved:
            return SaveNoteBook(book, asker);
        case NoteBookClosing::Deleted:
            return DeleteNoteBook(book, asker);
    }
    return {};
}

}  // namespace kestrel
