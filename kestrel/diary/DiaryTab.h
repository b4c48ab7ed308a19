#pragma once
// The diary's page of the main window.

#include <functional>

#include "kestrel/common/TabRow.h"

namespace kestrel {

struct AreaContext;
class Diary;
class DiaryScreen;

// The Diary tab over the loaded diary (none: the tab stays empty); `built` is told the screen
// once its page is built.
TabRow DiaryTabRow(const AreaContext& context, Diary* diary,
                   std::function<void(DiaryScreen&)> built);

}  // namespace kestrel
