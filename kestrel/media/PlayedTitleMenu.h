#pragma once
// The media's entry of the main window's About menu: "Played title", the titles the player
// reported, each of which looks up its album cover and opens the web search for it. GUI thread.

#include <functional>
#include <memory>

#include "data/StoppableThread.h"
#include "gui/core/menu.h"
#include "kestrel/shell/core/MenuActions.h"

namespace kestrel {

// Appends the sub-menu to `about`, empty until the player reports titles (through the returned
// actions). The lookups run on tasks of `start` and end early once `stop` is requested.
std::shared_ptr<MenuActions> AddPlayedTitleMenu(gui::Menu& about,
                                                std::function<void(std::function<void()>)> start,
                                                data::StopToken stop);

}  // namespace kestrel
