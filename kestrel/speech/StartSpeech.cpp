/*
 * Puts the program's speech together, installs it and takes it down again. One object owns the
 * host, the speech, the clipboard reader and the menu's UI, which work on each other by reference,
 * so the order in which they are made and ended matters. The settings record is read and written
 * only inside its Exclusive calls, never while files are searched or the user is asked.
 */
#include "kestrel/speech/StartSpeech.h"

#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/speech/ProgramSpeech.h"
#include "kestrel/speech/SystemClipboardSource.h"
#include "kestrel/speech/core/Sound.h"

namespace kestrel {
namespace {

// The speech with the host it reads, which lives as long as any holder of the speech.
std::shared_ptr<Speech> SpeechOver(const std::shared_ptr<ProgramSpeechHost>& host, Asker& asker,
                                   std::string voxtalkPath) {
    struct Parts {
        std::shared_ptr<ProgramSpeechHost> host;
        std::shared_ptr<Speech> speech;  // goes first, its host after it
    };
    auto parts = std::make_shared<Parts>();
    parts->host = host;
    parts->speech = MakeProgramSpeech(*host, asker, std::move(voxtalkPath));
    Speech* speech = parts->speech.get();
    // Shares ownership of both parts while pointing at the speech alone. The raw pointer is taken
    // beforehand because `parts` is moved from here.
    return std::shared_ptr<Speech>(std::move(parts), speech);
}

}  // namespace

ProgramSpeechUi::ProgramSpeechUi(KestrelSettings& settings, Asker& asker, SpeechShell shell,
                                 std::string voxtalkPath)
    : settings_(settings),
      asker_(asker),
      host_(std::make_shared<ProgramSpeechHost>(settings, shell.post)),
      speech_(SpeechOver(host_, asker, std::move(voxtalkPath))),
      clipboard_(std::make_unique<SystemClipboardSource>()),
      reader_(*speech_, *host_, clock_, *clipboard_),
      ui_(*speech_, *host_, std::move(shell), [this] { reader_.Start(); }),
      installed_(speech_) {
    // Set last, when the UI and the reader it starts both exist.
    host_->SetSettingsCheck([this] { ui_.CheckSpeechSettings(); });
}

ProgramSpeechUi::~ProgramSpeechUi() {
    // The check goes first, so the host cannot start the reader again through it while the reader
    // is being ended.
    host_->SetSettingsCheck({});
    host_->Stop();
    // The clipboard reader's poll ends now, not up to a second later.
    clock_.EndSleeps();
    reader_.Wait();
}

data::Strings ProgramSpeechUi::LoadSoundFiles() {
    const std::string userDir = settings_.Exclusive([this] { return settings_.Sound.Dir; });
    SoundMap sounds = SoundFiles(SoundFile(""), userDir);
    // The IDs are read before the map is moved into the speech.
    data::Strings ids = kestrel::SoundFileIDs(sounds);
    speech_->SetSoundFiles(std::move(sounds));
    soundFileIDs_ = ids;
    return ids;
}

void ProgramSpeechUi::SelectSoundDirectory() {
    std::string soundDir = settings_.Exclusive([this] { return settings_.Sound.Dir; });
    // A refusal leaves the record as it was. A new folder changes the record alone; the loaded
    // sounds and their IDs stay until LoadSoundFiles runs.
    if (!kestrel::SelectSoundDirectory(soundDir, asker_)) return;
    settings_.Exclusive([this, &soundDir] { settings_.Sound.Dir = std::move(soundDir); });
}

std::unique_ptr<ProgramSpeechUi> StartSpeech(KestrelSettings& settings, Asker& asker,
                                             SpeechShell shell) {
    return std::make_unique<ProgramSpeechUi>(settings, asker, std::move(shell),
                                             ResourceFile("voxtalk.dll"));
}

}  // namespace kestrel
