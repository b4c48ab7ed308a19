/*
 * Runs the modal dialog in which a mail is read, written, saved or sent. The MailDialogEditor
 * holds the mail's form and its rules; the widgets only mirror it, with Start copying the form
 * into them and Submit copying them back. Handlers that use the form therefore call Submit first,
 * and changes made to the form's header lines must be shown again before the next Submit. Run
 * builds the dialog, Built adds what the description can't express, and Start then runs when the
 * dialog starts, after each step to another mail and when a download ends. Flags tell changes made
 * by the program from the user's own.
 */
#include "kestrel/mail/MailDialog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/OneShotTimer.h"
#include "data/Path.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/textedit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/webview/webview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/WebStyle.h"
#include "kestrel/mail/MailAddressDialog.h"
#include "kestrel/mail/MailAttachmentScreen.h"
#include "kestrel/mail/MailContactDialog.h"
#include "kestrel/mail/core/MailDialogEditor.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace decl = gui::decl;

// Makes `files` the current file list for as long as the scope lives. Scopes nest: a dialog opened
// from another one takes over, and its end gives the outer dialog's list back. Without a holder
// the scope does nothing.
MailDialogFilesScope::MailDialogFilesScope(Current<MailDialogFilesRef>* current,
                                           MailDialogFilesRef files)
    : current_(current) {
    if (!current_) return;
    previous_ = current_->Get();
    (void)current_->Set(std::move(files));
}

MailDialogFilesScope::~MailDialogFilesScope() {
    if (current_) (void)current_->Set(std::move(previous_));
}

namespace {

using mail::MailDialogTab;
// The enum's value is the page's position in the tab widget, so the enum and the order of the
// pages in Description must change together.
constexpr int MailTabIndex(MailDialogTab tab) {
    return static_cast<int>(tab);
}
constexpr std::chrono::seconds kTabSelectionDelay{1};
constexpr const char* kMailDialogDateFormat = "ddd yyyy-MM-dd HH:mm:ss";
// Serves as the dialog's least size and also as the floor of its greatest size, so the two can't
// contradict each other.
constexpr decl::Size kMailDialogMinSize{600, 400};

// The reply block's template: the "emailheader" style in force, else none (the built-in block).
std::string EmailHeaderTemplate() {
    // The shared pointer is held while the style is read, so a change of the styles in force can't
    // free the map meanwhile.
    const std::shared_ptr<const WebStyleMap> styles = WebStyles();
    if (!styles) return {};
    const auto found = styles->find("emailheader");
    if (found == styles->end() || !found->second) return {};
    return found->second->style;
}

decl::Property IconProperty(std::string_view name) {
    // Without the icon the property stays empty and the widget is built without a picture.
    if (auto icon = ResourceIcon(name)) return decl::Property(std::move(icon));
    return {};
}

decl::Widget HeaderIcon(gui::ImageView** slot, std::string_view icon, int row,
                        decl::Handler clicked) {
    return decl::ImageView{.Window = {.MaxSize = {20, 20}, .MinSize = {20, 20}},
                           .Place = {.Column = 1, .Row = row},
                           .AssignTo = slot,
                           .Image = IconProperty(icon),
                           .OnClicked = std::move(clicked)};
}

decl::Widget StepIcon(gui::ImageView** slot, std::string_view icon, std::string tip,
                      decl::Handler clicked) {
    return decl::ImageView{
        .Window = {.MaxSize = {24, 24}, .MinSize = {24, 24}, .ToolTipText = std::move(tip)},
        .AssignTo = slot,
        .Image = IconProperty(icon),
        .OnClicked = std::move(clicked)};
}

// The send options the dialog was given, speaking through the program's speech.
mail::MailSendOptions SendOptions(const AreaContext& area, mail::MailSendOptions send) {
    // Stores a pointer into `area`, which therefore has to outlive the options and the editor
    // holding them.
    send.speech = &area.speech;
    return send;
}

// Must be owned by a shared pointer, because the delayed tab selection reaches it through
// weak_from_this. It is made for a single Run.
class MailDialog : public std::enable_shared_from_this<MailDialog> {
  public:
    MailDialog(const AreaContext& area, mail::MailRef mail, bool readonly,
               const MailDialogLinks& links)
        : area_(area),
          mail_(std::move(mail)),
          links_(links),
          editor_(readonly, {.templatesFolder = links.templatesFolder,
                             .headerTemplate = links.headerTemplate.empty() ? EmailHeaderTemplate()
                                                                            : links.headerTemplate,
                             .send = SendOptions(area, links.send)}) {}

