#pragma once
// The program around spoken feedback: the speech switches of the settings record, the GUI thread,
// the program state, debug mode and the speech monitor's text box. Work for the GUI thread goes
// through a poster the shell gives (its GUA), so this layer needs nothing of the shell.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "kestrel/speech/core/SpeechEnv.h"

namespace kestrel {

class KestrelSettings;

// Hands an action to the GUI thread and returns at once; runs it inline on the GUI thread.
using GuiPoster = std::function<void(std::function<void()>)>;

// Where spoken texts go while the speech monitor is open; called on the GUI thread only.
using SpokenLines = std::function<void(const std::string& text)>;

class ProgramSpeechHost : public SpeechHost {
  public:
    // The speech switches are the settings record's, read and written under its lock.
    ProgramSpeechHost(KestrelSettings& settings, GuiPoster post)
        : settings_(settings), post_(std::move(post)) {}

    // What makes the Speak menu agree with the record (CheckSpeechSettings); run on the GUI
    // thread.
    void SetSettingsCheck(std::function<void()> check);
    // The monitor's lines while it is open: texts are posted to them as long as the caller keeps
    // them; a posted text that arrives after they are gone is dropped.
    void SetSpokenLines(std::weak_ptr<SpokenLines> lines);
    // From now on the program counts as stopping for the speech's loops (the clipboard reader,
    // the repeat announcer), so they end; the program state's stopping counts too.
    void Stop() { stopped_ = true; }

    SpeechSettings Settings() override;
    void Resume() override;
    bool OnGuiThread() override;
    bool Stopping() override;
    bool DebugMode() override;
    void ShowSpoken(std::string_view text) override;

    // Flips one speech switch of the settings record under its lock (see ToggleSpeechSetting).
    void ToggleSetting(bool SpeechSettings::*setting);

  private:
    KestrelSettings& settings_;
    const GuiPoster post_;
    std::mutex lock_;
    std::function<void()> check_;
    std::weak_ptr<SpokenLines> lines_;
    std::atomic<bool> stopped_{false};
};

}  // namespace kestrel
