#include "kestrel/common/ProgressWindow.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Strings.h"
#include "gui/controls/progressbar.h"
#include "gui/controls/textlabel.h"
#include "gui/core/form.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

int BarUnits(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// The least and greatest size of the window, and of the job's text (1/96 inch).
constexpr gui::Size kProgressDialogMin{300, 50}, kProgressDialogMax{500, 300};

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

// A font of the settings as a description; none (the toolkit's font) when it names no family or
// size, as the dialog kit's program font.
decl::Font DescribedFont(const Font& font) {
    if (font.Family.empty() || font.PointSize <= 0) return {};
    return {font.Family, font.PointSize, font.Bold, font.Italic, font.Underline, font.StrikeOut};
}

// The window in the big font: the job's text centred above the bar, which counts the
// milliseconds of the expected time until the job reports.
decl::Dialog ProgressDescription(const Font& big, std::string_view title, std::string_view action,
                                 data::Duration remaining, gui::Dialog** dialog,
                                 ProgressParts& parts) {
    const decl::Size least{kProgressDialogMin.Width, kProgressDialogMin.Height};
    return decl::Dialog{
        .Window = {.Font = DescribedFont(big),
                   .MaxSize = {kProgressDialogMax.Width, kProgressDialogMax.Height},
                   .MinSize = least,
                   .Name = "ProgressDialog"},
        .Layout = decl::VBox{},
        .Children =
            {decl::TextLabel{.Window = {.MinSize = least},
                             .AssignTo = &parts.label,
                             .TextAlignment = gui::AlignHCenterVCenter,
                             .Text = std::string(action)},
             decl::ProgressBar{
                 .AssignTo = &parts.bar,
                 .MaxValue = BarUnits(
                     std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count())}},
        .Icon = ProgramIcon(),
        .Title = data::JoinWords({"Busy with", std::string(title)}),
        .AssignTo = dialog};
}

data::Status RunProgressDialog(KestrelSettings& settings, std::string_view title,
                               std::string_view action, data::Duration remaining,
                               std::function<void()> process,
                               const std::shared_ptr<ProgressJob>& job) {
    const Font big = settings.Exclusive([&] { return settings.font.big; });
    gui::Dialog* built = nullptr;
    ProgressParts parts;
    auto made = BuildDialog(ProgressDescription(big, title, action, remaining, &built, parts), [&] {
        // At its least size until its layout sizes it.
        data::Must(built->SetWidth(kProgressDialogMin.Width));
        data::Must(built->SetHeight(kProgressDialogMin.Height));
    });
    if (!made) return data::Fail(made.error());
    gui::Dialog& dialog = **made;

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
