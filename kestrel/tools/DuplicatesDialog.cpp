/*
 * Lets the user choose directories and options, then searches them for duplicate files in two
 * background stages. Search stores the options, Gather collects the files and Check compares them
 * and hands the pairs to the result list. The stages share a DuplicateSearchState with the dialog
 * through a shared pointer, so a task that is still running when its progress window or the dialog
 * closes has valid data and sees the cancel flag. Check must follow Gather, since it reads the
 * files gathered there.
 */
#include "kestrel/tools/DuplicatesDialog.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "data/Diagnostics.h"
#include "data/Must.h"
#include "gui/core/form.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/tools/DuplicateResults.h"

namespace kestrel {

namespace decl = gui::decl;

// Owned jointly by the dialog and its tasks. The cancel flag and refresh time are atomic, and the
// lock guards statusText; gathered has neither, so it relies on the stages running one after the
// other.
struct DuplicateSearchState {
    std::atomic<bool> cancelRequested{false};
    std::atomic<std::int64_t> lastRefresh{0};
    GatheredFiles gathered;  // the gathering task's; read once it has ended
    // Weak, because a task may still report after the line's window is gone.
    gui::WeakRef<gui::LineEdit> status;
    std::mutex lock;
    std::string statusText = "Search pending";

    // The status line, at most every 200 ms unless forced; the line is set on the GUI thread.
    void Report(std::int64_t done, std::int64_t pairs, bool forced, bool checking) {
        const std::int64_t now = data::TickCount();
        std::int64_t last = lastRefresh.load();
        // The exchange lets one of several simultaneous callers through. With a last refresh at
        // 1000, a call at 1150 returns because 150 is under 200; of two calls at 1250 that both
        // read 1000, the first stores 1250 and the second finds the value changed and returns.
        if (!forced && (now - last < kRefreshMs || !lastRefresh.compare_exchange_strong(last, now)))
            return;
        // Needed for forced reports, which skip the exchange; they too restart the 200 ms wait.
        lastRefresh.store(now);
        const auto files = static_cast<std::int64_t>(gathered.files.size());
        if (checking) ProgressUpdate("Checking files", static_cast<double>(done), files);
        std::string text = DuplicateStatusText({gathered.dirs, files, done, pairs});
        {
            const std::lock_guard guard(lock);
            // Copied here before the text is moved into the GUI call below; the other way round
            // would store an emptied string.
            statusText = text;
        }
        gui::Synchronize<gui::LineEdit>(
            status, [text = std::move(text)](gui::LineEdit& line) { (void)line.SetText(text); });
    }
    std::string StatusText() {
        // The copy is made under the lock, as a task may be replacing the text at the same moment.
        const std::lock_guard guard(lock);
        return statusText;
    }

    static constexpr std::int64_t kRefreshMs = 200;
};

namespace {

constexpr gui::Size kDuplicatesDialogSize{500, 360};
constexpr decl::Size kDuplicatesButtonSize{100, 30};
constexpr auto kDuplicatesExpected = std::chrono::seconds(30);

// The box starts without a state; Built ticks it from the settings once slot has been filled.
decl::Widget OptionBox(std::string text, std::string tip, gui::CheckBox** slot) {
    return decl::CheckBox{.Window = {.ToolTipText = std::move(tip)},
                          .Place = {.Alignment = gui::AlignHNearVCenter},
                          .Text = std::move(text),
                          .AssignTo = slot};
}

// A closed progress window: the search ends and the user hears it.
bool ClosedEarly(Assist& speech) {
    // Asked after ShowProgress has returned: work that is still busy then means the window was
    // closed before the end.
    if (!ProgressBusy()) return false;
    speech.Speak("canceled");
    return true;
}

}  // namespace

DuplicatesDialog::DuplicatesDialog(const AreaContext& context)
    : editor_(context.settings.Manage.Duplicates),
      tree_(context.files),
      asker_(context.asker),
      windows_(context),
      speech_(context.speech),
      gui_(context.gui),
      doneSound_(context.settings.Sound.Done),
      model_(std::make_shared<EditorTableModel<DuplicatesEditor>>(editor_)),
      search_(std::make_shared<DuplicateSearchState>()) {}

DuplicatesDialog::~DuplicatesDialog() {
    // Tasks hold their own share of the state, so the flag can still be read after the dialog is
    // gone.
    search_->cancelRequested.store(true);
}

std::string DuplicatesDialog::Status() const {
    return search_->StatusText();
}

decl::Dialog DuplicatesDialog::Description() {
    // Edit is reached from the list's menu and keys and also by activating a row.
    const ListEdits edits{[this] { Add(); }, [this] { Edit(); }, [this] { Delete(); }};
    std::vector<decl::Widget> children{
        decl::TableView{.Window = {.ContextMenuItems = ListEditMenu(edits),
                                   .MinSize = {400, 100},
                                   .Name = "SearchDuplicatesDir",
                                   .OnKeyUp = ListEditKeys(edits)},
                        .Place = {.StretchFactor = 10},
                        .AssignTo = &table_,
                        .Columns = {{.Name = "Search directories",
                                     .Title = "Search directories",
                                     .Width = 200}},
                        .LastColumnStretched = true,
                        .Model = model_,
                        .OnItemActivated = [this] { Edit(); }},
        OptionBox("Search recursive", "Include all sub directories", &recursive_),
        OptionBox("Identical file names", "Search for files with identical names", &byName_),
        OptionBox("Identical file content", "Search for files with identical content", &byContent_),
        OptionBox("Enable deleting Files", "Unlock safety that prevents deleting data files",
                  &deleteEnabled_),
        HelpRow(windows_, {"manage Duplicates", "input"},
                {DialogButton(
                     &searchButton_, "Search", [this] { Search(); }, kDuplicatesButtonSize),
                 DialogButton(
                     &cancel_, "Cancel", [this] { dialog_->Cancel(); }, kDuplicatesButtonSize)}),
        decl::LineEdit{.AssignTo = &status_, .ReadOnly = true, .Text = search_->StatusText()}};
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kDuplicatesDialogSize.Width, kDuplicatesDialogSize.Height},
                   .Name = "ManageDuplicates"},
        .Layout = decl::VBox{},
        .Children = std::move(children),
        .Icon = ProgramIcon(),
        .Title = "Manage Duplicates",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &searchButton_};
}

