// The speech library as the program uses it: loaded by file name, its procedures bound by name.
// The test machine may have no working voice, so the tests hold to what every system shares: the
// exports, the failure paths without a voice, and a voice's life across init and release.

#include <windows.h>

#include <sapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// A voice of our own under the speech voice's class, registered in this process for the length of
// a test, so the library runs its real COM path and the test sees what was spoken, with which
// flags, and how many voices are alive.
struct VoiceRecord {
    std::vector<std::pair<std::wstring, DWORD>> spoken;
    int alive = 0;
};
VoiceRecord record;

class RecordingSpVoice : public ISpVoice {
  public:
    RecordingSpVoice() { ++record.alive; }
    virtual ~RecordingSpVoice() { --record.alive; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_ISpVoice) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ISpVoice*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG*) override {
        record.spoken.emplace_back(text, flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink* pNotifySink) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND hWnd, UINT Msg, WPARAM wParam,
                                                     LPARAM lParam) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK* pfnCallback,
                                                        WPARAM wParam, LPARAM lParam) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback* pSpCallback,
                                                         WPARAM wParam, LPARAM lParam) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD dwMilliseconds) override {
        return E_NOTIMPL;
    }
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG ullEventInterest,
                                          ULONGLONG ullQueuedInterest) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG ulCount, SPEVENT* pEventArray,
                                        ULONG* pulFetched) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO* pInfo) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOutput(IUnknown* pUnkOutput,
                                        WINBOOL fAllowFormatChanges) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken** ppObjectToken) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat** ppStream) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken* pToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken** ppToken) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpeakStream(IStream* pStream, DWORD dwFlags,
                                          ULONG* pulStreamNumber) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS* pStatus, LPWSTR* ppszLastBookmark) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Skip(LPCWSTR pItemType, LONG lNumItems,
                                   ULONG* pulNumSkipped) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY ePriority) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY* pePriority) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM eBoundary) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM* peBoundary) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetRate(LONG RateAdjust) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(LONG* pRateAdjust) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT usVolume) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT* pusVolume) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG msTimeout) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG msTimeout) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG* pmsTimeout) override { return E_NOTIMPL; }
    HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR pszTypeOfUI, void* pvExtraData,
                                            ULONG cbExtraData, WINBOOL* pfSupported) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND hwndParent, LPCWSTR pszTitle, LPCWSTR pszTypeOfUI,
                                        void* pvExtraData, ULONG cbExtraData) override {
        return E_NOTIMPL;
    }

  private:
    ULONG references_ = 1;
};

class RecordingVoiceFactory : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* voice = new RecordingSpVoice();
        HRESULT hr = voice->QueryInterface(iid, object);
        voice->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

class VoxtalkWithRecordingVoice : public Voxtalk {
  protected:
    void SetUp() override {
        record = {};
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

    RecordingVoiceFactory factory_;
    DWORD cookie_ = 0;
};

TEST_F(VoxtalkWithRecordingVoice, RapidSpeakingSpeaksOnceAndLeavesNoVoice) {
    rapidSpeakText_(L"hello");
    ASSERT_EQ(record.spoken.size(), 1u);
    EXPECT_EQ(record.spoken[0].first, L"hello");
    EXPECT_EQ(record.spoken[0].second, 2u);  // purge before speaking, and wait
    EXPECT_EQ(record.alive, 0);
}

TEST_F(VoxtalkWithRecordingVoice, SpeaksWithTheVoiceUntilItIsReleased) {
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(speakText_(L"one"), S_OK);
    EXPECT_EQ(speakText_(L""), S_OK);
    releaseEnv_();
    EXPECT_LT(speakText_(L"two"), 0);
    EXPECT_EQ(record.spoken.size(), 2u);
    EXPECT_EQ(record.alive, 0);
}

// A second init used to leave the first voice alive for good.
TEST_F(VoxtalkWithRecordingVoice, ASecondInitLeavesOneLiveVoice) {
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(initEnv_(), S_OK);
    EXPECT_EQ(record.alive, 1);
    releaseEnv_();
    EXPECT_EQ(record.alive, 0);
}

}  // namespace
