/*
 * Builds the dialog, fills its text box and keeps its buttons in step with the speech. Run builds
 * it, subscribes to its start and closing and then runs it; at the start the box is filled and a
 * thread begins to post a refresh to the GUI thread every second. Two shared pointers decide
 * whether late work may still act: lines_ for spoken texts and open_ for posted refreshes.
 * StopCollecting drops both, so whatever arrives afterwards finds nothing to act on.
 */
#include "kestrel/speech/SpeechMonitor.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/speech/core/SpeakMenu.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

using namespace std::chrono_literals;

constexpr auto kRefreshEvery = 1s;
// The dialog's smallest size, and the room it leaves on each side of the screen at most.
constexpr decl::Size kMinDialogSize{400, 200};
constexpr int kScreenBorder = 40;
// Again, Pause, Stop, Break and Close keep to these sizes; help has its own.
constexpr decl::Size kMinButtonSize{50, 40};
constexpr decl::Size kMaxButtonSize{100, 40};

}  // namespace

SpeechMonitor::SpeechMonitor(Speech& speech, ProgramSpeechHost& host, const SpeechShell& shell,
                             std::function<void()> checkSettings)
    : speech_(speech), host_(host), shell_(shell), checkSettings_(std::move(checkSettings)) {}

SpeechMonitor::~SpeechMonitor() {
    StopCollecting();
    {
        // The flag is set under the lock, so the thread can't test it, miss the notice and sleep
        // for another second.
        std::lock_guard lock(refreshLock_);
        refreshEnd_ = true;
    }
    refreshWake_.notify_all();
    // There is nothing to join when the refresh was never started, as after a failed build or
    // without a poster. A thread still joinable when destroyed would end the program.
    if (refresh_.joinable()) refresh_.join();
    if (dialog_) dialog_->Dispose();
}

void SpeechMonitor::Run(const std::function<void(SpeechMonitor&)>& started) {
    if (auto built = Build(); !built) {
        data::Log("SpeechDialog", "ERROR", built.error().Text());
        // Build may fail at its last step, after the host was given the lines, so collecting has
        // to end on this way out too.
        StopCollecting();
        return;
    }
    // The tests' hook runs after Started, so it finds the box filled and the Pause and Stop faces
    // set.
    gui::Subscription starting = dialog_->Starting().Subscribe([this, &started] {
        Started();
        if (started) started(*this);
    });
    gui::Subscription closing =
        dialog_->Closing().Subscribe([this](bool&, gui::CloseReason) { StopCollecting(); });
    (void)dialog_->Run();
    // Covers a run that returns without the closing event; after that event it changes nothing, as
    // both pointers are already empty.
    StopCollecting();
}

// Only describes the button: its entry in buttons_ stays null until Build has made the body, so
// Button must not be used before then.
decl::Widget SpeechMonitor::ButtonDescription(MonitorButton button, std::string caption,
                                              std::string_view icon, decl::Handler clicked) {
    decl::WindowFields window;
    if (button != MonitorButton::Help) {
        window.MaxSize = kMaxButtonSize;
        window.MinSize = kMinButtonSize;
    }
    // A missing icon file leaves the button without a picture.
    decl::Property image;
    if (!icon.empty() && shell_.icon)
        if (auto picture = shell_.icon(icon)) image = decl::Property(std::move(picture));
    return decl::PushButton{.Window = std::move(window),
                            .Image = std::move(image),
                            .OnClicked = std::move(clicked),
                            .Text = std::move(caption),
                            .AssignTo = &buttons_[Index(button)]};
}

// The text box above the row: help, then Again, Pause, Stop and Break in the middle, Close at
// the right.
std::vector<decl::Widget> SpeechMonitor::Body() {
    // Faces for default settings, which ShowPauseAndStop replaces with those of the record when
    // the dialog starts.
    const ButtonFace pause = PauseButtonFace({}), stop = StopButtonFace({});
    decl::Widget help = ButtonDescription(MonitorButton::Help, " help", "about", [this] {
        if (shell_.showHelp) shell_.showHelp({"Speech", "input"});
    });
    return {
        decl::TextEdit{.AssignTo = &text_, .VScroll = true},
        DialogButtonRow(
            {ButtonDescription(MonitorButton::Again, " Again", "refresh",
                               [this] {
                                   // Disabled at once rather than at the next refresh, up to a
                                   // second later; a refresh that finds speech idle enables it
                                   // again.
                                   Button(MonitorButton::Again).SetEnabled(false);
                                   speech_.SpeakAgain();
                               }),
             ButtonDescription(MonitorButton::Pause, std::string(pause.caption), pause.icon,
                               [this] { Toggle(&SpeechSettings::Paused); }),
             ButtonDescription(MonitorButton::Stop, std::string(stop.caption), stop.icon,
                               [this] { Toggle(&SpeechSettings::Stopped); }),
             ButtonDescription(MonitorButton::Break, " Break", "exit",
                               [this] {
                                   // Likewise disabled at once, until a refresh finds speech busy.
                                   Button(MonitorButton::Break).SetEnabled(false);
                                   speech_.SpeakBreak();
                               }),
             decl::HSpacer{},
             ButtonDescription(MonitorButton::Close, " Close", "", [this] { dialog_->Cancel(); })},
            {.leading = {std::move(help)}})};
}

