#pragma once
// The program's spoken feedback as the shell starts it: the speech library voxtalk.dll of the
// resource folder, the system's sound player and clipboard, and the speech switches of the
// settings record, installed behind SpeakAssist, Speak and SoundAssist; with the Speak menu, its
// check marks and the speech monitor.
//
//     auto speech = StartSpeech(settings, asker, {.post = GUA, .icon = ResourceIcon});  // first
//     ... settings load ...
//     soundFileIDs = speech->LoadSoundFiles();
//     menuBar: AddMenu(*speech->MakeSpeakMenu()) under "&Speak"
//     main window started: speech->CheckSpeechSettings();
//     ... program state Stopping, "...Stopped" spoken ...
//     speech.reset();  // the clipboard reader and the speech's tasks end

#include <memory>

#include "data/Lists.h"
#include "kestrel/speech/ProgramSpeechHost.h"
#include "kestrel/speech/SpeechServices.h"
#include "kestrel/speech/SpeechShell.h"
#include "kestrel/speech/SpeechUi.h"
#include "kestrel/speech/core/ClipboardReader.h"
#include "kestrel/speech/core/Speech.h"

namespace kestrel {

class SystemClipboardSource;

class ProgramSpeechUi final : public SpeechServices {
  public:
    // The speech switches and the sound folder are the settings record's; the notes of the speech
    // and the sound folder's questions go through `asker`, which outlives the speech.
    ProgramSpeechUi(KestrelSettings& settings, Asker& asker, SpeechShell shell,
                    std::string voxtalkPath);
    // Takes the speech out again, stops the clipboard reader and waits for the speech's tasks.
    ~ProgramSpeechUi();
    ProgramSpeechUi(const ProgramSpeechUi&) = delete;
    ProgramSpeechUi& operator=(const ProgramSpeechUi&) = delete;

    // Builds the sound map from the program's and the user's sound folder (Sound.Dir) for the
    // cues, and returns the IDs for the sound choosers; once, after the settings load.
    data::Strings LoadSoundFiles();
    // The Select button of the sound settings: lets the user choose the sound folder and keeps it
    // in Sound.Dir (see SelectSoundDirectory); the record's lock is not held while asking.
    void SelectSoundDirectory() override;
    data::Strings SoundFileIDs() const override { return soundFileIDs_; }

    // The Speak menu (see SpeechUi), CheckSpeechSettings and RunSpeechDialog; GUI thread.
    data::Result<gui::MenuPtr> MakeSpeakMenu() override { return ui_.MakeSpeakMenu(); }
    void CheckSpeechSettings() override { ui_.CheckSpeechSettings(); }
    void RunSpeechDialog() { ui_.RunSpeechDialog(); }

    Speech& SpeechEngine() { return *speech_; }
    SpeechUi& Ui() { return ui_; }

  private:
    KestrelSettings& settings_;
    Asker& asker_;
    std::shared_ptr<ProgramSpeechHost> host_;
    std::shared_ptr<Speech> speech_;  // keeps the host alive while a caller still holds it
    std::unique_ptr<SystemClipboardSource> clipboard_;
    SystemSpeechClock clock_;
    ClipboardReader reader_;
    SpeechUi ui_;
    ScopedAssist installed_;
    data::Strings soundFileIDs_;
};

// Makes the program's speech and installs it. Call on the thread that becomes the GUI thread
// (the toolkit's clipboard window is made here), before the first spoken text; the speech library
// itself is loaded at the first spoken text.
std::unique_ptr<ProgramSpeechUi> StartSpeech(KestrelSettings& settings, Asker& asker,
                                             SpeechShell shell);

}  // namespace kestrel
