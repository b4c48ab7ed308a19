// The speech library as the program uses it: loaded by file name, its procedures bound by name.
// The test machine may have no working voice, so the tests hold to what every system shares: the
// exports, the failure paths without a voice, and a voice's life across init and release.

#include <windows.h>

#include <sapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "voxtalk/RecordingVoice.h"
#include "voxtalk/voxtalk.h"

namespace {

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path, length);
    return result.substr(0, result.find_last_of(L"\\/") + 1) + name;
}

// A fresh copy of the library for each test, so no voice carries over.
class Voxtalk : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibraryW(BesideThisProgram(L"voxtalk.dll").c_str());
        ASSERT_NE(module_, nullptr) << GetLastError();
        initEnv_ = Bind<InitEnvProc>("initEnv");
        speakText_ = Bind<SpeakTextProc>("speakText");
        releaseEnv_ = Bind<ReleaseEnvProc>("releaseEnv");
        rapidSpeakText_ = Bind<RapidSpeakTextProc>("rapidSpeakText");
        ASSERT_TRUE(initEnv_ && speakText_ && releaseEnv_ && rapidSpeakText_);
    }
    void TearDown() override {
        if (releaseEnv_) releaseEnv_();
        if (module_) FreeLibrary(module_);
    }

    template <class Proc>
    Proc Bind(const char* name) {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_ = nullptr;
    InitEnvProc initEnv_ = nullptr;
    SpeakTextProc speakText_ = nullptr;
    ReleaseEnvProc releaseEnv_ = nullptr;
    RapidSpeakTextProc rapidSpeakText_ = nullptr;
};

TEST_F(Voxtalk, ExportsTheFourProceduresUnderTheirOrdinals) {
    const char* names[] = {"initEnv", "rapidSpeakText", "releaseEnv", "speakText"};
    for (WORD ordinal = 1; ordinal <= 4; ++ordinal) {
        SCOPED_TRACE(names[ordinal - 1]);
        FARPROC byOrdinal = GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
        ASSERT_NE(byOrdinal, nullptr);
        EXPECT_EQ(byOrdinal, GetProcAddress(module_, names[ordinal - 1]));
    }
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(5)), nullptr);
}

TEST_F(Voxtalk, SpeakingWithoutAVoiceFailsAndTheProcessGoesOn) {
    EXPECT_LT(speakText_(L"hello"), 0);
    releaseEnv_();
    releaseEnv_();
    EXPECT_LT(speakText_(L"hello"), 0);
}

TEST_F(Voxtalk, SpeakingNoTextFails) {
    EXPECT_LT(speakText_(nullptr), 0);
    if (initEnv_() < 0) GTEST_SKIP() << "no speech engine";
    EXPECT_LT(speakText_(nullptr), 0);
}

// Whatever a voice answers (the test machine's may refuse every text), it is not this.
constexpr HRESULT kNoVoice = E_POINTER;

TEST_F(Voxtalk, AReleasedVoiceSpeaksNoMoreAndANewInitGivesOneAgain) {
    if (initEnv_() < 0) GTEST_SKIP() << "no speech engine";
    EXPECT_NE(speakText_(L""), kNoVoice);
    releaseEnv_();
    EXPECT_EQ(speakText_(L"hello"), kNoVoice);
    releaseEnv_();
    ASSERT_GE(initEnv_(), 0);
    EXPECT_NE(speakText_(L""), kNoVoice);
}

TEST_F(Voxtalk, ASecondInitReplacesTheVoice) {
    if (initEnv_() < 0) GTEST_SKIP() << "no speech engine";
    ASSERT_GE(initEnv_(), 0);
    EXPECT_NE(speakText_(L""), kNoVoice);
    releaseEnv_();
    EXPECT_EQ(speakText_(L"hello"), kNoVoice);
}

TEST_F(Voxtalk, RapidSpeakingLeavesNoVoiceBehind) {
    rapidSpeakText_(L"");
    EXPECT_EQ(speakText_(L"hello"), kNoVoice);
}

// What the recording voice was asked to say.
class VoiceRecord : public recording_voice::Sink {
  public:
    void Spoken(const wchar_t* text, DWORD flags) override { spoken.emplace_back(text, flags); }
    std::vector<std::pair<std::wstring, DWORD>> spoken;
};

// The recording voice registered in this process for the length of a test, so the library runs
// its real COM path and the test sees what was spoken, with which flags, and how many voices are
// alive.
class VoxtalkWithRecordingVoice : public Voxtalk {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_EQ(CoRegisterClassObject(CLSID_SpVoice, &factory_, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie_),
                  S_OK);
        Voxtalk::SetUp();
    }
    void TearDown() override {
        Voxtalk::TearDown();
        CoRevokeClassObject(cookie_);
        CoUninitialize();
    }

    VoiceRecord record_;
    recording_voice::Factory factory_{record_};
    DWORD cookie_ = 0;
};

TEST_F(VoxtalkWithRecordingVoice, RapidSpeakingSpeaksOnceAndLeavesNoVoice) {
    rapidSpeakText_(L"hello");
    ASSERT_EQ(record_.spoken.size(), 1u);
    EXPECT_EQ(record_.spoken[0].first, L"hello");
    EXPECT_EQ(record_.spoken[0].second, 2u);  // purge before speaking, and wait
    EXPECT_EQ(record_.alive, 0);
}

TEST_F(VoxtalkWithRecordingVoice, SpeaksWithTheVoiceUntilItIsReleased) {
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(speakText_(L"one"), S_OK);
    EXPECT_EQ(speakText_(L""), S_OK);
    releaseEnv_();
    EXPECT_LT(speakText_(L"two"), 0);
    EXPECT_EQ(record_.spoken.size(), 2u);
    EXPECT_EQ(record_.alive, 0);
}

// A second init used to leave the first voice alive for good.
TEST_F(VoxtalkWithRecordingVoice, ASecondInitLeavesOneLiveVoice) {
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(record_.alive, 1);
    releaseEnv_();
    EXPECT_EQ(record_.alive, 0);
}

}  // namespace