    // Blocks until the dialog is closed and gives its result code, or the error when it could not
    // be built.
    data::Result<int> Run() {
        // The list's current mail at the moment the dialog is built: only then can it step.
        navigable_ = links_.list.currentRow && links_.list.mailAt &&
                     links_.list.mailAt(links_.list.currentRow()) == mail_;
        // Built runs within this call, so the file list exists by the time it is made current
        // below.
        auto made = BuildDialog(Description(), [this] { Built(); });
        if (!made) return std::unexpected(made.error());
        // Made current only while the dialog runs; the destructor restores the earlier list when
        // Run returns.
        MailDialogFilesScope scope(links_.currentFiles, files_);
        const int result = (*made)->Run();
        // The flag covers a selection that was already posted when the timer is reset: it may
        // still arrive, and then finds the dialog closed.
        closed_ = true;
        tabDelay_.reset();
        return result;
    }

  private:
    decl::Dialog Description() {
        // Half the screen's width is less than the least width on screens below 1400 pixels:
        // the least size wins there.
        const ScreenExtent half = Screensize(50, 0.5, 1);
        // With a half width of 500 the greatest width becomes 600, and a half width of 960 stays
        // 960; the height follows the same rule with 400.
        const ScreenExtent most{std::max(half.width, kMailDialogMinSize.Width),
                                std::max(half.height, kMailDialogMinSize.Height)};
        const ScreenExtent views = Screensize(100, 0, 0);
        const decl::Size viewMost{views.width, views.height};
        // A grid of three columns: button or date, small icon, text field. A widget that names
        // only its row stands in the first column.
        std::vector<decl::Widget> header{
            decl::PushButton{.Place = {.Row = 0},
                             .Image = IconProperty("e-mail"),
                             .OnClicked = [this] { EditContacts(true); },
                             .Text = std::string(mail::kContactSendTypes[0]),
                             .AssignTo = &fromButton_},
            HeaderIcon(&findFrom_, "create", 0, [this] { FindContact(true); }),
            decl::LineEdit{.Place = {.Column = 2, .Row = 0}, .AssignTo = &from_},
            decl::PushButton{.Place = {.Row = 1},
                             .Image = IconProperty("e-mail"),
                             .OnClicked = [this] { EditContacts(false); },
                             .Text = std::string(mail::kContactRecvTypes[0]),
                             .AssignTo = &toButton_},
            HeaderIcon(&findTo_, "create", 1, [this] { FindContact(false); }),
            decl::LineEdit{.Place = {.Column = 2, .Row = 1}, .AssignTo = &to_},
            decl::DateEdit{.Window = {.MinSize = {190, 0}},
                           .Place = {.Row = 2},
                           .AssignTo = &date_,
                           .Format = kMailDialogDateFormat,
                           .OnDateChanged = [this] { dateChanged_ = true; }},
            HeaderIcon(&addresses_, "list", 2, [this] { EditAddresses(); }),
            decl::LineEdit{.Place = {.Column = 2, .Row = 2}, .AssignTo = &subject_},
        };
        // All four boxes share one handler, because each change is answered by working out the
        // whole file list again.
        const auto check = [this](gui::CheckBox** slot, std::string text) {
            return decl::CheckBox{.OnCheckedChanged = [this] { CheckChanged(); },
                                  .Text = std::move(text),
                                  .AssignTo = slot};
        };
        std::vector<decl::Widget> choices{decl::Label{.Text = "   Message format"},
                                          check(&formatText_, "TXT (unformatted)"),
                                          check(&formatHtml_, "HTML (formatted)"),
                                          decl::Label{.Text = "   Include original"},
                                          check(&includeMsg_, "Message"),
                                          check(&includeDoc_, "Documents"),
                                          decl::HSpacer{}};
        // Listed in the order of MailDialogTab, since tab positions are cast to that type and
        // back.
        std::vector<decl::TabPage> pages{
            decl::TabPage{.Window = {.Name = "original"},
                          .Layout = decl::VBox{.MarginsZero = true},
                          .AssignTo = &pages_[MailTabIndex(MailDialogTab::Original)],
                          .Image = IconProperty("message"),
                          .Title = "original"},
            decl::TabPage{
                .Window = {.Name = "TXT"},
                .Layout = decl::VBox{.MarginsZero = true},
                .Children = {decl::TextEdit{
                    .Window = {.MaxSize = viewMost}, .AssignTo = &text_, .VScroll = true}},
                .AssignTo = &pages_[MailTabIndex(MailDialogTab::Text)],
                .Image = IconProperty("notes"),
                .Title = "email.TXT"},
            decl::TabPage{.Window = {.Name = "HTML"},
                          .Layout = decl::VBox{.MarginsZero = true},
                          .AssignTo = &pages_[MailTabIndex(MailDialogTab::Html)],
                          .Image = IconProperty("book"),
                          .Title = "email.HTML"},
            decl::TabPage{.Window = {.Name = "Files"},
                          .Layout = decl::VBox{},
                          .Children = {decl::Composite{.Layout = decl::HBox{.MarginsZero = true},
                                                       .Children = std::move(choices)},
                                       decl::Composite{.Window = {.Name = "MailFilesPlace"},
                                                       .Layout = decl::VBox{.MarginsZero = true},
                                                       .AssignTo = &filesPlace_}},
                          .AssignTo = &pages_[MailTabIndex(MailDialogTab::Files)],
                          .Image = IconProperty("list"),
                          .Title = "Files"}};
        // The row is always built and only hidden later when the dialog can't step, so the
        // pointers filled in here can be used either way.
        std::vector<decl::Widget> steps{
            StepIcon(&first_, "first", "go to first email",
                     [this] { Step(mail::MailStep::First); }),
            StepIcon(&previous_, "left", "go to previous email",
                     [this] { Step(mail::MailStep::Previous); }),
            decl::Label{.AssignTo = &indexLabel_, .Text = "1/1"},
            StepIcon(&next_, "right", "go to next email", [this] { Step(mail::MailStep::Next); }),
            StepIcon(&last_, "last", "go to last email", [this] { Step(mail::MailStep::Last); })};
        // The steps between two gaps, in the middle of the row.
        decl::Widget bottom =
            HelpRow(area_,
                    {"Email Dialog", "Email", "settings Email providers", "settings Email options",
                     "MarkDown", "HTML", "input"},
                    {decl::Composite{.Window = {.Name = "MailSteps"},
                                     .Layout = decl::HBox{.MarginsZero = true},
                                     .Children = std::move(steps),
                                     .AssignTo = &steps_},
                     decl::HSpacer{}, DialogButton(&send_, "Send", [this] { Send(); }),
                     DialogButton(&save_, "Save", [this] { Save(); }),
                     DialogButton(&cancel_, "Cancel", [this] { dialog_->Cancel(); })},
                    {.leading = {DialogButton(&original_, "Original", [this] { ShowOriginal(); })},
                     .tight = true});
        // The buttons are given by the address of their pointers, as the pointers themselves are
        // still null while this description is put together.
        return decl::Dialog{
            .Window = {.Font = ProgramFont(area_.settings),
                       .MaxSize = {most.width, most.height},
                       .MinSize = kMailDialogMinSize,
                       .Name = "MailDialog"},
            .OnDropFiles = [this](const std::vector<std::string>& paths) { Dropped(paths); },
            .Layout = decl::VBox{},
            .Children = {decl::GroupBox{.Window = {.Name = "Header"},
                                        .Layout = decl::Grid{.Columns = 3},
                                        .Children = std::move(header),
                                        .Title = "Header"},
                         decl::TabWidget{.Window = {.Name = "Tabs"},
                                         .AssignTo = &tabs_,
                                         .OnCurrentIndexChanged = [this] { TabSwitched(); },
                                         .Pages = std::move(pages)},
                         std::move(bottom)},
            .Icon = ProgramIcon(),
            .Title = "Mail",
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &save_};
    }