// What the description can't say: the options as the settings hold them, and the status line
// reachable from the search's tasks.
void DuplicatesDialog::Built(const ToolDialogStarted& started) {
    const DuplicateSettings& settings = editor_.Settings();
    recursive_->SetChecked(settings.Recursive);
    byName_->SetChecked(settings.SearchByName);
    byContent_->SetChecked(settings.SearchByContent);
    deleteEnabled_->SetChecked(settings.EnableDeleteFiles);
    StretchLastColumn(*dialog_, *table_);
    data::Must(dialog_->SetWidth(kDuplicatesDialogSize.Width));
    data::Must(dialog_->SetHeight(kDuplicatesDialogSize.Height));
    // The line exists only once the window is built. Until this is set, a report could reach
    // statusText but no widget.
    search_->status = gui::Weak(*status_);
    model_->ResetRows();
    // Copies started, because the handler fires after this function has ended.
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

void DuplicatesDialog::Add() {
    if (editor_.Add(asker_.Dir("Search in which directory for duplicate files", "")))
        model_->ResetRows();
}

void DuplicatesDialog::Edit() {
    const int row = table_->CurrentIndex();
    // Edit can be chosen with no row current, and Cell must not be asked for a row that isn't
    // there.
    if (row < 0 || row >= editor_.RowCount()) return;
    // The present directory is offered as the answer to change; the row is redrawn only if the
    // editor accepts the new one.
    if (editor_.Edit(row, asker_.Question("Search in directory", editor_.Cell(row, 0))))
        model_->AnnounceRowChanged(row);
}

void DuplicatesDialog::Delete() {
    const int row = table_->CurrentIndex();
    const auto question = editor_.DeleteQuestion(row);
    // The order matters: no question means the row can't be deleted, so nothing is asked, and the
    // editor is touched only after a yes.
    if (!question || !asker_.Confirm(*question) || !editor_.Delete(row)) return;
    // The selection then stays at the same position or moves to the new last row. Deleting row 3
    // of rows 0 to 3 gives min(3, 2) = 2; deleting the sole row gives min(0, -1) = -1, no current
    // row.
    model_->AnnounceRowRemoved(row);
    (void)table_->SetCurrentIndex(std::min(row, editor_.RowCount() - 1));
}

void DuplicatesDialog::Search() {
    searchButton_->SetEnabled(false);
    DuplicateSettings& settings = editor_.Settings();
    // The boxes are written to the settings before the search, because Gather and Check read their
    // options from the editor and not from the widgets.
    settings.Recursive = recursive_->Checked();
    settings.SearchByName = byName_->Checked();
    settings.SearchByContent = byContent_->Checked();
    settings.EnableDeleteFiles = deleteEnabled_->Checked();
    // Closing the window during Gather skips Check and leaves the dialog open. Check itself
    // returns true on each path, so the dialog closes after it even when no pairs turned up.
    if (!Gather() || !Check()) return;
    dialog_->Accept();
}

bool DuplicatesDialog::Gather() {
    // The task gets copies and references to objects from outside the dialog, never this, since it
    // may run on after its progress window is closed.
    const std::shared_ptr<DuplicateSearchState> search = search_;
    const std::vector<std::string> dirs = editor_.Settings().SearchDirs.Items();
    const bool recursive = editor_.Settings().Recursive;
    data::DirTree& tree = tree_;
    Asker& asker = asker_;
    Assist& speech = speech_;
    ShowProgress(windows_.settings, "Manage duplicates", "Searching files", kDuplicatesExpected,
                 [search, dirs, recursive, &tree, &asker, &speech] {
                     speech.SpeakAssist("Searching files");
                     // The files are stored in the shared state, where Check picks them up; the
                     // cancel flag goes along so that gathering can stop early.
                     search->gathered = GatherFiles(tree, dirs, recursive, search->cancelRequested);
                     for (const std::string& missing : search->gathered.missing)
                         asker.Note(MissingDirNote(missing));
                     ProgressUpdate("Searching files",
                                    static_cast<double>(search->gathered.files.size()), 0);
                     // Forced, so that the final counts appear even if another report came less
                     // than 200 ms before.
                     search->Report(0, 0, true, false);
                 });
    return !ClosedEarly(speech_);
}

bool DuplicatesDialog::Check() {
    const DuplicateOptions options = editor_.Options();
    const std::optional<std::string> speech = CheckingSpeech(options);
    // Without an option there is nothing to compare by; the user gets both notes and no check is
    // started.
    if (!speech) {
        asker_.Note(kNoOptionNote);
        asker_.Note(kNoPairsNote);
        return true;
    }
    const std::shared_ptr<DuplicateSearchState> search = search_;
    // Held by the task as well, so its result has somewhere valid to go whatever happens to this
    // call.
    auto found = std::make_shared<DuplicateResult>();
    // Ready once the checking task has let go of its work, run or not.
    auto ended = std::make_shared<std::promise<void>>();
    std::shared_future<void> checksEnded = ended->get_future().share();
    // Holds no object, just a deleter, which a shared pointer runs even for null when its last
    // copy goes. That fulfils the promise whether the task finished or was dropped without
    // running.
    std::shared_ptr<void> endMark(nullptr, [ended](void*) { ended->set_value(); });
    Assist& assist = speech_;
    ShowProgress(windows_.settings, "Manage duplicates", "Checking files", kDuplicatesExpected,
                 [search, found, options, speech, endMark, &assist] {
                     assist.SpeakAssist(*speech);
                     const auto reader = NewDiskReader();
                     *found = FindDuplicates(
                         search->gathered.files, options, *reader, search->cancelRequested, -1,
                         [search](std::int64_t done) { search->Report(done, 0, false, true); });
                 });
    // This copy must go before the wait below; while it lives the promise stays unfulfilled and
    // the wait would never end.
    endMark.reset();
    // Closing the window stops the checks; the pairs are read only after every check ended.
    if (ProgressBusy()) search_->cancelRequested.store(true);
    // Waiting is needed because the task writes the result; reading the pairs sooner would race
    // with it. After a cancel, pairs already in the result are still shown.
    checksEnded.wait();
    if (found->pairs.empty()) {
        asker_.Note(kNoPairsNote);
        return true;
    }
    const auto files = static_cast<std::int64_t>(search_->gathered.files.size());
    // Reports the full number of files as done, together with the number of pairs, which the
    // running reports gave as 0.
    search_->Report(files, static_cast<std::int64_t>(found->pairs.size()), true, false);
    for (const std::string& line :
         FoundSpeech(found->pairs.size(), search_->cancelRequested.load(), editor_.DeleteEnabled()))
        speech_.SpeakAssist(line);
    // The delete switch is read here, so the result step works with the value it had when the list
    // opened.
    ShowDuplicateResults(found->pairs, {.tree = tree_,
                                        .asker = asker_,
                                        .speech = speech_,
                                        .gui = gui_,
                                        .settings = windows_.settings,
                                        .options = options,
                                        .deleteEnabled = editor_.DeleteEnabled(),
                                        .doneSound = doneSound_});
    return true;
}

data::Status DuplicatesDialog::Run(const ToolDialogStarted& started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    // Set as soon as the window closes, so a task still running can stop without waiting for the
    // destructor.
    search_->cancelRequested.store(true);
    return {};
}

data::Status ManageDuplicates(const AreaContext& context, const ToolDialogStarted& started) {
    // Lives on the stack for the whole run, which keeps the handlers' captured this valid.
    DuplicatesDialog dialog(context);
    return dialog.Run(started);
}

}  // namespace kestrel
