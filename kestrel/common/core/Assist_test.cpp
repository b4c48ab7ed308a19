#include "kestrel/common/core/Assist.h"

#include <gtest/gtest.h>

#include "kestrel/common/core/RecordingAssist.h"

namespace kestrel {
namespace {

TEST(Assist, WithNothingInstalledNothingIsSpokenOrPlayed) {
    ScopedAssist none(nullptr);
    SpeakAssist("_Pending version update");
    Speak("Starting");
    SoundAssist("boip");
    EXPECT_FALSE(SpeechBusy());
}

TEST(Assist, TheInstalledStandInRecordsEachCallInOrder) {
    auto recording = std::make_shared<RecordingAssist>();
    {
        ScopedAssist installed(recording);
        SpeakAssist("Done");
        SoundAssist("boip");
        Speak("Starting");
        recording->SetBusy(true);
        EXPECT_TRUE(SpeechBusy());
    }
    // This call must not show up in the record compared below, which ends with "Speak: Starting".
    SpeakAssist("after");  // the scope put the previous one back
    EXPECT_EQ(
        recording->Recorded(),
        (std::vector<std::string>{"SpeakAssist: Done", "SoundAssist: boip", "Speak: Starting"}));
}

}  // namespace
}  // namespace kestrel
