#include "kestrel/common/MarkdownDialog.h"

#include <memory>
#include <optional>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/MarkDown.h"
#include "data/Must.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/RefreshTasks.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr std::uint64_t kMaxHelpText = std::uint64_t{16} << 20;
// The dialog's first size and its least (1/96 inch).
constexpr gui::Size kMarkdownDialogSize{600, 400};

}  // namespace

std::string MarkdownPreviewFile() {
    return TemplatesFolder() + "\\Markdown.html";
}

data::Result<int> RunMarkdownDialog(WindowServices services) {
    win::CheckMessageThread();
    data::MarkDown renderer = NewMarkDown();
    const std::string preview = MarkdownPreviewFile();
    KestrelSettings& settings = services.settings;
    const bool textIsMD = settings.Exclusive([&settings] { return settings.Mail.TextIsMD; });

    gui::Dialog* dialog = nullptr;
    gui::TextEdit* edit = nullptr;
    gui::WebView* view = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    // Made once the dialog is: each change of the text starts one.
    std::optional<RefreshTasks> tasks;
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(settings),
                   .MinSize = {kMarkdownDialogSize.Width, kMarkdownDialogSize.Height},
                   .Name = "MarkdownDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::Composite{
                         .Layout = decl::HBox{},
                         .Children = {decl::TextEdit{.AssignTo = &edit,
                                                     .OnTextChanged =
                                                         [&tasks] {
                                                             if (tasks) tasks->Start();
                                                         },
                                                     .VScroll = true},
                                      // The preview follows its own links: it is no
                                      // policed view.
                                      decl::WebView{.AssignTo = &view,
                                                    .BrowserFactory = ProgramBrowserFactory()}}},
                     HelpRow(services, {"Markdown", "input"},
                             {DialogButton(
                                  &ok, "OK", [&dialog] { dialog->Accept(); }, kNaturalButtonSize),
                              DialogButton(
                                  &cancel, "Cancel", [&dialog] { dialog->Cancel(); },
                                  kNaturalButtonSize)})},
        .Icon = ProgramIcon(),
        .Title = "Markdown (Text -> HTML)",
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};

    // Set false when the run ends: a refresh that falls due later is dropped.
    auto open = std::make_shared<bool>(true);
    // What the description can't say: the preview forgets its page when it goes, the dialog may
    // grow to the screen less a border, starts at its least size, refreshes the preview one
    // second after the typing stops, and shows the help's markdown page once it starts.
    auto made = BuildDialog(description, [&] {
        ForgetWebViewWhenDisposed(*view);
        const ScreenExtent screen = Screensize(50, 1, 1);
        data::Must(
            dialog->SetMinMaxSizePixels(dialog->MinSizePixels(), {screen.width, screen.height}));
        data::Must(dialog->SetWidth(kMarkdownDialogSize.Width));
        data::Must(dialog->SetHeight(kMarkdownDialogSize.Height));
        auto refresh = [open, edit, view, &renderer, preview, textIsMD](gui::Dialog&) {
            if (!*open) return;
            const std::string html = renderer.ToHTML(FromEditText(edit->Text()));
            // A failed write leaves the previous preview on screen.
            if (data::SetFileContent(preview, html))
                Web(*view, WebMarkdownURL(preview, textIsMD), true);
        };
        tasks.emplace(std::chrono::seconds(1), [weak = gui::Weak(*dialog), refresh] {
            gui::Synchronize<gui::Dialog>(weak, refresh);
        });
        dialog->Starting().Attach([edit] {
            auto text = data::ReadWholeFile(HelpFile("Markdown.md"), kMaxHelpText);
            (void)edit->SetText(ToEditText(text ? *text : ""));
        });
    });
    if (!made) return std::unexpected(made.error());

    const int result = (*made)->Run();
    *open = false;
    tasks.reset();  // joined while the dialog is still there
    (void)data::RemovePath(preview);
    return result;
}

void AboutMarkdown(WindowServices services) {
    (void)RunMarkdownDialog(services);
}

}  // namespace kestrel