data::Status SpeechMonitor::Build() {
    const decl::Dialog description{.Window = {.MinSize = kMinDialogSize, .Name = "SpeechDialog"},
                                   .Layout = decl::VBox{},
                                   .Title = "Speech"};
    auto dialog = description.Create(gui::CurrentForm());
    if (!dialog) return data::Fail(dialog.error());
    dialog_ = std::move(*dialog);
    gui::Dialog& dlg = *dialog_;
    // The shell dresses the dialog before its body is made: the body keeps the toolkit's font.
    if (shell_.dressDialog) shell_.dressDialog(dlg);
    const ScreenExtent screen = Screensize(kScreenBorder, 0, 0);
    // The smallest size is given for 96 DPI and converted to pixels; the largest is the screen
    // extent as it stands.
    if (auto s = dlg.SetMinMaxSizePixels(
            dlg.SizeFrom96DPI({kMinDialogSize.Width, kMinDialogSize.Height}),
            {screen.width, screen.height});
        !s) {
        return s;
    }
    if (auto s = decl::BuildInto(*dlg.ClientComposite(), Body()); !s) return s;
    // Spoken texts are collected from here on.
    lines_ = std::make_shared<SpokenLines>(
        [box = text_](const std::string& line) { box->AddLine(line); });
    // The host keeps only a weak pointer, so dropping lines_ is enough to end the collecting.
    host_.SetSpokenLines(lines_);
    // Comes after the body is built, since the Close button doesn't exist before that.
    return dlg.SetCancelButton(&Button(MonitorButton::Close));
}

void SpeechMonitor::SetFace(MonitorButton button, std::string_view caption, std::string_view icon) {
    gui::PushButton& face = Button(button);
    (void)face.SetText(caption);
    // A missing icon file leaves the button without a picture.
    (void)face.SetImage(!icon.empty() && shell_.icon ? shell_.icon(icon) : nullptr);
}

// Reads the record anew and sets both faces, whichever switch was flipped.
void SpeechMonitor::ShowPauseAndStop() {
    const SpeechSettings settings = host_.Settings();
    const ButtonFace pause = PauseButtonFace(settings), stop = StopButtonFace(settings);
    SetFace(MonitorButton::Pause, pause.caption, pause.icon);
    SetFace(MonitorButton::Stop, stop.caption, stop.icon);
}

void SpeechMonitor::Started() {
    (void)text_->SetText(speech_.RecentSpokenText().Join("\r\n"));
    ShowPauseAndStop();
    StartRefresh();
}

// The record changes first; the Speak menu and the two faces are then brought into line with it.
void SpeechMonitor::Toggle(bool SpeechSettings::*setting) {
    host_.ToggleSetting(setting);
    if (checkSettings_) checkSettings_();
    ShowPauseAndStop();
}

void SpeechMonitor::Refresh() {
    // One reading serves both buttons, so a pass leaves exactly one of Again and Break enabled.
    const bool busy = speech_.SpeechBusy();
    Button(MonitorButton::Again).SetEnabled(!busy);
    Button(MonitorButton::Break).SetEnabled(busy);
}

void SpeechMonitor::StartRefresh() {
    // Without a poster the thread would have no way to reach the GUI thread, so none is started.
    if (!shell_.post) return;
    open_ = std::make_shared<SpeechMonitor*>(this);
    refresh_ = std::thread([this, open = std::weak_ptr<SpeechMonitor*>(open_)] {
        std::unique_lock lock(refreshLock_);
        // The wait returns the flag: false after a full second, which posts a refresh, and true
        // once the destructor has set it, which ends the loop. The first refresh thus comes a
        // second after the start.
        while (!refreshWake_.wait_for(lock, kRefreshEvery, [this] { return refreshEnd_; })) {
            shell_.post([open] {
                // Tested when the action runs, not when it is posted. The monitor is closed and
                // destroyed on the GUI thread too, so it can't go away between this test and the
                // refresh.
                if (auto monitor = open.lock()) (*monitor)->Refresh();
            });
        }
    });
}

// Leaves the thread running until the destructor joins it; its posts merely do nothing from here
// on. Calling this again is harmless.
void SpeechMonitor::StopCollecting() {
    lines_.reset();
    open_.reset();
}

}  // namespace kestrel