    // What the description can't say: the web views, the page colours, the table, the start.
    void Built() {
        for (gui::TabPage* page : pages_)
            SetBackground(*page, palette::lbrown);
        originalView_ =
            data::Must(NewProgramWebView(*pages_[MailTabIndex(MailDialogTab::Original)]));
        htmlView_ = data::Must(NewProgramWebView(*pages_[MailTabIndex(MailDialogTab::Html)]));
        const ScreenExtent views = Screensize(100, 0, 0);
        for (gui::WebView* view : {originalView_, htmlView_}) {
            // Received HTML: no scripts, and links go through the program's policy.
            PoliceMailView(*view, area_);
            SetMinMax(*view, {}, {views.width, views.height});
        }
        // Whether the dialog can step was settled in Run, before the build.
        steps_->SetVisible(navigable_);
        const bool readonly = editor_.ReadOnly();
        // A read-only mail can be neither sent nor saved; both handlers check this again for
        // themselves.
        send_->SetEnabled(!readonly);
        save_->SetEnabled(!readonly);
        // A caller may supply its own file list, as long as it works on the same mail as the
        // editor; otherwise the usual attachment list is made.
        files_ = links_.newFiles ? links_.newFiles(*filesPlace_, editor_.Working())
                                 : NewMailAttachmentFiles(area_, *filesPlace_, editor_.Working());
        // No list could be made: an empty label takes its place, and the code that uses `files_`
        // passes over it.
        if (!files_) (void)gui::Label::New(*filesPlace_);
        dialog_->Starting().Attach([this] {
            Start();
            if (links_.started) links_.started(*dialog_);
        });
        // A mail stepped to before its download ended shows once it is on disk; a tab the user
        // chose meanwhile stays.
        if (links_.list.downloaded) {
            // Starting again would replace what the widgets hold, so it happens only for the very
            // mail on show, read-only and still without text or HTML. Downloads of other mails,
            // and any that end before the start or after the close, are ignored.
            downloaded_ = links_.list.downloaded->Subscribe([this](const mail::MailRef& mail) {
                if (!started_ || closed_ || !mail || mail != mail_ || !editor_.ReadOnly() ||
                    editor_.HasText() || editor_.HasHtml())
                    return;
                const bool chosen = editor_.TabChosen();
                Start();
                // Start arms the delayed tab selection afresh, so the user's earlier choice is put
                // back to hold it off.
                if (chosen) editor_.ChooseTab();
            });
        }
    }

