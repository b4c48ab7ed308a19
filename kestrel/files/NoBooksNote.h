#pragma once
// The note of a book-keeping command of the panes in a folder without books.

namespace data {
class Dir;
}

namespace kestrel {

class Asker;

void NoBooksNote(Asker& asker, const data::Dir* dir);

}  // namespace kestrel
