/*
 * Plays a sound file by passing its path, as wide text, to a procedure looked up in winmm.dll at
 * run time.
 */
#include "kestrel/speech/SystemSound.h"

#include <windows.h>

#include "data/Utf.h"
#include "win/kernel32.h"

namespace kestrel {
namespace {

using SndPlaySoundProc = BOOL(WINAPI*)(LPCWSTR, UINT);

win::OptionalProc sndPlaySound(L"winmm.dll", "sndPlaySoundW");

}  // namespace

void SystemSoundPlayer::Play(const std::string& path, std::uint32_t flags) {
    auto play = sndPlaySound.Get<SndPlaySoundProc>();
    if (!play) return;
    // Cuts the path at its first NUL; with none, find gives npos and the whole path stays.
    const std::wstring wide = data::Wide(path.substr(0, path.find('\0')));
    (void)play(wide.c_str(), flags);
}

}  // namespace kestrel
