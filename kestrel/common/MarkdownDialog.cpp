#include "kestrel/common/MarkdownDialog.h"

#include <memory>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/MarkDown.h"
#include "data/Must.h"
#include "gui/containers/boxlayout.h"
#include "gui/controls/textedit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/RefreshTasks.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace {

constexpr std::uint64_t kMaxHelpText = std::uint64_t{16} << 20;

}  // namespace

std::string MarkdownPreviewFile() {
    return TemplatesFolder() + "\\Markdown.html";
}

data::Result<int> RunMarkdownDialog(WindowServices services) {
    win::CheckMessageThread();
    data::MarkDown renderer = NewMarkDown();
    const std::string preview = MarkdownPreviewFile();

    auto made = NewProgramDialog("MarkdownDialog", "Markdown (Text -> HTML)", services.settings,
                                 {600, 400});
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    const ScreenExtent screen = Screensize(50, 1, 1);
    data::Must(dialog->SetMinMaxSizePixels(dialog->MinSizePixels(), {screen.width, screen.height}));
    data::Must(dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()));

    gui::Composite* panes = data::Must(gui::Composite::New(*dialog->ClientComposite()));
    data::Must(panes->SetLayout(gui::BoxLayout::NewHBoxLayout()));
    gui::TextEdit* edit = data::Must(gui::TextEdit::New(*panes, WS_VSCROLL));
    // The preview follows its own links: it is no policed view.
    gui::WebView* view = data::Must(NewProgramWebView(*panes));
    ForgetWebViewWhenDisposed(*view);

    gui::Dialog* window = dialog.get();
    gui::Composite* buttons =
        AddHelpRow(*dialog->ClientComposite(), services, {"Markdown", "input"});
    AddOkCancel(*dialog, *buttons, {}, {}, [window] { window->Accept(); });

    // Set false when the run ends: a refresh that falls due later is dropped.
    auto open = std::make_shared<bool>(true);
    KestrelSettings& settings = services.settings;
    const bool textIsMD = settings.Exclusive([&settings] { return settings.Mail.TextIsMD; });
    auto refresh = [open, edit, view, &renderer, preview, textIsMD](gui::Dialog&) {
        if (!*open) return;
        const std::string html = renderer.ToHTML(FromEditText(edit->Text()));
        // A failed write leaves the previous preview on screen.
        if (data::SetFileContent(preview, html))
            Web(*view, WebMarkdownURL(preview, textIsMD), true);
    };
    RefreshTasks tasks(std::chrono::seconds(1), [weak = gui::Weak(*window), refresh] {
        gui::Synchronize<gui::Dialog>(weak, refresh);
    });
    edit->TextChanged().Attach([&tasks] { tasks.Start(); });
    dialog->Starting().Attach([edit] {
        auto text = data::ReadWholeFile(HelpFile("Markdown.md"), kMaxHelpText);
        (void)edit->SetText(ToEditText(text ? *text : ""));
    });

    const int result = dialog->Run();
    *open = false;
    (void)data::RemovePath(preview);
    return result;
}

void AboutMarkdown(WindowServices services) {
    (void)RunMarkdownDialog(services);
}

}  // namespace kestrel
