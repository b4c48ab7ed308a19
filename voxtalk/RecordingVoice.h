/*
 * A COM class factory and the voices it makes, all reporting to one Sink that the caller supplies.
 * CreateInstance builds a Voice, which raises the live count and calls Created; Speak hands its
 * text and flags straight to Spoken; the Release that drops the last reference deletes the voice,
 * which lowers the count and calls Released. Factory and voices hold the sink by reference, so it
 * must outlive them. Apart from Speak and the IUnknown methods, a voice answers E_NOTIMPL or a
 * null handle.
 */
#pragma once
// A voice of the tests' own under the speech voice's class id: it speaks nothing and tells its
// sink what it was asked to say, with which flags, and how many such voices are alive. The
// speech library's tests register it in their own process; the program's tests register it as an
// in-process server of the test prefix, so the real library runs its real COM path.

#include <windows.h>

#include <sapi.h>

#include <atomic>

namespace recording_voice {

// The hooks run on whichever thread creates, uses or last releases a voice. Voice takes no lock
// around them, so an override that shares data between threads must guard it itself.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void Created() {}
    // The pointer is the one given to Speak, so an override that keeps the text must copy it.
    virtual void Spoken(const wchar_t* text, DWORD flags) = 0;
    virtual void Released() {}
    // Changed by Voice before it calls the hook: with a single voice, Created sees 1 and Released
    // sees 0.
    std::atomic<int> alive{0};
};

class Voice : public ISpVoice {
  public:
    explicit Voice(Sink& sink) : sink_(sink) {
        ++sink_.alive;
        sink_.Created();
    }
    virtual ~Voice() {
        --sink_.alive;
        sink_.Released();
    }

    // Only these two interfaces are offered. Even the bases of ISpVoice, such as ISpEventSource,
    // get E_NOINTERFACE and a null pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_ISpVoice) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ISpVoice*>(this);
        // The pointer handed out carries a reference of its own, which the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because no member may be read after delete this.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // Returns at once, with nothing queued, even when the flags ask for synchronous speech. The
    // flags reach the sink unmasked, so SPF_PURGEBEFORESPEAK alone arrives as 2. The stream number
    // is not written, so its pointer may be null.
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG*) override {
        sink_.Spoken(text, flags);
        return S_OK;
    }
    // This and the stubs that follow exist because the interface's methods are pure virtual and
    // Voice could not be created without them. E_NOTIMPL is a failure code, and output parameters
    // are left unwritten.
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
    // The return type is a handle, not an HRESULT, so null stands for "no event".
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
    // Rate and volume are neither stored nor reported to the sink.
    HRESULT STDMETHODCALLTYPE SetRate(LONG RateAdjust) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(LONG* pRateAdjust) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT usVolume) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT* pusVolume) override { return E_NOTIMPL; }
    // Fails instead of waiting, even though Speak has nothing left to finish.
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
    Sink& sink_;
    // Starts at 1 for whoever called new; Factory::CreateInstance gives that reference back.
    std::atomic<ULONG> references_{1};
};

// A factory that lives as long as the process or the test that registers it.
class Factory : public IClassFactory {
  public:
    explicit Factory(Sink& sink) : sink_(sink) {}
    // Hands out the pointer without counting, since references do not govern the factory's life.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Fixed non-zero answers: a Release never destroys the factory, which may therefore be a
    // static object or a member of a test fixture.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Makes a new voice per call, so each one is counted and reported separately.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* voice = new Voice(sink_);
        // On success the count goes from 1 to 2 here and back to 1 at the Release below, leaving
        // the caller the sole owner. For an unsupported interface it goes from 1 to 0, so the
        // voice is deleted and the sink still hears Created and Released.
        HRESULT hr = voice->QueryInterface(iid, object);
        voice->Release();
        return hr;
    }
    // Accepted without effect, because no lock count decides how long the factory lives.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    Sink& sink_;
};

}  // namespace recording_voice
