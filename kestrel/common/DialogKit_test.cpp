#include "kestrel/common/DialogKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

TEST(EditText, LinesEndInCarriageReturnAndLineFeedInTheEditOnly) {
    const struct {
        const char *stored, *shown, *back;
    } cases[] = {
        {"", "", ""},
        {"one", "one", "one"},
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"lone\rreturn", "lone\rreturn", "lone\rreturn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToEditText(c.stored), c.shown) << c.stored;
        EXPECT_EQ(FromEditText(c.shown), c.back) << c.stored;
    }
}

// The one entry of the menus of views without commands tells that there are none.
TEST(NoMenuActions, TheEntryTellsThatThereAreNoMenuActions) {
    auto asker = std::make_shared<ScriptedAsker>();
    gui::MenuPtr menu = NewContextMenu({NoMenuActionsEntry(*asker)});
    ASSERT_EQ(menu->Actions()->Len(), 1);
    const gui::ActionPtr entry = menu->Actions()->At(0);
    EXPECT_EQ(entry->Text(), "No actions");
    entry->raiseTriggered();
    TellNoMenuActions(*asker);  // the described menus' entry
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>(2, "Note: There are no menu actions for this item.")));
}

}  // namespace
}  // namespace kestrel
