#pragma once
// The speech monitor: a modal dialog that lists the recent clipboard texts and every text spoken
// while it is open, with the buttons help, Again, Pause, Stop, Break and Close. Once a second,
// while it is open, Again is enabled exactly when speech is idle and Break exactly when it is
// busy. GUI thread only.

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gui/controls/pushbutton.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/builder.h"
#include "kestrel/speech/ProgramSpeechHost.h"
#include "kestrel/speech/SpeechShell.h"
#include "kestrel/speech/core/Speech.h"

namespace kestrel {

enum class MonitorButton { Help, Again, Pause, Stop, Break, Close };

class SpeechMonitor {
  public:
    // All references outlive the monitor; `checkSettings` makes the Speak menu agree with the
    // settings record after Pause or Stop.
    SpeechMonitor(Speech& speech, ProgramSpeechHost& host, const SpeechShell& shell,
                  std::function<void()> checkSettings);
    ~SpeechMonitor();
    SpeechMonitor(const SpeechMonitor&) = delete;
    SpeechMonitor& operator=(const SpeechMonitor&) = delete;

    // Shows the dialog over the current form and runs it until it closes; `started` (tests) runs
    // when it has started. Spoken texts are collected from the making of the text box until the
    // dialog closes.
    void Run(const std::function<void(SpeechMonitor&)>& started = {});

    // While it runs.
    gui::Dialog& Dialog() { return *dialog_; }
    gui::TextEdit& TextBox() { return *text_; }
    gui::PushButton& Button(MonitorButton button) { return *buttons_[Index(button)]; }
    // One pass of the refresh: Again enabled when speech is idle, Break when it is busy.
    void Refresh();

  private:
    static std::size_t Index(MonitorButton button) { return static_cast<std::size_t>(button); }
    data::Status Build();
    std::vector<gui::decl::Widget> Body();
    gui::decl::Widget ButtonDescription(MonitorButton button, std::string caption,
                                        std::string_view icon, gui::decl::Handler clicked);
    void SetFace(MonitorButton button, std::string_view caption, std::string_view icon);
    void ShowPauseAndStop();
    void Started();
    void Toggle(bool SpeechSettings::*setting);
    void StartRefresh();
    void StopCollecting();

    Speech& speech_;
    ProgramSpeechHost& host_;
    const SpeechShell& shell_;
    std::function<void()> checkSettings_;

    std::unique_ptr<gui::Dialog> dialog_;
    gui::TextEdit* text_ = nullptr;
    std::array<gui::PushButton*, 6> buttons_{};
    std::shared_ptr<SpokenLines> lines_;  // spoken texts reach the text box while this lives
    // Refreshes posted to the GUI thread act only while the dialog is open.
    std::shared_ptr<SpeechMonitor*> open_;

    std::mutex refreshLock_;
    std::condition_variable refreshWake_;
    bool refreshEnd_ = false;
    std::thread refresh_;  // last: joined before the members it uses go
};

}  // namespace kestrel
