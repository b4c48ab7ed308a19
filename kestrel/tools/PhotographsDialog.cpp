/*
 * Shows the photograph import form and runs its two background tasks, the camera scan and the
 * import itself. Description lays out the widgets, Built fills them and takes weak references, and
 * the scan starts as the dialog does. Ok stores the form in the settings, has it checked and
 * starts the worker, which reports back through hooks and GUI hand-overs. Both tasks share one
 * PhotoDialogState with the dialog, and its two "ended" flags tell WaitForTasks when the threads
 * can be joined without blocking a hand-over.
 */
#include "kestrel/tools/PhotographsDialog.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "gui/core/form.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/image.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/files/FileConfirmationDialog.h"
#include "kestrel/tools/core/PhotoImportRun.h"
#include "kestrel/tools/core/PhotographsForm.h"

namespace kestrel {

namespace decl = gui::decl;

// Held by shared pointer from the dialog and from both tasks, so the flags, texts and weak
// references stay valid for whichever of them finishes last.
struct PhotoDialogState {
    // Raised by the Cancel button and passed by reference to the import run; it is not lowered
    // again, as each dialog has a state of its own.
    std::atomic<bool> cancel{false};
    // Both start as true, so a task that never started counts as ended and WaitForTasks returns at
    // once, for example when the dialog could not be built.
    std::atomic<bool> scanEnded{true}, runEnded{true};
    gui::WeakRef<gui::Dialog> dialog;
    gui::WeakRef<gui::LineEdit> importDir;
    gui::WeakRef<gui::PushButton> ok;
    std::array<gui::WeakRef<gui::LineEdit>, 3> lines;
    // Guards `texts`, which the worker writes and ProgressLines reads from another thread.
    mutable std::mutex lock;
    std::array<std::string, 3> texts;

