#pragma once
// The rules of the play-list shortcut buttons (the settings' Play.ListButtons): what a button's
// name and address may be, and the icon its row shows.

#include <string>
#include <string_view>

#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

inline constexpr std::size_t kMaxPlayListButtonNameLength = 40;

// Checks and normalises a button: the name's characters other than ASCII letters, digits and '_'
// separate words, joined by single blanks. Refusals are told with AskNote: "Missing Name",
// "Invalid Name (max 40 long)", "Missing Path". A web address, an existing file or an existing
// folder is accepted; for any other path the user is asked whether to save the button anyway. On a
// refusal the name may already be normalised: the caller keeps a copy to put back.
bool Validate(MediaPlayListButton& button);

// The resource icon of a button's row: "www" for a web address, "script" for anything else.
std::string PlayListButtonIcon(std::string_view url);

}  // namespace kestrel
