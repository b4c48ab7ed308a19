/*
 * Runs the program's speech with a library path that doesn't exist and a sound file made on the
 * spot, then compares the sound IDs found beside the test program with the expected list.
 */
#include "kestrel/speech/ProgramSpeech.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/speech/core/FakeSpeechEnv.h"

namespace kestrel {
namespace {

// A tenth of a second of silence.
void WriteSilence(const std::filesystem::path& path) {
    // One byte a sample: 800 samples at 8000 a second last 0.1 s and take 800 bytes.
    const std::uint32_t rate = 8000, samples = 800;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header and then the samples, 836 here.
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    // Eight-bit samples are unsigned, so silence is the middle value 0x80, not 0.
    out << std::string(samples, '\x80');
}

TEST(ProgramSpeech, SpeaksAndPlaysThroughTheSystemAndFailsQuietly) {
    const auto wav = std::filesystem::temp_directory_path() / "kestrel-speech-test.wav";
    WriteSilence(wav);
    FakeSpeechHost host;
    ScriptedAsker asker;
    auto speech = MakeProgramSpeech(host, asker, "no-such-folder\\voxtalk.dll");
    speech->SetSoundFiles({{"silence", wav.string()}, {"gone", "C:\\no\\such.wav"}});
    {
        ScopedAssist installed(speech);
        Speak("Starting");  // no library: dropped
        std::thread([] {
            SoundAssist("silence");
            SoundAssist("gone");
        }).join();
        SoundAssist("silence");  // on the GUI thread: on a task
    }
    // The last cue may still be playing on its task, so the file is removed only after the tasks
    // have ended.
    speech->WaitForTasks();
    EXPECT_FALSE(speech->SpeechBusy());
    std::filesystem::remove(wav);
}

TEST(ProgramSpeech, TheBuildPutsTheDefaultSoundsInTheResourceFolder) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const auto folder = std::filesystem::path(std::wstring(path, length)).parent_path();
    const auto u8 = (folder / "Resource" / "sound").u8string();
    data::Strings ids = SoundFileIDs(SoundFiles(std::string(u8.begin(), u8.end()), ""));
    EXPECT_EQ(ids, (data::Strings{"", "axish", "blib", "boip", "note", "zap1"}));
}

}  // namespace
}  // namespace kestrel
