#pragma once
// The voice of the speech library voxtalk.dll, loaded by its path on first use. Every call into
// the library runs on one speech thread of its own, which owns the library voice's COM apartment:
// the voice is created and used on the same thread. When the library or one of its procedures is
// missing, speech is unavailable for the rest of the run and texts are dropped.

#include <windows.h>

#include <atomic>
#include <string>

#include "data/SingleThreaded.h"
#include "kestrel/speech/core/SpeechEnv.h"
#include "win/handles.h"

namespace kestrel {

class VoxtalkVoice : public Voice {
  public:
    explicit VoxtalkVoice(std::string libraryPath);
    ~VoxtalkVoice() override;
    VoxtalkVoice(const VoxtalkVoice&) = delete;
    VoxtalkVoice& operator=(const VoxtalkVoice&) = delete;

    void Init() override;
    void SpeakText(const std::u16string& text) override;

    // False once loading the library or one of its procedures failed.
    bool Available() const { return available_; }
    // The speech thread (tests).
    std::thread::id SpeechThread() const { return thread_.WorkerId(); }

  private:
    // Loads the library and binds the procedures; on the speech thread.
    bool Bind();

    using InitEnvProc = long (*)();
    using SpeakTextProc = long (*)(const wchar_t*);

    const std::string libraryPath_;
    std::atomic<bool> available_{true};
    // Touched on the speech thread only.
    win::Module library_;
    InitEnvProc initEnv_ = nullptr;
    SpeakTextProc speakText_ = nullptr;
    data::SingleThreaded thread_;  // last: it ends before the binding it uses
};

}  // namespace kestrel