    // Fills the whole dialog from `mail_`. It also runs after a step and after a download, so
    // nothing here may rely on the widgets being empty; whatever was typed and not saved is
    // replaced.
    void Start() {
        started_ = true;
        editor_.Start(mail_);
        // A reference into the editor and not a copy: a Submit in the middle of this method would
        // change the values still to be shown.
        const mail::MailForm& form = editor_.Form();
        (void)from_->SetText(form.From);
        (void)to_->SetText(form.To);
        (void)subject_->SetText(form.Subject);
        // A mail without a date leaves the field showing whatever it had; Submit does not take
        // that over unless the user changes it.
        if (!form.Date.IsZero()) (void)date_->SetDate(form.Date);
        // Cleared after SetDate, whose change event has just raised it.
        dateChanged_ = false;
        (void)text_->SetText(ToEditText(form.Text));
        {
            // Setting a box runs CheckChanged, which would Submit all four at once. If the form
            // includes documents while that box is still unticked, ticking the first box would
            // write "no" into the form before the last line here reads it. The flag holds the
            // handler back until all four are set.
            showing_ = true;
            formatText_->SetChecked(form.FormatText);
            formatHtml_->SetChecked(form.FormatHtml);
            includeMsg_->SetChecked(form.IncludeMsg);
            includeDoc_->SetChecked(form.IncludeDoc);
            showing_ = false;
        }
        // Replaces the updates that were held back, now that every box agrees with the form.
        UpdateAttachments();
        SetIndexLabel();
        original_->SetEnabled(editor_.Original() != nullptr);
        // Both views are emptied first, so after a step neither goes on showing the previous
        // mail's page.
        ShowNoPage(*originalView_, false);
        ShowNoPage(*htmlView_, false);
        ShowTab();
        // One pending selection at most, however often the dialog starts; none once it closed.
        if (!tabDelay_) {
            // The timer captures a weak pointer and the hand-over, not the dialog, so a firing
            // that comes late touches nothing that is gone.
            tabDelay_ =
                std::make_unique<data::OneShotTimer>([&gui = area_.gui, weak = weak_from_this()] {
                    gui.PostOnceTo("SelectMailDialogTab", weak,
                                   [](MailDialog& self) { self.SelectDelayedTab(); });
                });
        }
        tabDelay_->Start(kTabSelectionDelay);
    }

