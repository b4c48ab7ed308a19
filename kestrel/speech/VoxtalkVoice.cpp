#include "kestrel/speech/VoxtalkVoice.h"

#include <chrono>

#include "data/Log.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace kestrel {

VoxtalkVoice::VoxtalkVoice(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {
    // A long sentence takes as long as it takes to say: Speak waits for it.
    thread_.SetTimeLimit(std::chrono::hours(1));
}

// The library stays loaded: its voice lives until the process ends.
VoxtalkVoice::~VoxtalkVoice() {
    (void)library_.release();
}

bool VoxtalkVoice::Bind() {
    if (library_) return true;
    if (!available_) return false;
    // Its own folder and the system folder only: never the current folder or the search path.
    library_.reset(
        ::LoadLibraryExW(data::Wide(libraryPath_).c_str(), nullptr,
                         LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (library_) {
        initEnv_ = reinterpret_cast<InitEnvProc>(
            reinterpret_cast<void*>(::GetProcAddress(library_.get(), "initEnv")));
        speakText_ = reinterpret_cast<SpeakTextProc>(
            reinterpret_cast<void*>(::GetProcAddress(library_.get(), "speakText")));
    }
    if (library_ && initEnv_ && speakText_) return true;
    data::Log("Speech", "ERROR", "unavailable", libraryPath_,
              data::SystemErrorText(data::LastSystemCode()));
    available_ = false;
    library_.reset();
    return false;
}

void VoxtalkVoice::Init() {
    if (!available_) return;
    (void)thread_.Do([this] {
        if (Bind()) (void)initEnv_();  // without a voice every text fails quietly
    });
}

void VoxtalkVoice::SpeakText(const std::u16string& text) {
    if (!available_) return;
    (void)thread_.Do([this, text] {
        if (Bind()) (void)speakText_(reinterpret_cast<const wchar_t*>(text.c_str()));
    });
}

}  // namespace kestrel
