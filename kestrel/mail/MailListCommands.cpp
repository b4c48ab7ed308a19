/*
 * Binds the mail list's context menu and the keys of list and tree to commands, and carries those
 * commands out. Each command reads the current mail, folder or selection from the screen when it
 * runs. Writing and opening go through the mail dialog and, on OK, end in Closed. Move, Expunge
 * and Delete first pass ServerMail, then hand the work to the engine with a callback that holds
 * the screen only weakly and ends in Ended. Archive queues a job on the engine's pool that touches
 * neither the screen nor this object.
 */
#include "kestrel/mail/MailListCommands.h"

#include <windows.h>

#include <string>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Time.h"
#include "gui/core/keyboard.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailDialog.h"
#include "kestrel/mail/MailFilterTable.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailDownload.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailImages.h"
#include "kestrel/mail/core/MailTreeRules.h"

namespace kestrel {
namespace {

// The sound is read inside Exclusive but played after it has returned, so the settings are not
// held while the speech service works.
void SayDone(const AreaContext& area) {
    KestrelSettings& settings = area.settings;
    area.speech.SoundAssist(settings.Exclusive([&] { return settings.Sound.Done; }));
    area.speech.SpeakAssist("Done");
}

}  // namespace

// The handlers attached here capture `this`, so the object has to live as long as the menu, the
// table and the tree can raise events.
MailListCommands::MailListCommands(MailScreen& screen, mail::MailEngine* engine)
    : screen_(screen), engine_(engine) {
    gui::MenuPtr menu = data::Must(gui::NewMenu());
    // The index pairs each menu entry with its row in kMailFlagSwitches. CheckMarks relies on the
    // same pairing, so both loops must run over that table in the same order.
    for (std::size_t i = 0; i < mail::kMailFlagSwitches.size(); ++i) {
        const mail::MailFlagSwitchEntry& entry = mail::kMailFlagSwitches[i];
        gui::Shortcut shortcut;
        if (entry.which == mail::MailFlagSwitch::Seen) shortcut = {{}, VK_SPACE};
        if (entry.which == mail::MailFlagSwitch::Deleted) shortcut = {{}, VK_DELETE};
        switches_[i] = NewEntry(std::string(entry.entry), {}, shortcut);
        data::Must(switches_[i]->SetCheckable(true));
        // `which` is copied into the handler because the handler runs long after this pass of the
        // loop is over.
        switches_[i]->Triggered().Attach([this, which = entry.which] { Toggle(which); });
        AddEntry(*menu, switches_[i]);
    }
    AddSeparator(*menu);
    // Covers the entries whose command takes no argument. The outer lambda may capture by
    // reference since it is used only within the constructor; the inner one outlives it and so
    // copies `this` and the member pointer.
    const auto add = [&](std::string text, std::string_view icon, gui::Shortcut shortcut,
                         void (MailListCommands::*run)()) {
        gui::ActionPtr entry = NewEntry(std::move(text), icon, shortcut);
        entry->Triggered().Attach([this, run] { (this->*run)(); });
        AddEntry(*menu, entry);
    };
    add("Add", "create", {{}, VK_INSERT}, &MailListCommands::NewMail);
    add("Edit", "modify", {{}, VK_RETURN}, &MailListCommands::OpenMail);
    add("Reply", "previous", {gui::ModShift, VK_INSERT}, &MailListCommands::Reply);
    add("Forward", "next", {gui::ModControl, VK_INSERT}, &MailListCommands::Forward);
    AddSeparator(*menu);
    // CreateFilter needs an argument, which `add` cannot pass, hence the separate loop. False
    // comes first, so "Add action" stands above "Add view".
    for (const bool isView : {false, true}) {
        gui::ActionPtr entry = NewEntry(isView ? "Add view" : "Add action", "create");
        entry->Triggered().Attach([this, isView] { CreateFilter(isView); });
        AddEntry(*menu, entry);
    }
    AddSeparator(*menu);
    add("Archive", "archive", {}, &MailListCommands::Archive);
    add("Move", "rename", {}, &MailListCommands::Move);
    add("Expunge", "delete", {gui::ModShift, VK_DELETE}, &MailListCommands::Expunge);
    add("Delete", "trash", {gui::ModControl, VK_DELETE}, &MailListCommands::Delete);
    add("Rebuild", "repair", {}, &MailListCommands::Rebuild);
    screen_.Table().SetContextMenu(menu);
    // A press is only recorded, with the modifiers held at that moment; the command runs on
    // release. That way Ctrl or Shift let go a moment before the main key still counts.
    screen_.Table().KeyDown().Attach([this](std::uint16_t key) {
        tableKeys_.Pressed(key, gui::ControlDown(), gui::ShiftDown());
    });
    screen_.Table().KeyUp().Attach(
        [this](std::uint16_t key) { KeyReleased(key, gui::ControlDown(), gui::ShiftDown()); });
    screen_.Table().ItemActivated().Attach([this] { OpenMail(); });
    // The tree keeps its own key state, apart from the list's. Only Insert is looked at on
    // release, and only when it resolves to Add; with modifiers that make it another command,
    // nothing happens here.
    screen_.Tree().KeyDown().Attach([this](std::uint16_t key) {
        treeKeys_.Pressed(key, gui::ControlDown(), gui::ShiftDown());
    });
    screen_.Tree().KeyUp().Attach([this](std::uint16_t key) {
        if (key == VK_INSERT && treeKeys_.Released(key, gui::ControlDown(), gui::ShiftDown()) ==
                                    mail::MailKeyCommand::Add)
            NewMail();
    });
}

// Starts from the screen's own links and replaces just the send options and the list. The
// callbacks hold a plain pointer to the screen, so the links must not be used after the screen is
// gone.
MailDialogLinks MailListCommands::DialogLinks() const {
    MailDialogLinks links = screen_.Links().dialog;
    // The settings as they are when the dialog opens.
    KestrelSettings& settings = screen_.Area().settings;
    // Both options are read in one Exclusive call, so they belong to the same state of the
    // settings.
    links.send = settings.Exclusive([&] {
        return mail::MailSendOptions{.saveMIME = settings.Mail.SaveMIME,
                                     .sentSound = settings.Sound.MessageSend};
    });
    MailScreen* screen = &screen_;
    // Each callback asks the screen anew, so the dialog steps through the rows as they are at that
    // moment, not as they were when it opened.
    links.list = {
        .rowCount = [screen] { return screen->TableModel().RowCount(); },
        .currentRow = [screen] { return screen->Table().CurrentIndex(); },
        .mailAt = [screen](int row) { return screen->TableModel().MailAt(row); },
        .setCurrentRow = [screen](int row) { (void)screen->Table().SetCurrentIndex(row); },
        .downloaded = &screen->MailDownloaded()};
    return links;
}

// Does nothing without a current folder that has an account. The draft's directory is settled
// before the dialog opens, so a failure is noted and no dialog appears; replies and forwards leave
// that step to the dialog.
void MailListCommands::NewMail() {
    mail::MailMap* folder = screen_.Folder();
    if (!folder || !folder->provider) return;
    const mail::MailRef draft =
        mail::NewMailDraft(mail::MailDraftKind::New, *folder, nullptr, data::Now());
    auto dir = mail::DirForNewMail(*folder->provider, "");
    if (!dir) {
        screen_.Area().asker.Note("!" + dir.error().Text());
        return;
    }
    draft->dir = *dir;
    Compose(draft);
}

void MailListCommands::Reply() {
    Answer(mail::MailDraftKind::Reply);
}

void MailListCommands::Forward() {
    Answer(mail::MailDraftKind::Forward);
}

// The folder comes from the answered mail itself, not from the screen's current folder as in
// NewMail. `answered` is a reference held by value, so the mail stays alive while the draft is
// built from its plain pointer.
void MailListCommands::Answer(mail::MailDraftKind kind) {
    const mail::MailRef answered = screen_.Mail();
    mail::MailMap* folder = answered ? answered->Folder() : nullptr;
    if (!folder) return;
    // The draft's folder is made by the dialog when it starts, named after the draft.
    Compose(mail::NewMailDraft(kind, *folder, answered.get(), data::Now()));
}

// Shared end of NewMail, Reply and Forward. A dialog that could not run is logged and noted, and
// one ended without OK leaves the lists alone; only OK files the draft and refreshes through
// Closed.
void MailListCommands::Compose(const mail::MailRef& draft) {
    // A sent draft leaves its folder: the account is known from before.
    mail::MailProvider* account = draft->Provider();
    auto result = RunMailDialog(screen_.Area(), draft, false, DialogLinks());
    if (!result) {
        data::Log("MailDialog", result.error());
        screen_.Area().asker.Note("!" + result.error().Text());
        return;
    }
    if (*result != gui::DlgCmdOK) return;
    // The folder is asked for again after the dialog because it can differ from the one the draft
    // started in; a draft that has none by now is not filed.
    if (mail::MailMap* home = draft->Folder()) home->drafts.Add(draft);
    Closed(account);
}

// The rows are reset even without an account; only the tree's counts need one. The outbox is
// optional and is skipped when the account has none.
void MailListCommands::Closed(mail::MailProvider* account) {
    screen_.ResetRows();
    if (!account) return;
    if (account->outbox) screen_.TreeModel().FolderChanged(account->outbox);
    screen_.Counted(account);
}

// A local draft opens for editing, any other mail read-only. Unlike Compose it files nothing in
// the drafts on OK, since the mail already exists.
void MailListCommands::OpenMail() {
    const mail::MailRef mail = screen_.Mail();
    if (!mail) return;
    mail::MailProvider* account = mail->Provider();
    auto result = RunMailDialog(screen_.Area(), mail, !mail->IsLocalDraft(), DialogLinks());
    if (!result) {
        data::Log("MailDialog", result.error());
        screen_.Area().asker.Note("!" + result.error().Text());
        return;
    }
    if (*result == gui::DlgCmdOK) Closed(account);
}

// Without a current mail the marks stay as they were. Toggle calls this as well, so the marks show
// what the mail's flags really are after the change.
void MailListCommands::CheckMarks() {
    const mail::MailRef& mail = screen_.Mail();
    if (!mail) return;
    for (std::size_t i = 0; i < switches_.size(); ++i)
        (void)switches_[i]->SetChecked(
            mail::FlagSwitchMark(*mail, mail::kMailFlagSwitches[i].which));
}

// Rows for which the model has no mail are left out, so the result can be shorter than the
// selection, or empty.
std::vector<mail::MailRef> MailListCommands::SelectedMails() const {
    std::vector<mail::MailRef> mails;
    for (int row : screen_.Table().SelectedIndexes())
        if (mail::MailRef mail = screen_.TableModel().MailAt(row)) mails.push_back(mail);
    return mails;
}

// One target state is worked out from the current mail and given to the whole selection; mails are
// not flipped one by one. With an unseen current mail and three selected, one of them already
// seen, the state is true and all three end up asked to be seen. It has to be computed before
// ApplyFlagSwitch, which may change the current mail.
void MailListCommands::Toggle(mail::MailFlagSwitch which) {
    const mail::MailRef& mail = screen_.Mail();
    if (!mail) return;
    const bool state = !mail::FlagSwitchState(*mail, which);
    mail::ApplyFlagSwitch(SelectedMails(), which, state, screen_.Area().asker);
    CheckMarks();
    (void)screen_.Table().Invalidate();
}

// The shared gate of Move, Expunge and Delete. A non-null result means that the engine exists and
// that the mail has a selectable folder, which is why those commands use both without testing
// again.
mail::MailRef MailListCommands::ServerMail() const {
    const mail::MailRef& mail = screen_.Mail();
    if (!engine_ || !mail || !mail->Folder() || !mail->Folder()->IsSelectable()) return nullptr;
    return mail;
}

void MailListCommands::Archive() {
    if (!engine_) return;
    // Named here, from what never changes: a mail not shown in this run knows no folder yet.
    std::vector<std::string> dirs;
    for (const mail::MailRef& mail : SelectedMails())
        dirs.push_back(mail::MailDirName(*mail));
    KestrelSettings& settings = screen_.Area().settings;
    // Read here so that the job carries its own copy and need not reach for the settings from the
    // pool.
    std::string sound = settings.Exclusive([&] { return settings.Sound.Done; });
    // The job owns its directory names and sound and refers only to the speech service, which must
    // therefore outlive the queued work. One directory's failed fetch does not stop the next.
    engine_->Pool().Queue([dirs = std::move(dirs), images = screen_.Links().images,
                           sound = std::move(sound), &speech = screen_.Area().speech] {
        speech.SpeakAssist("Archiving mails");
        for (const std::string& dir : dirs)
            (void)mail::FetchImages(std::string_view(dir), images);
        speech.SoundAssist(sound);
        speech.SpeakAssist("Done");
    });
}

// The current mail decides the source folder, the selection what is moved. No source, no target, a
// cancelled choice and an unusable target all end with the same spoken kNotMoved.
void MailListCommands::Move() {
    const AreaContext& area = screen_.Area();
    const mail::MailRef mail = ServerMail();
    mail::MailMap* source = mail ? mail->Folder() : nullptr;
    // A missing source gives an empty list, so one test covers both cases. Past it `source` is not
    // null and targets.front() exists.
    const std::vector<std::string> targets =
        source ? mail::MoveMailTargets(*source) : std::vector<std::string>{};
    if (targets.empty()) {
        area.speech.SpeakAssist(mail::kNotMoved);
        return;
    }
    // Taken before the question, so the number asked about and the mails passed to MailsToMove
    // come from the same selection.
    const std::vector<mail::MailRef> selected = SelectedMails();
    const Selection chosen = area.asker.Select(mail::MoveMailsQuestion(selected.size(), *source),
                                               targets, targets.front(), false);
    // A negative index means nothing was chosen. It becomes a null target, just as an unknown name
    // would, and the next test handles both.
    mail::MailMap* target = chosen.index < 0 ? nullptr : source->provider->MapByName(chosen.answer);
    if (!target || !target->IsSelectable()) {
        area.speech.SpeakAssist(mail::kNotMoved);
        return;
    }
    engine_->MoveMails(
        mail::MailsToMove(selected, *source), *source, *target,
        [screen = screen_.weak_from_this(), target](const data::Status& status) {
            auto alive = screen.lock();
            if (!alive) return;
            // The target folder is made current before Ended runs, so the rows reset there are
            // those of the folder the mails went to.
            if (status) {
                (void)alive->Tree().SetCurrentItem(alive->TreeModel().ItemOf(target));
                alive->SetFolder(target);
            }
            alive->Commands().Ended(status, true);
        });
}

// Works on the whole folder of the current mail, not on the selection. The candidates are
// collected once, before the question, and the same list goes to the engine, so what was confirmed
// is what is expunged.
void MailListCommands::Expunge() {
    const mail::MailRef mail = ServerMail();
    if (!mail) return;
    mail::MailMap& folder = *mail->Folder();
    std::vector<mail::MailRef> candidates = mail::ExpungeCandidates(folder);
    Asker& asker = screen_.Area().asker;
    if (candidates.empty()) {
        asker.Note(mail::kNothingToExpunge);
        return;
    }
    if (!asker.Confirm(mail::ExpungeQuestion(candidates))) return;
    engine_->ExpungeMails(folder, std::move(candidates),
                          [screen = screen_.weak_from_this()](const data::Status& status) {
                              if (auto alive = screen.lock())
                                  alive->Commands().Ended(status, false);
                          });
}

// Acts on the current mail alone, even with several selected. An empty refusal means the folder
// allows it; the refusal is tested first so that nobody is asked to confirm a deletion that cannot
// happen.
void MailListCommands::Delete() {
    const mail::MailRef mail = ServerMail();
    if (!mail) return;
    Asker& asker = screen_.Area().asker;
    if (const std::string refusal = mail::DeleteRefusal(*mail->Folder()); !refusal.empty()) {
        asker.Note(refusal);
        return;
    }
    if (!asker.Confirm(mail::DeleteMailQuestion(*mail))) return;
    engine_->DeleteMail(mail, [screen = screen_.weak_from_this()](const data::Status& status) {
        if (auto alive = screen.lock()) alive->Commands().Ended(status, false);
    });
}

void MailListCommands::Rebuild() {
    if (const mail::MailRef& mail = screen_.Mail(); mail && engine_) {
        KestrelSettings& settings = screen_.Area().settings;
        const bool saveMIME = settings.Exclusive([&] { return settings.Mail.SaveMIME; });
        (void)mail::RebuildMail(mail, {.saveMIME = saveMIME, .quickView = false});
    }
    SayDone(screen_.Area());
}

// Needs a current row in the table besides a mail and a folder with an account. The list opened is
// that of the current folder's account.
void MailListCommands::CreateFilter(bool isView) {
    const mail::MailRef& mail = screen_.Mail();
    mail::MailMap* folder = screen_.Folder();
    if (!mail || screen_.Table().CurrentIndex() < 0 || !folder || !folder->provider) return;
    // What the list ends with, an error included (it is logged), changes nothing here.
    (void)RunMailFilterTableDialog(screen_.Area(), *folder->provider, isView, mail,
                                   ScreenMailFilterServices(screen_));
}

// A failure returns before any refresh. On success the tree and rows are renewed first, so "Done"
// is heard when the screen already shows the result.
void MailListCommands::Ended(const data::Status& status, bool moved) {
    const AreaContext& area = screen_.Area();
    if (!status) {
        if (moved) area.speech.SpeakAssist(mail::kNotMoved);
        area.asker.Note("!" + status.error().Text());
        return;
    }
    // The tree's counts are the server's now, as the lists are.
    screen_.ShowTreeBelow(nullptr);
    screen_.ResetRows();
    SayDone(area);
}

// tableKeys_ turns the release into a command using the recorded press. Opening a mail has no case
// here because it arrives through ItemActivated.
void MailListCommands::KeyReleased(std::uint16_t key, bool ctrl, bool shift) {
    switch (tableKeys_.Released(key, ctrl, shift)) {
        case mail::MailKeyCommand::Add:
            NewMail();
            break;
        case mail::MailKeyCommand::Reply:
            Reply();
            break;
        case mail::MailKeyCommand::Forward:
            Forward();
            break;
        case mail::MailKeyCommand::ToggleSeen:
            Toggle(mail::MailFlagSwitch::Seen);
            break;
        case mail::MailKeyCommand::ToggleDeleted:
            Toggle(mail::MailFlagSwitch::Deleted);
            break;
        case mail::MailKeyCommand::Expunge:
            Expunge();
            break;
        case mail::MailKeyCommand::Delete:
            Delete();
            break;
        default:
            break;
    }
}

}  // namespace kestrel