    // The tab of the start, unless the user chose one since.
    void SelectDelayedTab() {
        if (closed_ || !tabs_) return;
        // Empty when the user has chosen a tab since the start; that choice then stands.
        const std::optional<MailDialogTab> tab = editor_.DelayedTab();
        if (!tab) return;
        // Without the flag TabSwitched would take this change for the user's own choice.
        selectingTab_ = true;
        (void)tabs_->SetCurrentIndex(MailTabIndex(*tab));
        selectingTab_ = false;
    }

    static void ShowNoPage(gui::WebView& view, bool reload) {
        Web(view, ResourceFile("NoPage.jpg"), reload);
    }

    // The widgets into the form.
    void Submit() {
        mail::MailForm& form = editor_.Form();
        form.From = from_->Text();
        form.To = to_->Text();
        form.Subject = subject_->Text();
        // The field may show a date the mail does not have, so an untouched field leaves the
        // form's date as it was, zero included.
        if (dateChanged_) form.Date = date_->Date();
        // Undoes the ToEditText applied when the text was shown, so the form keeps its own
        // notation of the text.
        form.Text = FromEditText(text_->Text());
        form.FormatText = formatText_->Checked();
        form.FormatHtml = formatHtml_->Checked();
        form.IncludeMsg = includeMsg_->Checked();
        form.IncludeDoc = includeDoc_->Checked();
    }

    // Another tab became current: by the user (a click, Ctrl+Tab) or by the delayed selection.
    void TabSwitched() {
        // The tab widget can report a change while the dialog is being built; a Submit then would
        // overwrite the form with empty widgets.
        if (!started_) return;
        if (!selectingTab_) editor_.ChooseTab();
        // What was typed goes into the form whichever tab is left, so the text tab shows it again
        // and the HTML renders it.
        Submit();
        // After Submit, since the text tab is filled from the form: the other way round, the old
        // text would replace what was just typed.
        ShowTab();
    }

    // What the current tab shows of the form.
    void ShowTab() {
        switch (static_cast<MailDialogTab>(tabs_->CurrentIndex())) {
            case MailDialogTab::Original: {
                const std::string file = editor_.OriginalFile();
                // Three cases: no original at all shows the placeholder page, an original without
                // a file shows it with a reload, and one with a file shows that file.
                if (!editor_.Original())
                    ShowNoPage(*originalView_, false);
                else if (file.empty())
                    ShowNoPage(*originalView_, true);
                else
                    Web(*originalView_, file, true);
                break;
            }
            case MailDialogTab::Text:
                // A blank text in the form leaves the field untouched.
                if (!data::IsBlank(editor_.Form().Text))
                    (void)text_->SetText(ToEditText(editor_.Form().Text));
                break;
            case MailDialogTab::Html:
                if (!editor_.HasHtml()) {
                    ShowNoPage(*htmlView_, false);
                    break;
                }
                // A mail being written has its HTML made anew from the current text on each visit
                // to the tab; a read-only one shows the HTML it came with.
                if (!editor_.ReadOnly()) editor_.GenerateHtml(editor_.Form().Text);
                // Loaded with a reload, so that HTML just generated is shown and not the page from
                // an earlier visit.
                Web(*htmlView_, editor_.HtmlFile(), true);
                break;
            case MailDialogTab::Files:
                break;
        }
    }

    void CheckChanged() {
        // Ignores the changes Start makes itself.
        if (!showing_) UpdateAttachments();
    }

    void UpdateAttachments() {
        // The editor decides from the form which files are listed, so the boxes have to be in it
        // first.
        Submit();
        if (!files_) return;
        // Each row says whether its file belongs in the list under the present choices, so
        // unticking a box takes out the files it had brought in.
        for (const mail::MailFileRow& row : editor_.FileRows()) {
            if (row.listed)
                files_->AddMailFile(row.path);
            else
                files_->RemoveMailFile(row.path);
        }
        files_->ResetRows();
    }

