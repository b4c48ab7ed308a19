/*
 * Describes the diary's page as a row of fixed values and two callbacks, one building the screen
 * into its page, the other wording the diary's path afresh on each call.
 */
#include "kestrel/diary/DiaryTab.h"

#include <utility>

#include "data/Strings.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/diary/core/Diary.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

// The callbacks keep a reference to `context` and the bare `diary` pointer, so both must outlive
// the returned row.
TabRow DiaryTabRow(const AreaContext& context, Diary* diary,
                   std::function<void(DiaryScreen&)> built) {
    return {"Diary",
            "notes",
            Box::Tight,
            palette::lcyan,
            [&context, diary, built = std::move(built)](gui::TabPage& page) {
                DiaryScreen& screen = DiaryScreen::BuildInto(page, context, diary);
                if (built) built(screen);
            },
            {},
            {},
            // The diary's file.
            [diary]() -> std::optional<std::string> {
                // A null diary and one with an empty path both give "none" as the last word.
                const bool named = diary && !diary->Path().empty();
                return data::JoinWords({"DIARY", "#", named ? diary->Path() : "none"});
            }};
}

}  // namespace kestrel
