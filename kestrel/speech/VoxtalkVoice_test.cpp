#include "kestrel/speech/VoxtalkVoice.h"

#include <gtest/gtest.h>

#include <thread>

#include "data/Log.h"
#include "data/Utf.h"

namespace kestrel {
namespace {

std::string BesideThisProgram(const char* name) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string result = data::Utf8(std::wstring_view(path, length));
    return result.substr(0, result.find_last_of("\\/") + 1) + name;
}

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
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable"));
}

TEST(VoxtalkVoice, ALibraryWithoutTheProceduresIsUnavailable) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    data::LogCapture log;
    VoxtalkVoice voice(data::Utf8(std::wstring_view(system, length)) + "\\kernel32.dll");
    voice.Init();
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable")) << log.Messages().front();
    EXPECT_FALSE(voice.Available());
}

}  // namespace
}  // namespace kestrel