    // Leaves the form up to date as well, which Save and Send rely on when they read it straight
    // afterwards.
    bool Valid() {
        Submit();
        const std::string warning = mail::ValidateMailForm(editor_.Form());
        if (warning.empty()) return true;
        area_.asker.Note(warning);
        return false;
    }

    void Save() {
        if (editor_.ReadOnly() || !Valid()) return;
        // On failure the dialog stays open with everything typed, so the user can try again.
        if (auto saved = editor_.Save(); !saved) {
            area_.asker.Note("!" + saved.error().Text());
            return;
        }
        // Only after the mail was saved, and before the dialog closes.
        editor_.GenerateHtml(editor_.Form().Text);
        dialog_->Accept();
    }

    // A refused or failed send is shown; the mail is saved as a draft either way.
    void Send() {
        if (editor_.ReadOnly() || !Valid()) return;
        // The editor's note says what went wrong, empty when nothing did; the dialog closes in
        // both cases.
        if (const std::string note = editor_.Send(editor_.Form().Text); !note.empty())
            area_.asker.Note(note);
        dialog_->Accept();
    }

    void ShowOriginal() {
        if (!editor_.Original()) return;
        MailDialogLinks links = links_;
        // The hook belongs to this dialog's own start; left in the copy, it would run a second
        // time for the inner one.
        links.started = {};
        // Opens the same kind of dialog read-only on top of this one. Its file list becomes
        // current meanwhile, and this dialog's list returns when it closes.
        if (auto shown = RunMailDialog(area_, editor_.Original(), true, links); !shown) {
            data::Log("MailDialog", "Original", shown.error());
            area_.asker.Note("!" + shown.error().Text());
        }
    }

    // The contact dialog for each distinct sender or recipient in turn.
    void EditContacts(bool senders) {
        Submit();
        const mail::MailWho& who = editor_.Form().Who;
        // Two lists side by side: usages[i] is the usage under which contacts[i] stands in the
        // header line.
        const auto [contacts, usages] = senders ? who.FromContacts() : who.ToContacts();
        const std::vector<std::string> labels = LabelChoices(links_.contacts);
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            // An error ends the round, as the next dialog would hardly fare better. The result of
            // a dialog that did run is not looked at, so Cancel on one contact goes on to the
            // next.
            if (auto ran = RunMailContactDialog(area_, *contacts[i], usages[i], labels); !ran) {
                area_.asker.Note("!" + ran.error().Text());
                return;
            }
        }
    }

    // The finder beside From or To: the contact it gives joins that side under the usage chosen.
    void FindContact(bool senders) {
        Submit();
        // Each side has its own usage words; three of them are offered, so both arrays must hold
        // at least that many.
        const std::string_view* words = senders ? mail::kContactSendTypes : mail::kContactRecvTypes;
        // Goes in as the proposal, the side's first word, and comes back as the word the user
        // chose.
        std::string usage(words[0]);
        auto found =
            RunMailContactFinder(area_, editor_.FinderName(senders), usage,
                                 std::vector<std::string>(words, words + 3), links_.contacts);
        // A finder that could not open has shown why already.
        if (!found || !*found) return;
        editor_.FileContact(*found, usage);
        // The new header line must reach the widgets at once, or the next Submit would write the
        // old line back over it.
        ShowHeaderLines();
    }

    // The address editor over the form's contacts; OK writes both header lines anew.
    void EditAddresses() {
        // Takes in the addresses typed into the header lines before the editor opens over the same
        // contacts.
        Submit();
        auto ran =
            RunMailAddressDialog(area_, editor_.Form().Who, editor_.ReadOnly(), links_.contacts);
        if (!ran) {
            area_.asker.Note("!" + ran.error().Text());
            return;
        }
        // After Cancel the header lines stay as they were typed.
        if (*ran != gui::DlgCmdOK) return;
        editor_.WriteHeaderLines();
        ShowHeaderLines();
    }

    void ShowHeaderLines() {
        (void)from_->SetText(editor_.Form().From);
        (void)to_->SetText(editor_.Form().To);
    }

