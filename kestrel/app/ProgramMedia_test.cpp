// The program's playlists and guides in a downloads folder of the test's own: the guide folder
// made and cleared of guides past their 12 hours, and the channels' rows archived at shutdown
// only while the guide is shown.

#include "kestrel/app/ProgramMedia.h"
#include "kestrel/shell/core/AreaContext_test.h"

#include <gtest/gtest.h>

#include <string>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

constexpr const char* kProgramMediaGuide =
    "<tv><channel id=\"one.be\"><display-name>One</display-name></channel>"
    "<programme start=\"20261216060000 +0100\" stop=\"20261216070000 +0100\" channel=\"one.be\">"
    "<title>Morning</title></programme></tv>";

TEST(ProgramMediaGuides, ClearsOldGuidesAndArchivesTheRowsOnlyWithTheGuideShown) {
    data::testing_support::TempFolder downloads;
    const std::string folder = data::JoinPath(downloads.text, "TV guide");
    ASSERT_TRUE(data::MakeDirs(folder));
    const std::string old = data::JoinPath(folder, "old.tvg"),
                      fresh = data::JoinPath(folder, "new.tvg");
    ASSERT_TRUE(data::SetFileContent(old, "x"));
    ASSERT_TRUE(data::SetFileContent(fresh, "x"));
    ASSERT_TRUE(data::SetPathModified(old, data::Now().Add(-std::chrono::hours(13))));
    ASSERT_TRUE(data::SetPathModified(fresh, data::Now().Add(-std::chrono::hours(11))));

    KestrelSettings& settings = kestrelSettings();
    const bool kept = settings.MediaPlayer.ShowGuide;
    data::DirTree tree;
    TestAreaContext area(settings, tree);
    {
        ProgramTasks tasks;
        ProgramMedia media(area.Context(), downloads.text, tasks);
        tasks.Join();
        EXPECT_FALSE(data::FileExists(old));
        EXPECT_TRUE(data::FileExists(fresh));

        // A guide in its cache file is read without the network.
        const std::string address = "http://guides.test/one.xml";
        ASSERT_TRUE(data::SetFileContent(media.Guides().CacheFile(address), kProgramMediaGuide));
        EXPECT_EQ(media.Guides().LoadAddress(address).programmes, 1);
        EXPECT_EQ(media.Guides().ChannelRows("one.be", data::Now()).Programs.size(), 2u);

        const std::string archive = data::JoinPath(downloads.text, "Program guide.zip");
        settings.MediaPlayer.ShowGuide = false;
        media.ExitMediaGuide();
        EXPECT_FALSE(data::FileExists(archive));
        settings.MediaPlayer.ShowGuide = true;
        media.ExitMediaGuide();
        EXPECT_TRUE(data::FileExists(archive));
    }
    settings.MediaPlayer.ShowGuide = kept;
}

}  // namespace
}  // namespace kestrel
