/*
 * Shows help pages in a modal dialog and lets the user go from one topic to the next. ShowHelp
 * hands RunHelpTopics the help folder, a way to list it and a way to show a page; each page shown
 * is one run of AskHelp, which returns the label of the pressed button. AskHelp describes the
 * dialog first, has BuildDialog fill the window pointers, and runs it last. HelpTopicFile stands
 * apart and only turns a topic word into a file path.
 */
#include "kestrel/common/HelpDialog.h"

#include "data/FileOps.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/HelpTopics.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's first size and its least; the topic buttons' least and largest size, and the
// largest of their row (1/96 inch).
constexpr gui::Size kHelpDialogSize{400, 400};
constexpr gui::Size kTopicButtonMin{50, 40}, kTopicButtonMax{200, 40};
constexpr gui::Size kTopicRowMax{600, 40};

bool TextIsMarkdown(KestrelSettings& settings) {
    return settings.Exclusive([&settings] { return settings.Mail.TextIsMD; });
}

}  // namespace

std::string AskHelp(WindowServices services, std::string_view title, std::string_view fileName,
                    std::string_view selected, const std::vector<std::string>& buttons) {
    // Declared before the description, which keeps the addresses of the two pointers. The result
    // stays empty unless a topic button writes it, so closing the dialog in another way returns
    // the empty text.
    gui::Dialog* dialog = nullptr;
    gui::WebView* view = nullptr;
    std::string result;
    std::vector<decl::Widget> children{decl::WebView{.AssignTo = &view,
                                                     .NativeContextMenuEnabled = true,
                                                     .ShortcutsEnabled = true,
                                                     .BrowserFactory = ProgramBrowserFactory()}};
    if (!buttons.empty()) {
        std::vector<decl::Widget> row{decl::HSpacer{}};
        for (const std::string& label : buttons) {
            // The handler owns a copy of its label but takes `dialog` by reference, since that
            // pointer is still null while the row is described. With `selected` "input" and the
            // buttons Tools, input and OK, just "input" is disabled.
            row.push_back(decl::PushButton{
                .Window = {.Enabled = label != selected,
                           .MaxSize = {kTopicButtonMax.Width, kTopicButtonMax.Height},
                           .MinSize = {kTopicButtonMin.Width, kTopicButtonMin.Height}},
                .OnClicked =
                    [&result, label, &dialog] {
                        // Set before Accept, which ends the run; AskHelp returns this text
                        // afterwards.
                        result = label;
                        dialog->Accept();
                    },
                .Text = label});
        }
        row.push_back(decl::HSpacer{});
        // Without margins: the row is as high as its buttons.
        children.push_back(
            decl::Composite{.Window = {.MaxSize = {kTopicRowMax.Width, kTopicRowMax.Height}},
                            .Layout = decl::Flow{.MarginsZero = true},
                            .Children = std::move(row)});
    }
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(services.settings),
                   .MinSize = {kHelpDialogSize.Width, kHelpDialogSize.Height},
                   .Name = "AskHelp"},
        .Layout = decl::VBox{.MarginsZero = true, .SpacingZero = true},
        .Children = std::move(children),
        .Icon = ProgramIcon(),
        .Title = std::string(title),
        .AssignTo = &dialog};

    const std::string page = WebMarkdownURL(fileName, TextIsMarkdown(services.settings));
    // What the description can't say: the view under the program's link policy, the dialog at
    // its least size until its layout sizes it, and the page shown once it starts.
    std::unique_ptr<gui::Dialog> made = data::Must(BuildDialog(description, [&] {
        // The policy is in place before the first page: the page is loaded by the Starting
        // handler, which is only attached here.
        PoliceWebView(*view, services);
        data::Must(dialog->SetWidth(kHelpDialogSize.Width));
        data::Must(dialog->SetHeight(kHelpDialogSize.Height));
        // The view pointer is filled by now, so it can be copied; the handler also keeps its own
        // copy of the page address.
        dialog->Starting().Attach([view, page] { Web(*view, page, false); });
    }));
    (void)made->Run();
    return result;
}

std::string HelpTopicFile(std::string_view topic) {
    const std::string direct = HelpFile(std::string(topic) + ".md");
    // An exact file name wins before the folder is scanned.
    if (data::FileExists(direct)) return direct;
    const std::string word = data::AsciiLower(topic);
    // Every name begins with the empty text, so without this stop an empty topic would match the
    // first .md file.
    if (word.empty()) return "";
    auto entries = data::ListDirectory(HelpFile(""));
    if (!entries) return "";
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir) continue;
        const std::string name = data::AsciiLower(entry.Name);
        if (!name.ends_with(".md")) continue;
        const std::string stem = name.substr(0, name.size() - 3);
        // The comparison uses lower-case copies, but the path is made from the entry's own
        // spelling: "run" matches the stem "settings run" and gives "settings Run.md".
        if (stem.starts_with(word) || stem.ends_with(word)) return HelpFile(entry.Name);
    }
    return "";
}

void ShowHelp(WindowServices services, const std::vector<std::string>& topics) {
    const std::string folder = HelpFile("");
    // Reads the folder afresh at each call; a folder that can't be listed counts as one without
    // files.
    const auto listing = [&folder] {
        std::vector<std::string> names;
        if (auto entries = data::ListDirectory(folder)) {
            for (const data::DirEntry& entry : *entries) {
                if (!entry.IsDir) names.push_back(entry.Name);
            }
        }
        return names;
    };
    RunHelpTopics(topics, folder, listing,
                  [services](std::string_view title, std::string_view fileName,
                             std::string_view selected, const std::vector<std::string>& buttons) {
                      return AskHelp(services, title, fileName, selected, buttons);
                  });
}

}  // namespace kestrel
