/*
 * Shared building blocks for the program's dialogs, in two styles. Declarative windows are
 * described with the font, icon, button row and question form helpers and then made by
 * BuildDialog; hand-built ones come from NewProgramDialog, already dressed and with a vertical
 * layout. Both take the current form as owner and report failure as a result, while a missing icon
 * or an unusable font only leaves the default look. Two text helpers convert line ends on the way
 * into and out of edit controls.
 */
#include "kestrel/common/DialogKit.h"

#include <utility>

#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/icon.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/common/core/Settings.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// Both heights are 100, so the question box can only grow in width, from 300 to 1000.
constexpr gui::Size kQuestionBoxMin{300, 100}, kQuestionBoxMax{1000, 100};

Font SettingsRecordFont(KestrelSettings& settings) {
    // Returns a copy made inside Exclusive, so callers can go on using the font after the settings
    // are released.
    return settings.Exclusive([&settings] { return settings.Font; });
}

}  // namespace

// ---- The program's looks ----

gui::Font* ToolkitFont(const Font& font) {
    // Null means "leave the window's font alone": callers test for it before SetFont. A font the
    // toolkit can't make ends the same way below.
    if (font.Family.empty() || font.PointSize <= 0) return nullptr;
    int style = 0;
    if (font.Bold) style |= gui::FontBold;
    if (font.Italic) style |= gui::FontItalic;
    if (font.Underline) style |= gui::FontUnderline;
    if (font.StrikeOut) style |= gui::FontStrikeOut;
    auto made = gui::Font::New(font.Family, font.PointSize, style);
    return made ? *made : nullptr;
}

gui::Font* SettingsFont(KestrelSettings& settings) {
    return ToolkitFont(SettingsRecordFont(settings));
}

std::shared_ptr<gui::Image> AppIcon() {
    auto icon = gui::NewIconFromResourceId(AppIconResource());
    return icon ? std::shared_ptr<gui::Image>(*icon) : nullptr;
}

void DressWindow(gui::FormBase& window, KestrelSettings& settings) {
    if (gui::Font* font = SettingsFont(settings)) window.SetFont(font);
    // A program without its icon resource (a test program) keeps the default icon.
    if (auto icon = AppIcon()) (void)window.SetIcon(icon);
}

std::shared_ptr<gui::Image> ResourceIcon(std::string_view name) {
    // Loaded straight from the file: the cache's lock covers the load, which the toolkit's
    // resource manager, made for the GUI thread, would not.
    static IconCache<gui::Image> icons(
        [](std::string_view iconName) -> std::shared_ptr<gui::Image> {
            auto image = gui::NewImageFromFile(ResourceIconFile(iconName));
            return image ? *image : nullptr;
        });
    return icons.Icon(name);
}

// A missing image becomes an empty value, so a menu item without its icon still appears.
gui::PropertyValue ResourceIconValue(std::string_view name) {
    if (auto image = ResourceIcon(name)) return image;
    return {};
}

// ---- Descriptions ----

decl::Font ProgramFont(KestrelSettings& settings) {
    const Font font = SettingsRecordFont(settings);
    // The same test as in ToolkitFont, so described and hand-built windows keep the default font
    // in the same cases.
    if (font.Family.empty() || font.PointSize <= 0) return {};
    return {font.Family, font.PointSize, font.Bold, font.Italic, font.Underline, font.StrikeOut};
}

decl::Property ProgramIcon() {
    if (auto icon = AppIcon()) return decl::Property(std::move(icon));
    return {};
}

// Without topics this is a plain DialogButtonRow. With them, a help button goes before the
// caller's own leading widgets: leading {A} and buttons {OK, Cancel} give help, A, spacer, OK,
// Cancel. The click handler keeps its own copies of the services and topics, because it runs long
// after this call has returned.
decl::Widget HelpRow(WindowServices services, std::vector<std::string> topics,
                     std::vector<decl::Widget> buttons, ButtonRowParts parts) {
    if (!topics.empty()) {
        decl::Property icon;
        if (auto image = ResourceIcon("about")) icon = decl::Property(std::move(image));
        parts.leading.insert(
            parts.leading.begin(),
            decl::PushButton{
                .Image = std::move(icon),
                .OnClicked = [services, topics = std::move(topics)] { ShowHelp(services, topics); },
                .Text = " help"});
    }
    return DialogButtonRow(std::move(buttons), std::move(parts));
}

decl::Widget DialogButtonRow(std::vector<decl::Widget> buttons, ButtonRowParts parts) {
    std::vector<decl::Widget> row;
    for (decl::Widget& widget : parts.leading)
        row.push_back(std::move(widget));
    // The spacer takes the spare width, which keeps the leading widgets at the left and the
    // buttons at the right.
    row.push_back(decl::HSpacer{});
    for (decl::Widget& button : buttons)
        row.push_back(std::move(button));
    return decl::Composite{.Place = std::move(parts.place),
                           .Layout = decl::HBox{.MarginsZero = parts.tight},
                           .Children = std::move(row)};
}