    // The progress lines, set on the GUI thread; an empty text leaves its line as it is.
    void Show(const std::array<std::string, 3>& shown) {
        // For example {"a", "", "1 of 3"} changes the From and Done lines and keeps the old To
        // line, both in `texts` and on the screen.
        for (std::size_t line = 0; line < shown.size(); ++line) {
            if (shown[line].empty()) continue;
            {
                // The lock covers only the copy and is released before the hand-over below, so the
                // GUI thread is never called upon while it is held.
                const std::lock_guard guard(lock);
                texts[line] = shown[line];
            }
            gui::Synchronize<gui::LineEdit>(lines[line], [text = shown[line]](gui::LineEdit& edit) {
                (void)edit.SetText(text);
            });
        }
    }
};

namespace {

constexpr gui::Size kPhotographsDialogSize{500, 300};
// Equal minimum and maximum heights pin a group box at 100, while its width may range from 300 to
// 1000.
constexpr decl::Size kPhotoGroupMin{300, 100}, kPhotoGroupMax{1000, 100};
constexpr decl::Size kPhotoButtonSize{100, 30};
constexpr const char* kPhotoWindowTip = "date-time range in which the photographs are taken";
constexpr const char* kPhotoDateFormat = "ddd yyyy-MM-dd HH:mm:ss";

// `slot` is written when the dialog is built, not here, so it must point at something that lives
// until then; the callers pass members of the dialog object.
decl::Widget PhotoOption(std::string text, std::string tip, gui::CheckBox** slot) {
    return decl::CheckBox{
        .Window = {.ToolTipText = std::move(tip)}, .Text = std::move(text), .AssignTo = slot};
}

decl::Widget PhotoWindowEdit(gui::DateEdit** slot) {
    return decl::DateEdit{
        .Window = {.ToolTipText = kPhotoWindowTip}, .AssignTo = slot, .Format = kPhotoDateFormat};
}

// Starts in column 1 because column 0 of the "Copy" grid belongs to the camera picture, which
// spans the three rows.
decl::Widget PhotoProgressLine(std::string caption, int row, gui::LineEdit** slot) {
    return decl::Composite{
        .Place = {.Column = 1, .ColumnSpan = 2, .Row = row},
        .Layout = decl::HBox{.MarginsZero = true},
        .Children = {decl::Label{.Window = {.MinSize = {40, 0}}, .Text = std::move(caption)},
                     decl::LineEdit{.AssignTo = slot, .ReadOnly = true}}};
}

// Widens a button to its caption in the dialog's font: the control's own ideal size can't be
// relied on (under Wine it is the button's current width), so a long caption was clipped.
void FitPhotoButtonToCaption(gui::PushButton& button) {
    constexpr int kCaptionPadding = 12;  // each side, at 96 DPI: the frame and the focus rectangle
    const gui::Size caption = button.CalculateTextSizeImplForWidth(button.Text(), 0);
    const gui::Size min = button.MinSizePixels();
    // A caption 90 pixels wide needs 90 + 2 * 12 = 114 at 96 DPI; at 144 DPI the padding is 18 a
    // side, so the same 90 pixels would need 126.
    const int width = caption.Width + 2 * button.IntFrom96DPI(kCaptionPadding);
    // Only the minimum width is raised: a larger one already set wins, and the minimum height and
    // the maximum size stay as they were.
    data::Must(button.SetMinMaxSizePixels({std::max(min.Width, width), min.Height},
                                          button.MaxSizePixels()));
}

// Gives the camera scan and the form check the same folder test, in the form of a plain function
// both can be passed.
bool PhotoDirExists(std::string_view dir) {
    return data::DirExists(dir);
}

}  // namespace

// Most members are references into the context, so what it refers to must outlive this object. The
// EXIF switch and the sound are references too, so a change in the settings still counts until a
// run starts.
PhotographsDialog::PhotographsDialog(const AreaContext& context, PhotoFolderShown shown)
    : settings_(context.settings.Manage.Photographs),
      tree_(context.files),
      shown_(std::move(shown)),
      asker_(context.asker),
      windows_(context),
      speech_(context.speech),
      gui_(context.gui),
      readExif_(context.settings.Visual.EXIF),
      doneSound_(context.settings.Sound.Done),
      state_(std::make_shared<PhotoDialogState>()) {
    // `settings_` refers to the program's own record, so the defaults are written there and not to
    // a copy.
    ApplyPhotographDefaults(settings_);
}

// Covers the ways out that did not go through the end of Run; after a normal Run both flags are
// already true and the wait loop is skipped.
PhotographsDialog::~PhotographsDialog() {
    WaitForTasks();
}

// Reads the shared state and not the widgets, so it still answers after the dialog has closed.
std::array<std::string, 3> PhotographsDialog::ProgressLines() const {
    const std::lock_guard guard(state_->lock);
    return state_->texts;
}

// Only describes the dialog: the widget members are still null here and are filled through
// AssignTo at the build. The click handlers may dereference them because they run later.
decl::Dialog PhotographsDialog::Description() {
    // Listed in pairs for the two-column grid: a button or label on the left, its field on the
    // right, five rows in all.
    std::vector<decl::Widget> import{
        decl::PushButton{
            .OnClicked =
                [this] { ChooseFolder("Directory to import photographs from", *importDir_); },
            .Text = "Import from dir",
            .AssignTo = &importChoice_},
        decl::LineEdit{.Window = {.ToolTipText = "import from this directory"},
                       .AssignTo = &importDir_,
                       .Text = settings_.ImportDir},
        decl::PushButton{
            .OnClicked =
                [this] { ChooseFolder("Directory to store all photographs", *storageDir_); },
            .Text = "Storage dir",
            .AssignTo = &storageChoice_},
        decl::LineEdit{.Window = {.ToolTipText = "store all photographs in this directory"},
                       .AssignTo = &storageDir_,
                       .Text = settings_.StorageDir},
        decl::Label{.Text = "Since"},
        PhotoWindowEdit(&since_),
        decl::Label{.Text = "Until"},
        PhotoWindowEdit(&until_),
        decl::Label{.Text = "Options"},
        decl::Composite{
            .Layout = decl::HBox{.MarginsZero = true},
            .Children = {
                PhotoOption("Keep original", "Keep original file after copy", &keepOriginal_),
                PhotoOption("No doubles", "check entire destination folder for doubles before copy",
                            &noDoubles_),
                PhotoOption("Confirm", "confirm all actions before copy", &confirm_),
                decl::HSpacer{}}}};
    std::vector<decl::Widget> copy{
        decl::ImageView{.Window = {.MaxSize = {80, 80}, .MinSize = {60, 60}},
                        .Place = {.RowSpan = 3},
                        .AssignTo = &camera_,
                        .Mode = gui::ImageViewModeZoom}};
    const char* captions[] = {"From", "To", "Done"};
    for (int line = 0; line < 3; ++line)
        copy.push_back(
            PhotoProgressLine(captions[line], line, &progress_[static_cast<std::size_t>(line)]));
    std::vector<decl::Widget> children{
        decl::GroupBox{.Window = {.MaxSize = kPhotoGroupMax, .MinSize = kPhotoGroupMin},
                       .Layout = decl::Grid{.Columns = 2},
                       .Children = std::move(import),
                       .Title = "Import"},
        HelpRow(windows_, {"manage Photographs", "input"},
                {decl::PushButton{.Window = {.MinSize = kPhotoButtonSize},
                                  .Image = ResourceIconValue("import"),
                                  .OnClicked = [this] { Ok(); },
                                  .Text = " OK",
                                  .AssignTo = &ok_},
                 decl::PushButton{.Window = {.MinSize = kPhotoButtonSize},
                                  .OnClicked =
                                      [this] {
                                          // Raised before the dialog closes, so the run already
                                          // has the flag when WaitForTasks begins to wait for it.
                                          state_->cancel.store(true);
                                          dialog_->Cancel();
                                      },
                                  .Text = "Cancel",
                                  .AssignTo = &cancel_}}),
        decl::GroupBox{.Window = {.MaxSize = kPhotoGroupMax, .MinSize = kPhotoGroupMin},
                       .Layout = decl::Grid{.Columns = 3},
                       .Children = std::move(copy),
                       .Title = "Copy"}};
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = {kPhotographsDialogSize.Width, kPhotographsDialogSize.Height},
                   .Name = "ManagePhotographs"},
        .Layout = decl::VBox{},
        .Children = std::move(children),
        .Icon = ProgramIcon(),
        .Title = "Manage Photographs",
        .AssignTo = &dialog_,
        .CancelButton = &cancel_,
        .DefaultButton = &ok_};
}