    void Dropped(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            data::Log("Mail", "Drag+Drop", path);
            const data::PathParts parts = data::SplitPath(path);
            // Passes over names without an extension, which most folders are, and paths that are
            // no existing file.
            if (parts.Extension.empty() || !data::FileExists(path)) continue;
            // Asked file by file: with three files dropped, a No to the second still offers the
            // third.
            if (!area_.asker.Confirm("Add " + parts.Name + " to mail")) continue;
            auto added = editor_.AddDroppedFile(path);
            if (!added) {
                // The note is to begin with exactly one "!", whether or not the error's text
                // already brings it.
                area_.asker.Note(added.error().Text().starts_with('!')
                                     ? added.error().Text()
                                     : "!" + added.error().Text());
                continue;
            }
            // The list gets the path the editor gave back, which need not be the one dropped.
            if (files_) files_->AddMailFile(*added);
        }
        // Once for the whole drop, not after each file.
        if (files_) files_->ResetRows();
    }

    void SetIndexLabel() {
        // The list's functions may be empty when the dialog was opened without a list, so they are
        // called only behind this check.
        if (!navigable_) return;
        (void)indexLabel_->SetText(
            mail::MailIndexLabel(links_.list.currentRow(), links_.list.rowCount()));
    }

    // Moves through the list; with the form changed since the start, only when the user agrees.
    void Step(mail::MailStep step) {
        if (!navigable_) return;
        // No row means that there is nowhere to go, for instance back from the first mail; the
        // dialog then stays as it is.
        const auto row = mail::MailStepRow(step, links_.list.currentRow(), links_.list.rowCount());
        if (!row) return;
        // Changed compares the form, so what was typed has to be in it before the question is
        // decided.
        Submit();
        if (editor_.Changed() &&
            !area_.asker.Confirm("The mail was changed.\nLeave it without saving?"))
            return;
        // The list moves first, then the mail is taken from the same row, so the list and the
        // dialog agree when Start writes the index label.
        links_.list.setCurrentRow(*row);
        mail_ = links_.list.mailAt(*row);
        Start();
    }

    const AreaContext& area_;
    mail::MailRef mail_;
    // A copy, so the caller's links need not outlive the call that made the dialog.
    MailDialogLinks links_;
    mail::MailDialogEditor editor_;
    MailDialogFilesRef files_;
    // `showing_` and `selectingTab_` are up only during the program's own changes to boxes and
    // tabs; `started_` and `closed_` mark the span in which events count; `dateChanged_` tells a
    // date set by the user from one merely shown.
    bool navigable_ = false, started_ = false, closed_ = false, showing_ = false,
         dateChanged_ = false, selectingTab_ = false;
    std::unique_ptr<data::OneShotTimer> tabDelay_;
    // Its handler captures `this`. Being declared after the editor it is destroyed before it, so
    // no download can be reported to a half-destroyed dialog.
    data::Subscription downloaded_;
    // This pointer and the widget pointers below are filled in while the dialog is built and are
    // null before that.
    gui::Dialog* dialog_ = nullptr;
    gui::PushButton *fromButton_ = nullptr, *toButton_ = nullptr;
    gui::ImageView *findFrom_ = nullptr, *findTo_ = nullptr, *addresses_ = nullptr;
    gui::LineEdit *from_ = nullptr, *to_ = nullptr, *subject_ = nullptr;
    gui::DateEdit* date_ = nullptr;
    gui::TabWidget* tabs_ = nullptr;
    // Indexed by MailTabIndex, one place for each of the four tabs.
    std::array<gui::TabPage*, 4> pages_{};
    gui::TextEdit* text_ = nullptr;
    gui::WebView *originalView_ = nullptr, *htmlView_ = nullptr;
    gui::CheckBox *formatText_ = nullptr, *formatHtml_ = nullptr, *includeMsg_ = nullptr,
                  *includeDoc_ = nullptr;
    gui::Composite *filesPlace_ = nullptr, *steps_ = nullptr;
    gui::ImageView *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    gui::Label* indexLabel_ = nullptr;
    gui::PushButton *original_ = nullptr, *send_ = nullptr, *save_ = nullptr, *cancel_ = nullptr;
};

}  // namespace

data::Result<int> RunMailDialog(const AreaContext& area, const mail::MailRef& mail, bool readonly,
                                const MailDialogLinks& links) {
    // This shared pointer is the dialog's owner until Run returns; weak pointers held by late
    // callbacks find nothing after that.
    auto dialog = std::make_shared<MailDialog>(area, mail, readonly, links);
    return dialog->Run();
}

}  // namespace kestrel
