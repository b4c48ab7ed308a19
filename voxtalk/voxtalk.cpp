// The speech library: the voice of the Windows speech API behind four exported functions. It
// links no library of the program, so it keeps its own small owner of the voice.

#define VOXTALK_BUILD
#include "voxtalk/voxtalk.h"

#include <windows.h>

#include <sapi.h>

namespace {

// Flag of ISpVoice::Speak: drop whatever is still queued on the voice before speaking. Without the
// asynchronous flag the call returns once the text has been spoken.
constexpr DWORD kPurgeBeforeSpeak = SPF_PURGEBEFORESPEAK;

// The one voice of the process and the COM start that goes with it. The program makes every call
// from one thread of its own, so the library takes no lock.
class Voice {
  public:
    Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    HRESULT Create() {
        Release();
        HRESULT started = ::CoInitialize(nullptr);
        // S_FALSE: COM was already running on this thread, which still needs a balancing end.
        comStarted_ = SUCCEEDED(started);
        comThread_ = ::GetCurrentThreadId();
        HRESULT hr = ::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                        reinterpret_cast<void**>(&voice_));
        if (FAILED(hr)) {
            // No voice to end it later: end the COM start now.
            voice_ = nullptr;
            Release();
        }
        return hr;
    }

    HRESULT Speak(const wchar_t* text) {
        if (!voice_) return E_POINTER;
        if (!text) return E_INVALIDARG;
        return voice_->Speak(text, kPurgeBeforeSpeak, nullptr);
    }

    // Releases the voice, then ends COM where it was started: COM is per thread, so a release on
    // another thread cannot end the start of the creating one.
    void Release() {
        if (voice_) {
            voice_->Release();
            voice_ = nullptr;
        }
        if (comStarted_ && comThread_ == ::GetCurrentThreadId()) ::CoUninitialize();
        comStarted_ = false;
    }

    bool Alive() const { return voice_ != nullptr; }

  private:
    ISpVoice* voice_ = nullptr;
    bool comStarted_ = false;
    DWORD comThread_ = 0;
};

// Nothing runs at unload: the voice's COM server may already be gone when the process ends.
Voice theVoice;

Voice& TheVoice() {
    return theVoice;
}

}  // namespace

VOXTALK_API long initEnv() {
    return TheVoice().Create();
}

VOXTALK_API long speakText(const wchar_t* text) {
    return TheVoice().Speak(text);
}

VOXTALK_API void releaseEnv() {
    if (TheVoice().Alive()) TheVoice().Release();
}

VOXTALK_API void rapidSpeakText(const wchar_t* text) {
    (void)initEnv();
    (void)speakText(text);
    releaseEnv();
}