// What the description can't say: the window and options as the settings hold them, the weak
// references the tasks use, and the camera scan once the dialog shows.
void PhotographsDialog::Built(const ToolDialogStarted& started) {
    (void)since_->SetDate(settings_.Since);
    (void)until_->SetDate(settings_.Until);
    keepOriginal_->SetChecked(settings_.KeepOriginal);
    noDoubles_->SetChecked(settings_.NoDoubles);
    confirm_->SetChecked(settings_.Confirm);
    // The width depends on the dialog's font, so the buttons can be measured only now that they
    // exist.
    FitPhotoButtonToCaption(*importChoice_);
    FitPhotoButtonToCaption(*storageChoice_);
    // These must be set before the scan starts, since it hands its folder over through importDir;
    // the worker uses the others.
    state_->dialog = gui::Weak(*dialog_);
    state_->importDir = gui::Weak(*importDir_);
    state_->ok = gui::Weak(*ok_);
    for (std::size_t line = 0; line < progress_.size(); ++line)
        state_->lines[line] = gui::Weak(*progress_[line]);
    // The picture is no part of the form: without it the dialog works all the same.
    const std::string picturePath = ResourceFile("camera.png");
    // A missing picture is logged; one that exists but can't be loaded just leaves the view empty.
    if (!data::FileExists(picturePath))
        data::Log("ManagePhotographs", "no picture", picturePath);
    else if (auto picture = gui::NewImageFromFile(picturePath))
        (void)camera_->SetImage(*picture, true);
    data::Must(dialog_->SetWidth(kPhotographsDialogSize.Width));
    // Waits for the dialog to start, because the scan asks questions and fills a field, which is
    // of use only once there is a dialog on show.
    dialog_->Starting().Attach([this] { StartCameraScan(); });
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
}

void PhotographsDialog::ChooseFolder(const char* question, gui::LineEdit& line) {
    const std::string answer = asker_.Dir(question, line.Text());
    // An empty answer or a folder that doesn't exist leaves the field as it was. The settings get
    // the new text only at Submit.
    if (!answer.empty() && data::DirExists(answer)) (void)line.SetText(answer);
}

void PhotographsDialog::StartCameraScan() {
    // Must come before the thread starts: set afterwards, it could overwrite the true of a scan
    // that had already ended, and WaitForTasks would never finish.
    state_->scanEnded.store(false);
    // The import folder is copied in on the GUI thread, because Submit may rewrite the settings
    // while the scan is still running.
    cameraScan_ = data::StoppableThread([state = state_, importDir = settings_.ImportDir,
                                         &asker = asker_](data::StopToken stop) {
        for (const std::string& folder :
             CameraFolders(data::DriveNames(), importDir, PhotoDirExists)) {
            // Looked at only between folders, so a question already on the screen is answered
            // first.
            if (stop.StopRequested()) break;
            // A no moves on to the next folder; the first yes fills the import field and ends the
            // scan, so at most one folder is taken.
            if (!asker.Confirm(CameraQuestion(folder))) continue;
            gui::Synchronize<gui::LineEdit>(
                state->importDir, [folder](gui::LineEdit& line) { (void)line.SetText(folder); });
            break;
        }
        // The task's last step. The loop is left by `break` and not by `return`, so that each way
        // out of it gets here.
        state->scanEnded.store(true);
    });
}

// Writes straight into the program's settings, before the form is checked, so even a refused form
// is remembered. Cancel doesn't come through here and leaves the edits behind.
void PhotographsDialog::Submit() {
    settings_.ImportDir = importDir_->Text();
    settings_.StorageDir = storageDir_->Text();
    settings_.Since = since_->Date();
    settings_.Until = until_->Date();
    settings_.KeepOriginal = keepOriginal_->Checked();
    settings_.NoDoubles = noDoubles_->Checked();
    settings_.Confirm = confirm_->Checked();
}

