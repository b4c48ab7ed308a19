#include "kestrel/media/core/MediaAppearancePush.h"

#include <gtest/gtest.h>

#include <map>

#include "data/ToolBox.h"
#include "kestrel/media/core/MediaAppearanceOptions.h"
#include "kestrel/media/core/PlayerFixture_test.h"

namespace kestrel::media {
namespace {

class MediaAppearancePushTest : public test::MediaPlayerTest {
  protected:
    // The option texts with `prefix` that the engine of `player` got, in order, once `count` of
    // them have arrived (the push sets them on tasks); what arrived after five seconds otherwise.
    std::vector<std::string> OptionsOf(const std::shared_ptr<MediaPlayer>& player,
                                       const std::string& prefix, std::size_t count) {
        const int instance = InstanceOf(player);
        std::vector<std::string> texts;
        // Starts from an empty list at each poll, as it reads the whole record again and would
        // otherwise collect the same texts twice.
        const auto collect = [&] {
            texts.clear();
            for (const auto& call : standIn_.Calls()) {
                // The 7 characters of "option|" are cut off: "option|slang|en" gives "slang|en",
                // the form that Texts builds.
                if (call.instance == instance && call.text.starts_with("option|" + prefix))
                    texts.push_back(call.text.substr(7));
            }
            return texts.size() >= count;
        };
        // An EXPECT, so that a timeout still returns the texts that came. A `count` of 0 holds at
        // the first look and waits for nothing.
        EXPECT_TRUE(data::WaitUntil("appearance options", collect, {}, std::chrono::milliseconds(2),
                                    std::chrono::seconds(5)))
            << prefix << ": " << texts.size() << " of " << count;
        return texts;
    }
    // The stand-in's number of the player's engine: its creation is the player's first call.
    int InstanceOf(const std::shared_ptr<MediaPlayer>& player) {
        const auto it = instances_.find(player.get());
        return it == instances_.end() ? -1 : it->second;
    }
    std::shared_ptr<MediaPlayer> Made(std::shared_ptr<MediaPlayer> player) {
        // Takes the newest "create" in the record, so Made must follow the making of its player
        // before another is made or the record is cleared.
        int last = -1;
        for (const auto& call : standIn_.Calls()) {
            if (call.text.starts_with("create")) last = call.instance;
        }
        instances_[player.get()] = last;
        players_.push_back(player);
        return player;
    }
    static std::vector<std::string> Texts(const OptionList& options) {
        std::vector<std::string> texts;
        for (const auto& [name, value] : options)
            texts.push_back(name + "|" + value);
        return texts;
    }

    std::shared_ptr<MediaPlayers> mediaPlayers_ = std::make_shared<MediaPlayers>(engine_);
    PlayersAppearance appearance_{mediaPlayers_};
    std::map<const MediaPlayer*, int> instances_;
};

TEST_F(MediaAppearancePushTest, WithoutAnExternalPlayerOnlyTheInternalOneIsSet) {
    auto internal = Made(mediaPlayers_->InitInternal(4242));
    ASSERT_TRUE(internal->HasEngine());
    standIn_.Clear();
    SubtitleAppearance look;
    look.Reset();
    appearance_.ApplySubtitleAppearance(look);
    const std::vector<std::string> expected = Texts(SubtitleOptions(look));
    // The language comes first and has no "sub-" prefix, so the list compared next starts at the
    // second of 17 options.
    ASSERT_EQ(expected.front(), "slang|en");
    EXPECT_EQ(OptionsOf(internal, "sub-", 16),
              std::vector<std::string>(expected.begin() + 1, expected.end()));
    EXPECT_EQ(OptionsOf(internal, "slang", 1).front(), "slang|en");
    // The stream method follows the subtitle language.
    EXPECT_FALSE(OptionsOf(internal, "ytdl-format", 1).empty());
    EXPECT_EQ(mediaPlayers_->External(), nullptr);
}

TEST_F(MediaAppearancePushTest, EachPlayerGetsTheWholeLookInOrder) {
    auto internal = Made(mediaPlayers_->InitInternal(4242));
    auto external = Made(mediaPlayers_->InitExternal());
    ASSERT_TRUE(internal->HasEngine() && external->HasEngine());
    standIn_.Clear();
    SubtitleAppearance look;
    look.Reset();
    look.Font.PointSize = 40;
    look.Shadow = 50;
    look.Border = 20;
    appearance_.ApplyOSDAppearance(look);
    const std::vector<std::string> expected = Texts(OSDOptions(look));
    ASSERT_EQ(expected.size(), 15u);
    // A literal value, so that the test doesn't merely compare OSDOptions with itself.
    EXPECT_EQ(expected[10], "osd-shadow-offset|20.0000");
    for (const auto& player : {internal, external}) {
        // Waiting for all 15 first gives the push time to act before the check for stray "sub-"
        // options, which doesn't wait.
        EXPECT_EQ(OptionsOf(player, "osd-", 15), expected);
        EXPECT_TRUE(OptionsOf(player, "sub-", 0).empty());
    }
}

TEST_F(MediaAppearancePushTest, ANewPlayerTakesTheStoredSubtitleLook) {
    auto& settings = kestrelSettings();
    const SubtitleAppearance saved = settings.Exclusive([&] {
        const SubtitleAppearance before = settings.MediaPlayer.Subtitle;
        settings.MediaPlayer.Subtitle.Reset();
        // Only the part before "#" is expected to reach the engine, as "slang|nl".
        settings.MediaPlayer.Subtitle.Language = "nl# Nederlands";
        return before;
    });
    // Cleared before the player is made, because making it is what sends the options here.
    standIn_.Clear();
    auto internal = Made(mediaPlayers_->InitInternal(4242));
    const auto options = OptionsOf(internal, "slang", 1);
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.front(), "slang|nl");
    settings.Exclusive([&] { settings.MediaPlayer.Subtitle = saved; });
}

}  // namespace
}  // namespace kestrel::media
