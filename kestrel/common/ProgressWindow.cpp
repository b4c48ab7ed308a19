#include "kestrel/common/ProgressWindow.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "data/Log.h"
#include "data/Strings.h"
#include "gui/controls/progressbar.h"
#include "gui/controls/textlabel.h"
#include "gui/core/form.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

int BarUnits(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// The parts a refresh changes; they live as long as the dialog.
struct ProgressParts {
    gui::TextLabel* label = nullptr;
    gui::ProgressBar* bar = nullptr;
};

void ShowView(const ProgressParts& parts, const ProgressView& view) {
    (void)parts.label->SetText(view.text);
    parts.bar->SetRange(0, BarUnits(view.barMax));
    parts.bar->SetValue(BarUnits(view.barPos));
}

data::Status RunProgressDialog(KestrelSettings& settings, std::string_view title,
                               std::string_view action, data::Duration remaining,
                               std::function<void()> process,
                               const std::shared_ptr<ProgressJob>& job) {
    const Font big = settings.Exclusive([&] { return settings.font.big; });
    auto made =
        NewProgramDialog("ProgressDialog", data::JoinWords({"Busy with", std::string(title)}), big,
                         {300, 50}, {500, 300});
    if (!made) return data::Fail(made.error());
    gui::Dialog& dialog = **made;
    gui::ContainerBase& client = *dialog.ClientComposite();

    ProgressParts parts;
    auto label = gui::TextLabel::New(client);
    if (!label) return data::Fail(label.error());
    parts.label = *label;
    if (auto s = parts.label->SetMinMaxSize({300, 50}, {}); !s) return s;
    if (auto s = parts.label->SetTextAlignment(gui::AlignHCenterVCenter); !s) return s;
    if (auto s = parts.label->SetText(action); !s) return s;
    auto bar = gui::ProgressBar::New(client);
    if (!bar) return data::Fail(bar.error());
    parts.bar = *bar;
    parts.bar->SetRange(
        0, BarUnits(std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count()));

    // The job's tasks reach this dialog only while it lives: a late refresh or close of a job
    // whose dialog was closed early finds it gone and does nothing.
    const gui::WeakRef<gui::Dialog> target = gui::Weak(dialog);
    ProgressJob::Hooks hooks{
        .refresh =
            [target, parts](const ProgressView& view) {
                gui::Synchronize<gui::Dialog>(
                    target, [parts, view](gui::Dialog&) { ShowView(parts, view); });
            },
        .close =
            [target] {
                gui::Synchronize<gui::Dialog>(target, [](gui::Dialog& shown) { shown.Accept(); });
            },
    };
    dialog.Starting().Attach([&dialog, &job, &process, &hooks] {
        ::UpdateWindow(dialog.Handle());  // painted before the job can keep the GUI thread busy
        job->Start(std::move(process), std::move(hooks));
    });
    dialog.Run();
    return {};
}

}  // namespace

void ShowProgress(KestrelSettings& settings, std::string_view title, std::string_view action,
                  data::Duration remaining, std::function<void()> process) {
    // Busy from here on, so a window closed at once is never taken for a finished job.
    const std::shared_ptr<ProgressJob> job = ProgressJob::New(std::string(action), remaining);
    // A window that can't be made runs no job: it stays busy, so the caller takes it as
    // cancelled rather than finished.
    if (auto shown = RunProgressDialog(settings, title, action, remaining, std::move(process), job);
        !shown)
        data::Log("ShowProgress", "ERROR", shown.error().Text());
}

}  // namespace kestrel
