#include "kestrel/common/HelpDialog.h"

#include "data/FileOps.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/HelpTopics.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace {

bool TextIsMarkdown(KestrelSettings& settings) {
    return settings.Exclusive([&settings] { return settings.Mail.TextIsMD; });
}

}  // namespace

std::string AskHelp(WindowServices services, std::string_view title, std::string_view fileName,
                    std::string_view selected, const std::vector<std::string>& buttons) {
    win::CheckMessageThread();
    std::unique_ptr<gui::Dialog> dialog =
        data::Must(NewProgramDialog("AskHelp", title, services.settings, {400, 400}));
    auto layout = gui::BoxLayout::NewVBoxLayout();
    data::Must(layout->SetMargins({}));
    data::Must(layout->SetSpacing(0));
    data::Must(dialog->SetLayout(std::move(layout)));

    gui::WebView* view = data::Must(NewProgramWebView(*dialog->ClientComposite()));
    view->SetShortcutsEnabled(true);
    view->SetNativeContextMenuEnabled(true);
    PoliceWebView(*view, services);

    std::string result;
    if (!buttons.empty()) {
        gui::Composite* row = data::Must(gui::Composite::New(*dialog->ClientComposite()));
        // Without margins: the row is as high as its buttons.
        auto flow = gui::FlowLayout::NewFlowLayout();
        data::Must(flow->SetMargins({}));
        data::Must(row->SetLayout(std::move(flow)));
        data::Must(row->SetMinMaxSize({}, {600, 40}));
        data::Must(AddHSpacer(*row));
        for (const std::string& label : buttons) {
            gui::PushButton* button = data::Must(
                AddPushButton(*row, label, {50, 40}, {200, 40}, [&result, label, &dialog] {
                    result = label;
                    dialog->Accept();
                }));
            button->SetEnabled(label != selected);
        }
        data::Must(AddHSpacer(*row));
    }

    const std::string page = WebMarkdownURL(fileName, TextIsMarkdown(services.settings));
    dialog->Starting().Attach([view, page] { Web(*view, page, false); });
    (void)dialog->Run();
    return result;
}

std::string HelpTopicFile(std::string_view topic) {
    const std::string direct = HelpFile(std::string(topic) + ".md");
    if (data::FileExists(direct)) return direct;
    const std::string word = data::AsciiLower(topic);
    if (word.empty()) return "";
    auto entries = data::ListDirectory(HelpFile(""));
    if (!entries) return "";
    for (const data::DirEntry& entry : *entries) {
        if (entry.IsDir) continue;
        const std::string name = data::AsciiLower(entry.Name);
        if (!name.ends_with(".md")) continue;
        const std::string stem = name.substr(0, name.size() - 3);
        if (stem.starts_with(word) || stem.ends_with(word)) return HelpFile(entry.Name);
    }
    return "";
}

void ShowHelp(WindowServices services, const std::vector<std::string>& topics) {
    const std::string folder = HelpFile("");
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

gui::Composite* AddHelpRow(gui::ContainerBase& parent, WindowServices services,
                           std::vector<std::string> topics) {
    gui::Composite* row = data::Must(gui::Composite::New(parent));
    data::Must(row->SetLayout(gui::BoxLayout::NewHBoxLayout()));
    gui::PushButton* help =
        data::Must(AddPushButton(*row, " help", {}, {}, [services, topics = std::move(topics)] {
            ShowHelp(services, topics);
        }));
    if (auto icon = ResourceIcon("about")) (void)help->SetImage(icon);
    data::Must(AddHSpacer(*row));
    return row;
}

}  // namespace kestrel
