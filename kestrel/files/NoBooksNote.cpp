#include "kestrel/files/NoBooksNote.h"

#include "data/Dir.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

void NoBooksNote(const data::Dir* dir) {
    AskNote("No account database for this directory\r\n" +
            data::JoinWords({"dir", "=", dir ? dir->Title.Str() : std::string()}));
}

}  // namespace kestrel
