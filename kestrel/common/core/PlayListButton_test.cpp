/*
 * Checks the button rules against real files in a temporary folder and a scripted asker. Each
 * refusal is told apart by the exact text the asker was given, and the sort is checked on the
 * joined name and address of every button.
 */
#include "kestrel/common/core/PlayListButton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

// Compares the stored name on refusals too, because Validate normalises it before it decides.
TEST(PlayListButton, ValidateNormalisesTheNameAndTellsEachRefusal) {
    TemporaryFolder temporary{"kestrel-playlistbutton"};
    const std::string folder = temporary.Path().string();
    const std::string file = temporary / "radio.m3u";
    std::ofstream(file) << "#EXTM3U";
    // Only a path is made here, no file, so this address has to lead to the question.
    const std::string missing = temporary / "gone.m3u";
    // One character over the limit of 40; the row with 40 characters must still pass.
    const std::string longName(41, 'a');
    const struct {
        std::string name, url;
        bool accepted;
        std::string storedName, asked;
    } cases[] = {
        {"Radio (Jazz) - live!", file, true, "Radio Jazz live", ""},
        {"films", folder, true, "films", ""},
        {"Web", "https://example.org/list?q=@topic@", true, "Web", ""},
        {"Web", "HTTP://example.org", true, "Web", ""},
        {std::string(40, 'b'), file, true, std::string(40, 'b'), ""},
        {longName, file, false, longName, "Note: Invalid Name (max 40 long)"},
        {"(--)", file, false, "", "Note: Missing Name"},
        {"", file, false, "", "Note: Missing Name"},
        {"Radio", "  ", false, "Radio", "Note: Missing Path"},
        {"Radio", "http://", false, "Radio",
         "Confirm: Playlist [http://] not found, Save shortcut anyway"},
        {"Radio", missing, false, "Radio",
         "Confirm: Playlist [" + missing + "] not found, Save shortcut anyway"},
    };
    for (const auto& c : cases) {
        // A new asker for each row answers No, so a path that isn't found is refused. Rows with an
        // empty "asked" must return without any question or note.
        auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});
        MediaPlayListButton button{c.name, c.url};
        EXPECT_EQ(Validate(button, *asker), c.accepted) << c.name << " " << c.url;
        EXPECT_EQ(button.Name, c.storedName) << c.name;
        EXPECT_EQ(button.URL, c.url);
        const std::vector<std::string> asked =
            c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked};
        EXPECT_EQ(asker->Asked(), asked) << c.name << " " << c.url;
    }
}

// The counterpart of the refused row above: the same question answered with Yes saves the button.
TEST(PlayListButton, AMissingPlayListIsSavedWhenTheUserAgrees) {
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
    MediaPlayListButton button{"Later", "D:\\lists\\later.m3u"};
    EXPECT_TRUE(Validate(button, *asker));
    // No answer left shows that the question was really put, and that the path wasn't simply
    // accepted.
    EXPECT_EQ(asker->Left(), 0u);
}

// The icon depends on the address alone: a local play list and an empty address both get "script".
TEST(PlayListButton, WebAddressesShowTheWebIcon) {
    EXPECT_EQ(PlayListButtonIcon("https://www.youtube.com/results?search_query=@x@"), "www");
    EXPECT_EQ(PlayListButtonIcon("http://radio"), "www");
    EXPECT_EQ(PlayListButtonIcon("C:\\Kestrel\\Resource\\playlist.m3u"), "script");
    EXPECT_EQ(PlayListButtonIcon(""), "script");
}

TEST(PlayListButton, ButtonsSortByNameInNaturalOrderAndSameNamesByAddress) {
    // Builds the list, sorts it and gives each button back as "name address", so that one
    // comparison covers both sort keys.
    const auto names = [](std::vector<std::pair<const char*, const char*>> buttons) {
        data::List<std::shared_ptr<MediaPlayListButton>> list;
        for (const auto& [name, url] : buttons)
            list.push_back(std::make_shared<MediaPlayListButton>(MediaPlayListButton{name, url}));
        SortPlayListButtons(list);
        std::vector<std::string> sorted;
        for (const auto& button : list)
            sorted.push_back(button->Name + " " + button->URL);
        return sorted;
    };
    // "Radio 2" comes before "Radio 10" because digits compare as numbers; by characters, "1"
    // would put 10 first.
    const struct {
        std::vector<std::pair<const char*, const char*>> buttons;
        std::vector<std::string> sorted;
    } cases[] = {
        {{{"Radio 10", "u"}, {"news", "u"}, {"Radio 2", "u"}},
         {"news u", "Radio 2 u", "Radio 10 u"}},
        {{{"Radio 10", "u"}, {"radio 9", "u"}, {"Alpha", "u"}},
         {"Alpha u", "radio 9 u", "Radio 10 u"}},
        // The same name: by address, in the same order.
        {{{"X", "https://b.example/10"}, {"X", "https://b.example/9"}, {"A", "z"}},
         {"A z", "X https://b.example/9", "X https://b.example/10"}},
        // Names equal but for case by their case, before their addresses; equal ones stay.
        {{{"jazz", "a"}, {"Jazz", "b"}, {"Jazz", "b"}, {"jazz", "a"}},
         {"Jazz b", "Jazz b", "jazz a", "jazz a"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.buttons), c.sorted) << (c.sorted.empty() ? "" : c.sorted.front());
}

}  // namespace
}  // namespace kestrel
