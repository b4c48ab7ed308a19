#include "kestrel/media/PlayedTitleMenu.h"

#include <string>
#include <utility>
#include <vector>

#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/media/core/AlbumCover.h"
#include "kestrel/media/core/PlayedTitle.h"
#include "kestrel/shell/MenuActionEntries.h"

namespace kestrel {

std::shared_ptr<MenuActions> AddPlayedTitleMenu(gui::Menu& about,
                                                std::function<void(std::function<void()>)> start,
                                                data::StopToken stop) {
    auto played = AddSubMenu(about, "Played title", "WWW");
    // Titles arrive from the media player; until it plays, the menu stays empty. A chosen title
    // looks up its album cover and opens the web search for it, both on tasks.
    return DeclareMenuActions(
        *played, std::vector<std::string>(50), false, false,
        [start = std::move(start), stop = std::move(stop)](MenuActions&, const std::string& title,
                                                           bool) {
            media::AboutPlayedTitle(
                title, {.start = start,
                        .lookUp =
                            [](std::string_view artist, std::string_view song,
                               const data::StopToken& token) {
                                return media::GetAlbumCover(media::kCoverServiceBase, artist, song,
                                                            media::kCoverLookupTimeout, token);
                            },
                        .open = [](std::string_view address) { (void)OpenWebsite(address); },
                        .stop = stop});
        });
}

}  // namespace kestrel