void PhotographsDialog::Ok() {
    Submit();
    // On a refusal the date fields are loaded again from the checked record, so that the form and
    // the record agree. Nothing has been started or disabled yet, and the user can correct the
    // form and press again.
    if (const auto refusal = CheckPhotographForm(settings_, PhotoDirExists)) {
        (void)since_->SetDate(settings_.Since);
        (void)until_->SetDate(settings_.Until);
        // A refusal may come without a note; then the dialog simply stays open.
        if (refusal->note) asker_.Note(*refusal->note);
        return;
    }
    // Keeps a second press from starting another run beside this one; only a declined run enables
    // the button again.
    ok_->SetEnabled(false);
    // After a declined run the old thread enables the button before it sets `runEnded`. Joining it
    // first makes sure that its late true can't land on top of the false stored below and pass the
    // new run off as ended.
    worker_.Join();
    state_->runEnded.store(false);
    PhotoFolderShown shown = shown_;
    // The form, the sound and the EXIF switch are copied, so the run works with the values of this
    // moment. Its stop token is unused: cancelling goes through `state->cancel`.
    worker_ = data::StoppableThread([state = state_, settings = settings_, &tree = tree_, shown,
                                     &asker = asker_, &speech = speech_, &gui = gui_,
                                     &record = windows_.settings, doneSound = doneSound_,
                                     readExif = readExif_](data::StopToken) {
        // The hooks refer to the thread's own captures, which live until RunPhotoImport has
        // returned.
        const PhotoRunHooks hooks{
            .progress =
                [&state](const std::string& from, const std::string& to, const std::string& done) {
                    state->Show({from, to, done});
                },
            .confirm =
                [&tree, &asker, &gui, &record](const FileConfirmations& rows) {
                    return RunFileConfirmation({tree, asker, gui, record}, rows,
                                               "Confirm copy files", "From file", "To file", {});
                },
            .makeCurrent =
                [&shown](const std::string& dir) {
                    // Copies the callback and the folder, since the posted call may run after this
                    // hook has returned. An empty callback posts nothing.
                    if (shown) gui::Synchronize([shown, dir] { shown(dir); });
                },
            .doneSound = doneSound,
            .readExif = readExif};
        const PhotoRunResult result =
            RunPhotoImport(tree, settings, hooks, asker, speech, state->cancel);
        // Declined means the user said no, so the form becomes usable again; with any other result
        // the dialog closes as accepted. If it has already closed, the weak reference drops the
        // call.
        if (result.declined)
            gui::Synchronize<gui::PushButton>(state->ok,
                                              [](gui::PushButton& ok) { ok.SetEnabled(true); });
        else
            gui::Synchronize<gui::Dialog>(state->dialog,
                                          [](gui::Dialog& dialog) { dialog.Accept(); });
        state->runEnded.store(true);
    });
}

// The tasks' questions and hand-overs need the GUI thread: it serves them here, outside any
// dialog's loop, until both tasks have ended. A quit that comes meanwhile is passed on after.
void PhotographsDialog::WaitForTasks() {
    // WM_QUIT is held back because posting it again at once would only bring it straight back to
    // the inner loop, which would then never run dry.
    std::optional<WPARAM> quit;
    // Setting a flag wakes no message wait, so each wait is limited to 20 ms and the flags are
    // looked at again.
    while (!state_->scanEnded.load() || !state_->runEnded.load()) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = message.wParam;
                continue;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // Joining earlier would block the GUI thread while a task waits for it to answer a question,
    // and neither would go on. With both flags true, the threads have nothing left to ask.
    cameraScan_.Join();
    worker_.Join();
    if (quit) ::PostQuitMessage(static_cast<int>(*quit));
}

data::Status PhotographsDialog::Run(const ToolDialogStarted& started) {
    auto made = BuildDialog(Description(), [this, &started] { Built(started); });
    if (!made) return data::Fail(made.error());
    (void)(*made)->Run();
    // The dialog's own result is ignored: Submit has already stored the form, and after OK and
    // Cancel alike the tasks must end before the caller goes on.
    WaitForTasks();
    return {};
}

data::Status ManagePhotographs(const AreaContext& context, PhotoFolderShown shown,
                               const ToolDialogStarted& started) {
    // Lives on the stack, which is enough because Run returns only after the dialog has closed and
    // both tasks have ended.
    PhotographsDialog dialog(context, std::move(shown));
    return dialog.Run(started);
}

}  // namespace kestrel
