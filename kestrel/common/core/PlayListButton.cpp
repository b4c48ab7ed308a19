#include "kestrel/common/core/PlayListButton.h"

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool Validate(MediaPlayListButton& button) {
    button.Name = data::JoinWords(data::SplitWords(button.Name));
    if (button.Name.empty()) {
        AskNote("Missing Name");
        return false;
    }
    if (button.Name.size() > kMaxPlayListButtonNameLength) {
        AskNote("Invalid Name (max 40 long)");
        return false;
    }
    if (data::IsBlank(button.URL)) {
        AskNote("Missing Path");
        return false;
    }
    if (data::IsExternalURL(button.URL) || data::FileExists(button.URL) ||
        data::DirExists(button.URL))
        return true;
    return AskConfirm("Playlist [" + button.URL + "] not found, Save shortcut anyway");
}

std::string PlayListButtonIcon(std::string_view url) {
    return data::IsExternalURL(url) ? "www" : "script";
}

}  // namespace kestrel
