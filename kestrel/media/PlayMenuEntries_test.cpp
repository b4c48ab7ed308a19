// The Play menu as the media area hands it to a window's menu bar, before any player exists: each
// choice is kept in the settings record of the context it was given, and the check marks of its
// group follow that record.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Must.h"
#include "gui/core/menu.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlayCommands.h"
#include "kestrel/media/core/PlayMenuChoices.h"
#include "kestrel/media/core/WaveGraph.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

// The indexes of the checked entries.
std::vector<int> CheckedEntries(const std::vector<gui::ActionPtr>& entries) {
    std::vector<int> checked;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Every pointer is dereferenced unchecked, so a list passed in must hold no null entries,
        // which is what a menu entry withheld by the permissions would be.
        if (entries[i]->Checked()) checked.push_back(static_cast<int>(i));
    }
    return checked;
}

// Each test gets a fresh settings record, context and menu bar, so a choice made in one test
// cannot show up in another.
class PlayMenuEntriesTest : public gui::testing::GuiTest {
  protected:
    PlayMenuEntriesTest() {
        // Both permissions are granted before a test builds the menu, because entries that the
        // permissions leave out are null or empty and could not be triggered.
        settings_->MediaPlayer.Allow.Volume = true;
        settings_->MediaPlayer.Allow.Extern = true;
    }
    // The window of the commands: no viewer and no tabs.
    PlayWindow Window() {
        return {.folder = folder_,
                .file = file_,
                .editorShown = [] { return false; },
                .viewerFile = [] { return std::string(); },
                .showPlayList = [] {}};
    }

    // Declared before the context, which is initialised from `*settings_`; members are destroyed
    // in reverse order, so the record also outlives the context.
    std::unique_ptr<KestrelSettings> settings_ = NewKestrelSettings();
    TestAreaContext context_{*settings_};
    Current<std::string> folder_, file_;
    gui::MenuPtr bar_ = data::Must(gui::NewMenu());
};

TEST_F(PlayMenuEntriesTest, EachChoiceIsKeptInTheGivenSettingsAndChecksItsEntryAlone) {
    // The null argument means no players: choices are only stored, and the check marks can come
    // from nothing but the record.
    const auto commands = AddPlayMenu(*bar_, context_.Context(), nullptr, Window());
    ASSERT_TRUE(commands->Menu());
    // A reference into the menu object, so `commands` has to stay in scope while the cases run.
    const PlayMenu::Entries& menu = commands->Menu()->Actions();
    // These are assertions that end the test, since the cases below index the lists directly and a
    // shorter one would be read past its end.
    ASSERT_EQ(menu.volume.size(), static_cast<std::size_t>(media::kVolumeEntries));
    ASSERT_EQ(menu.renderVideo.size(), media::kVideoRenderMethods.size());
    ASSERT_EQ(menu.audioRange.size(), media::kSpectrumRanges.size());
    // A reference and not a copy, so that the cases read what the choices have just written.
    const KestrelSettings& settings = *settings_;
    // The switches turn from what a new record holds.
    const bool scrolled = settings.Play.Render.VideoScroll,
               resumed = settings.Play.Render.AudioResume, low = settings.Play.Render.StreamLowBW,
               desktop = settings.Play.Desktop.Use;
    // The expected index list of a group with a single entry: {0} when it is checked, an empty
    // list when not.
    const auto Mark = [](bool checked) {
        return checked ? std::vector<int>{0} : std::vector<int>{};
    };
    struct Case {
        const char* name;
        std::function<void()> choose;
        std::function<bool()> stored;
        std::function<std::vector<int>()> checked;
        std::vector<int> expected;
    };
    // The expected lists are computed here, before any choice runs, while the lambdas read the
    // state later. The order matters: if scrolling starts off, the first trigger expects it on and
    // {0}, and the second expects it off and an empty list.
    const std::vector<Case> cases = {
        {"volume 45%",
         [&] { menu.volume[9]->raiseTriggered(); },
         [&] { return settings.Play.Volume == 45; },
         [&] { return CheckedEntries(menu.volume); },
         {9}},
        {"video render method",
         [&] { menu.renderVideo[2]->raiseTriggered(); },
         [&] { return settings.Play.Render.Video == media::kVideoRenderMethods[2]; },
         [&] { return CheckedEntries(menu.renderVideo); },
         {2}},
        {"audio range",
         [&] { menu.audioRange[1]->raiseTriggered(); },
         [&] { return settings.Play.Render.AudioFreq == media::kSpectrumRanges[1]; },
         [&] { return CheckedEntries(menu.audioRange); },
         {1}},
        {"video scrolling", [&] { menu.videoScroll->raiseTriggered(); },
         [&] { return settings.Play.Render.VideoScroll != scrolled; },
         [&] { return CheckedEntries({menu.videoScroll}); }, Mark(!scrolled)},
        {"video scrolling again", [&] { menu.videoScroll->raiseTriggered(); },
         [&] { return settings.Play.Render.VideoScroll == scrolled; },
         [&] { return CheckedEntries({menu.videoScroll}); }, Mark(scrolled)},
        {"audio resume", [&] { menu.audioResume->raiseTriggered(); },
         [&] { return settings.Play.Render.AudioResume != resumed; },
         [&] { return CheckedEntries({menu.audioResume}); }, Mark(!resumed)},
        {"low bandwidth", [&] { menu.lowBandwidth->raiseTriggered(); },
         [&] { return settings.Play.Render.StreamLowBW != low; },
         [&] { return CheckedEntries({menu.lowBandwidth}); }, Mark(!low)},
        // Without players the desktop switch is only kept.
        {"desktop",
         [&] { commands->Desktop(); },
         [&] { return settings.Play.Desktop.Use != desktop; },
         [] { return std::vector<int>{}; },
         {}},
    };
    for (const Case& c : cases) {
        c.choose();
        EXPECT_TRUE(c.stored()) << c.name;
        // Comparing the whole list also catches a second mark left in the group: volume 45% must
        // give exactly {9}. The desktop case compares two empty lists, so only its stored value is
        // tested.
        EXPECT_EQ(c.checked(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrel
