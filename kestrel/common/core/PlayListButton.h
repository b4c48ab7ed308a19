#pragma once
// The rules of the play-list shortcut buttons (the settings' Play.ListButtons): what a button's
// name and address may be, and the icon its row shows.

#include <memory>
#include <string>
#include <string_view>

#include "data/List.h"

#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;

inline constexpr std::size_t kMaxPlayListButtonNameLength = 40;

// Checks and normalises a button: the name's characters other than ASCII letters, digits and '_'
// separate words, joined by single blanks. Refusals are told through the asker: "Missing Name",
// "Invalid Name (max 40 long)", "Missing Path". A web address, an existing file or an existing
// folder is accepted; for any other path the user is asked whether to save the button anyway. On a
// refusal the name may already be normalised: the caller keeps a copy to put back.
bool Validate(MediaPlayListButton& button, Asker& asker);

// Sorts the buttons in place, keeping the order of equal ones: by name in the natural order with
// ASCII letters' case folded (so "news", "Radio 2", "Radio 10"), names equal but for letter case
// by their case, and buttons of one name by address in the natural order. A missing record goes
// last.
void SortPlayListButtons(data::List<std::shared_ptr<MediaPlayListButton>>& buttons);

// The resource icon of a button's row: "www" for a web address, "script" for anything else.
std::string PlayListButtonIcon(std::string_view url);

}  // namespace kestrel
