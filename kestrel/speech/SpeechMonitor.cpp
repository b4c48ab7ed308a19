#include "kestrel/speech/SpeechMonitor.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "data/Log.h"
#include "gui/containers/boxlayout.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/speech/core/SpeakMenu.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

constexpr auto kRefreshEvery = 1s;
// The dialog's smallest size, and the room it leaves on each side of the screen at most.
constexpr gui::Size kMinDialogSize{400, 200};
constexpr int kScreenBorder = 40;
// Again, Pause, Stop, Break and Close keep to these sizes; help has its own.
constexpr gui::Size kMinButtonSize{50, 40};
constexpr gui::Size kMaxButtonSize{100, 40};

// A push button as high as its minimum size asks: across a row the box layout gives a button its
// size hint, not its minimum.
class SizedPushButton : public gui::PushButton {
  public:
    gui::Size SizeHint() const override {
        const gui::Size hint = PushButton::SizeHint(), least = MinSizePixels();
        return {std::max(hint.Width, least.Width), std::max(hint.Height, least.Height)};
    }
};

}  // namespace

SpeechMonitor::SpeechMonitor(Speech& speech, ProgramSpeechHost& host, const SpeechShell& shell,
                             std::function<void()> checkSettings)
    : speech_(speech), host_(host), shell_(shell), checkSettings_(std::move(checkSettings)) {}

SpeechMonitor::~SpeechMonitor() {
    StopCollecting();
    {
        std::lock_guard lock(refreshLock_);
        refreshEnd_ = true;
    }
    refreshWake_.notify_all();
    if (refresh_.joinable()) refresh_.join();
    if (dialog_) dialog_->Dispose();
}

void SpeechMonitor::Run(const std::function<void(SpeechMonitor&)>& started) {
    if (auto built = Build(); !built) {
        data::Log("SpeechDialog", "ERROR", built.error().Text());
        StopCollecting();
        return;
    }
    gui::Subscription starting = dialog_->Starting().Subscribe([this, &started] {
        Started();
        if (started) started(*this);
    });
    gui::Subscription closing =
        dialog_->Closing().Subscribe([this](bool&, gui::CloseReason) { StopCollecting(); });
    (void)dialog_->Run();
    StopCollecting();
}

data::Status SpeechMonitor::Build() {
    auto dialog = gui::newDialogWithStyle(gui::CurrentForm(), WS_THICKFRAME);
    if (!dialog) return data::Fail(dialog.error());
    dialog_ = std::move(*dialog);
    gui::Dialog& dlg = *dialog_;
    dlg.SetName("SpeechDialog");
    if (auto s = dlg.SetTitle("Speech"); !s) return s;
    if (shell_.dressDialog) shell_.dressDialog(dlg);
    const ScreenExtent screen = Screensize(kScreenBorder, 0, 0);
    if (auto s = dlg.SetMinMaxSizePixels(dlg.SizeFrom96DPI(kMinDialogSize),
                                         {screen.width, screen.height});
        !s) {
        return s;
    }
    if (auto s = dlg.SetLayout(gui::BoxLayout::NewVBoxLayout()); !s) return s;
    gui::ContainerBase& client = *dlg.ClientComposite();

    auto text = gui::TextEdit::New(client, WS_VSCROLL);
    if (!text) return data::Fail(text.error());
    text_ = *text;
    lines_ = std::make_shared<SpokenLines>(
        [box = text_](const std::string& line) { box->AddLine(line); });
    host_.SetSpokenLines(lines_);

    auto row = gui::Composite::New(client);
    if (!row) return data::Fail(row.error());
    if (auto s = (*row)->SetLayout(gui::BoxLayout::NewHBoxLayout()); !s) return s;
    auto help = AddButton(**row, MonitorButton::Help, " help", "about");
    if (!help) return data::Fail(help.error());
    if (auto s = AddHSpacer(**row); !s) return s;
    const ButtonFace pause = PauseButtonFace({}), stop = StopButtonFace({});
    using Face = std::tuple<MonitorButton, std::string_view, std::string_view>;
    for (auto [button, caption, icon] : {Face{MonitorButton::Again, " Again", "refresh"},
                                         Face{MonitorButton::Pause, pause.caption, pause.icon},
                                         Face{MonitorButton::Stop, stop.caption, stop.icon},
                                         Face{MonitorButton::Break, " Break", "exit"}}) {
        auto made = AddButton(**row, button, caption, icon);
        if (!made) return data::Fail(made.error());
    }
    if (auto s = AddHSpacer(**row); !s) return s;
    auto close = AddButton(**row, MonitorButton::Close, " Close", "");
    if (!close) return data::Fail(close.error());

    Button(MonitorButton::Help).Clicked().Attach([this] {
        if (shell_.showHelp) shell_.showHelp({"Speech", "input"});
    });
    Button(MonitorButton::Again).Clicked().Attach([this] {
        Button(MonitorButton::Again).SetEnabled(false);
        speech_.SpeakAgain();
    });
    Button(MonitorButton::Pause).Clicked().Attach([this] { Toggle(&SpeechSettings::Paused); });
    Button(MonitorButton::Stop).Clicked().Attach([this] { Toggle(&SpeechSettings::Stopped); });
    Button(MonitorButton::Break).Clicked().Attach([this] {
        Button(MonitorButton::Break).SetEnabled(false);
        speech_.SpeakBreak();
    });
    Button(MonitorButton::Close).Clicked().Attach([this] { dialog_->Cancel(); });
    return dlg.SetCancelButton(&Button(MonitorButton::Close));
}

data::Result<gui::PushButton*> SpeechMonitor::AddButton(gui::ContainerBase& row,
                                                        MonitorButton button,
                                                        std::string_view caption,
                                                        std::string_view icon) {
    auto made = gui::New<SizedPushButton>(row);
    if (!made) return data::Fail(made.error());
    buttons_[Index(button)] = *made;
    SetFace(button, caption, icon);
    if (button != MonitorButton::Help) {
        if (auto s = (*made)->SetMinMaxSize(kMinButtonSize, kMaxButtonSize); !s) {
            return data::Fail(s.error());
        }
    }
    return static_cast<gui::PushButton*>(*made);
}

void SpeechMonitor::SetFace(MonitorButton button, std::string_view caption, std::string_view icon) {
    gui::PushButton& face = Button(button);
    (void)face.SetText(caption);
    // A missing icon file leaves the button without a picture.
    (void)face.SetImage(!icon.empty() && shell_.icon ? shell_.icon(icon) : nullptr);
}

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

void SpeechMonitor::Toggle(bool SpeechSettings::*setting) {
    host_.ToggleSetting(setting);
    if (checkSettings_) checkSettings_();
    ShowPauseAndStop();
}

void SpeechMonitor::Refresh() {
    const bool busy = speech_.SpeechBusy();
    Button(MonitorButton::Again).SetEnabled(!busy);
    Button(MonitorButton::Break).SetEnabled(busy);
}

void SpeechMonitor::StartRefresh() {
    if (!shell_.post) return;
    open_ = std::make_shared<SpeechMonitor*>(this);
    refresh_ = std::thread([this, open = std::weak_ptr<SpeechMonitor*>(open_)] {
        std::unique_lock lock(refreshLock_);
        while (!refreshWake_.wait_for(lock, kRefreshEvery, [this] { return refreshEnd_; })) {
            shell_.post([open] {
                if (auto monitor = open.lock()) (*monitor)->Refresh();
            });
        }
    });
}

void SpeechMonitor::StopCollecting() {
    lines_.reset();
    open_.reset();
}

}  // namespace kestrel
