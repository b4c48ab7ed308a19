/*
 * Tells the user that a directory has no account database; a null directory shows an empty title.
 */
#include "kestrel/files/NoBooksNote.h"

#include "data/Dir.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

void NoBooksNote(Asker& asker, const data::Dir* dir) {
    asker.Note("No account database for this directory\r\n" +
               data::JoinWords({"dir", "=", dir ? dir->Title.Str() : std::string()}));
}

}  // namespace kestrel
