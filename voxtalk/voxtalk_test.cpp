// The speech library as the program uses it: loaded by file name, its procedures bound by name.
// The test machine may have no working voice, so the tests hold to what every system shares: the
// exports, the failure paths without a voice, and a voice's life across init and release.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "voxtalk/voxtalk.h"

namespace {

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path, length);
    return result.substr(0, result.find_last_of(L"\\/") + 1) + name;
}

// A fresh copy of the library for each test, so no voice carries over.
class Voxtalk : public testing::Test {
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

TEST_F(Voxtalk, AReleasedVoiceSpeaksNoMoreAndANewInitGivesOneAgain) {
    if (initEnv_() < 0) GTEST_SKIP() << "no speech engine";
    HRESULT spoken = speakText_(L"");
    releaseEnv_();
    EXPECT_LT(speakText_(L"hello"), 0);
    releaseEnv_();
    ASSERT_GE(initEnv_(), 0);
    EXPECT_EQ(speakText_(L""), spoken);
}

TEST_F(Voxtalk, ASecondInitReplacesTheVoice) {
    if (initEnv_() < 0) GTEST_SKIP() << "no speech engine";
    HRESULT spoken = speakText_(L"");
    ASSERT_GE(initEnv_(), 0);
    EXPECT_EQ(speakText_(L""), spoken);
    releaseEnv_();
    EXPECT_LT(speakText_(L"hello"), 0);
}

TEST_F(Voxtalk, RapidSpeakingLeavesNoVoiceBehind) {
    rapidSpeakText_(L"");
    EXPECT_LT(speakText_(L"hello"), 0);
}

}  // namespace