decl::Dialog QuestionForm(std::string name, std::string title, std::string question,
                          KestrelSettings& settings, decl::Widget answer, decl::Widget buttons) {
    // The question spans both columns of the first grid row and the "Answer" label starts the
    // second. The caller's answer widget is moved in as it is, so it has to bring its own place in
    // the grid, such as row 1, column 1.
    return decl::Dialog{
        .Window = {.Font = ProgramFont(settings),
                   .MinSize = {kQuestionWindowSize.Width, kQuestionWindowSize.Height},
                   .Name = std::move(name)},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{
                         .Window = {.MaxSize = {kQuestionBoxMax.Width, kQuestionBoxMax.Height},
                                    .MinSize = {kQuestionBoxMin.Width, kQuestionBoxMin.Height}},
                         .Layout = decl::Grid{},
                         .Children = {decl::Label{.Place = {.ColumnSpan = 2},
                                                  .Text = std::move(question)},
                                      decl::Label{.Place = {.Row = 1}, .Text = "Answer"},
                                      std::move(answer)}},
                     std::move(buttons)},
        .Icon = ProgramIcon(),
        .Title = std::move(title)};
}

// `built` runs only after the description has been created, so it can finish the setup on existing
// widgets. It must hold a callable, as it is called unchecked. A data::Fault it throws becomes the
// returned error, and the half-prepared dialog is destroyed with `made`; other exceptions pass
// through to the caller.
data::Result<std::unique_ptr<gui::Dialog>> BuildDialog(const decl::Dialog& description,
                                                       const std::function<void()>& built) {
    win::CheckMessageThread();
    auto made = description.Create(gui::CurrentForm());
    if (!made) return made;
    try {
        built();
    } catch (const data::Fault& fault) {
        return data::Fail(fault.error());
    }
    return made;
}

void TellNoMenuActions(Asker& asker) {
    asker.Note(kNoMenuActionsNote);
}

// The action keeps a reference to the asker, so the asker must outlive the menu. The same holds
// for NoMenuActionsEntry, which gives the icon by name instead of loading it.
std::vector<decl::MenuItem> NoMenuItems(Asker& asker) {
    return {decl::Action{.Text = "No actions",
                         .Image = ResourceIconValue("no"),
                         .OnTriggered = [&asker] { TellNoMenuActions(asker); }}};
}

ContextMenuEntry NoMenuActionsEntry(Asker& asker) {
    return {.text = "No actions", .icon = "no", .command = [&asker] { TellNoMenuActions(asker); }};
}

// ---- Dialogs ----

data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            KestrelSettings& settings,
                                                            gui::Size minSize, gui::Size maxSize) {
    return NewProgramDialog(std::move(name), title, SettingsRecordFont(settings), minSize, maxSize);
}

data::Result<std::unique_ptr<gui::Dialog>> NewProgramDialog(std::string name,
                                                            std::string_view title,
                                                            const Font& font, gui::Size minSize,
                                                            gui::Size maxSize) {
    // WS_THICKFRAME gives the dialog a border that can be dragged, within the minimum and maximum
    // size set below.
    auto made = gui::newDialogWithStyle(gui::CurrentForm(), WS_THICKFRAME);
    if (!made) return data::Fail(made.error());
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    dialog->SetName(std::move(name));
    // From here on the unique_ptr owns the dialog, so each early return also destroys it.
    if (auto s = dialog->SetTitle(title); !s) return data::Fail(s.error());
    if (auto s = dialog->SetMinMaxSize(minSize, maxSize); !s) return data::Fail(s.error());
    if (auto icon = AppIcon()) (void)dialog->SetIcon(std::move(icon));
    if (gui::Font* toolkitFont = ToolkitFont(font)) dialog->SetFont(toolkitFont);
    if (auto s = dialog->SetLayout(gui::BoxLayout::NewVBoxLayout()); !s)
        return data::Fail(s.error());
    // As small as it may be: a dialog with an owner is sized so when shown, one without keeps
    // the size it has.
    if (auto s = dialog->SetWidth(minSize.Width); !s) return data::Fail(s.error());
    if (auto s = dialog->SetHeight(minSize.Height); !s) return data::Fail(s.error());
    return dialog;
}

decl::Widget DialogButton(gui::PushButton** slot, std::string text, decl::Handler clicked,
                          decl::Size size) {
    // Equal minimum and maximum sizes keep the button at exactly `size`, whatever room the layout
    // has.
    return decl::PushButton{.Window = {.MaxSize = size, .MinSize = size},
                            .OnClicked = std::move(clicked),
                            .Text = std::move(text),
                            .AssignTo = slot};
}

std::string ToEditText(std::string_view text) {
    std::string lines;
    // Room for one added character per 32; text with shorter lines just makes the string grow.
    lines.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks at the input, not at what was written, so "a\r\nb" stays as it is and "\n\n"
        // becomes "\r\n\r\n". The test for index 0 keeps a leading line feed from reading before
        // the text.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
        lines += text[i];
    }
    return lines;
}

// Drops a carriage return only when a line feed follows directly, so a lone or final one stays.
// "a\r\nb" gives "a\nb"; text that had such pairs before ToEditText therefore comes back with bare
// line feeds.
std::string FromEditText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return lines;
}

}  // namespace kestrel
