/*
 * Drives the voice against real libraries: one beside the test program, a name meant to be
 * missing, and kernel32.dll, which loads but lacks the procedures. Failures are checked through
 * the captured log and Available, threads through the worker's id or the events the recording
 * voice notes down.
 */
#include "kestrel/speech/VoxtalkVoice.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/Utf.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::BesideThisProgram;
using testing::RegisteredRecordingVoice;

// The test machine's voice may answer every text with a failure; the voice ignores it.
TEST(VoxtalkVoice, EveryCallRunsOnOneSpeechThread) {
    VoxtalkVoice voice(BesideThisProgram("voxtalk.dll"));
    voice.Init();
    const std::thread::id speechThread = voice.SpeechThread();
    std::thread([&] { voice.SpeakText(u"hello"); }).join();
    voice.SpeakText(u"");
    EXPECT_TRUE(voice.Available());
    EXPECT_NE(speechThread, std::this_thread::get_id());
    EXPECT_EQ(voice.SpeechThread(), speechThread);
}

TEST(VoxtalkVoice, AMissingLibraryMakesSpeechUnavailableForTheRun) {
    data::LogCapture log;
    VoxtalkVoice voice(BesideThisProgram("no-such-voxtalk.dll"));
    voice.Init();
    voice.SpeakText(u"hello");
    voice.SpeakText(u"again");
    EXPECT_FALSE(voice.Available());
    // Three calls, one message: the first failed Bind clears available_, and the later calls stop
    // at that flag without trying the load again.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable"));
}

TEST(VoxtalkVoice, ALibraryWithoutTheProceduresIsUnavailable) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    data::LogCapture log;
    // This path gets past LoadLibraryExW, so it is the GetProcAddress half of Bind that fails
    // here.
    VoxtalkVoice voice(data::Utf8(std::wstring_view(system, length)) + "\\kernel32.dll");
    voice.Init();
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable")) << log.Messages().front();
    EXPECT_FALSE(voice.Available());
}

TEST(VoxtalkVoice, TheVoiceIsCreatedAndUsedOnTheSpeechThreadOnly) {
    RegisteredRecordingVoice recording;
    {
        VoxtalkVoice voice(BesideThisProgram("voxtalk.dll"));
        std::thread([&] { voice.Init(); }).join();
        std::thread([&] { voice.SpeakText(u"hello"); }).join();
        voice.SpeakText(u"again");
    }
    auto events = recording.Events();
    ASSERT_EQ(events.size(), 3u);
    // The id comes from the first event and is then required of the other two: creation and both
    // texts share one thread, although the calls came from three.
    const std::string thread = events[0][1];
    EXPECT_EQ(events[0], (std::vector<std::string>{"create", thread}));
    EXPECT_EQ(events[1], (std::vector<std::string>{"speak", thread, "2", "hello"}));
    EXPECT_EQ(events[2], (std::vector<std::string>{"speak", thread, "2", "again"}));
    EXPECT_NE(thread, std::to_string(GetCurrentThreadId()));
}

}  // namespace
}  // namespace kestrel
