/*
 * Builds the folder tree's context menu and runs its commands on whatever folder the screen holds
 * as current. The commands check the folder and put their questions first, then pass the server's
 * part to the engine together with a completion. The completions of create, move, rename and
 * delete hold the screen weakly, so a screen closed in the meantime is skipped, and the folder by
 * plain pointer. In them the model's reset comes before the selection, because the views must
 * learn the new order of the folders before an item is made current.
 */
#include "kestrel/mail/MailTreeCommands.h"

#include <string>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "data/Strings.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/MailFilterTable.h"
#include "kestrel/mail/MailScreen.h"
#include "kestrel/mail/core/MailServerFolders.h"
#include "kestrel/mail/core/MailTreeRules.h"

namespace kestrel {
namespace {

// The server refused: the spoken words (if any), and the server's as a warning.
bool ServerRefused(const AreaContext& area, const data::Status& status, std::string_view words) {
    // A status is true on success, so the answer is inverted: true tells a completion to stop
    // before it touches the tree. Create passes empty words and shows only the warning.
    if (status) return false;
    if (!words.empty()) area.speech.SpeakAssist(words);
    area.asker.Note("!" + status.error().Text());
    return true;
}

// The completion of an account's lists shows each folder in the tree as its turn comes and ends
// with the settings' sound of a finished command.
mail::MailCompletionOptions MailTreeCompletion(MailScreen& screen) {
    // The sound is looked up when the command starts, not when it ends, and under the settings'
    // exclusive access.
    KestrelSettings& settings = screen.Area().settings;
    return {.done = settings.Exclusive([&] { return settings.Sound.Done; }),
            .show = [shown = screen.weak_from_this()](mail::MailMap& folder) {
                // The engine may still be listing when the screen is gone; its folders are then
                // skipped.
                if (auto alive = shown.lock()) alive->ShowFolder(folder);
            }};
}

}  // namespace

MailTreeCommands::MailTreeCommands(MailScreen& screen, mail::MailEngine* engine)
    : screen_(screen), engine_(engine) {
    gui::MenuPtr menu = data::Must(gui::NewMenu());
    // The handler captures this, so an entry may only be triggered while this object lives. A null
    // method leaves the entry without a handler. The entry is returned for the two that are kept
    // as fields, Archives and the view mark.
    const auto add = [&](std::string text, std::string_view icon, void (MailTreeCommands::*run)()) {
        gui::ActionPtr entry = NewEntry(std::move(text), icon);
        if (run) entry->Triggered().Attach([this, run] { (this->*run)(); });
        AddEntry(*menu, entry);
        return entry;
    };
    add("Refresh", "refresh", &MailTreeCommands::Refresh);
    add("Rebuild", "repair", &MailTreeCommands::Rebuild);
    add("Expunge", "delete", &MailTreeCommands::Expunge);
    AddSeparator(*menu);
    // Kept in its place for those who know the menu; it has nothing to do yet.
    archives_ = add("Archives", "archive", nullptr);
    data::Must(archives_->SetEnabled(false));
    // False comes first, so "Actions" stands above "Views". The flag is captured by value and
    // tells EditFilters which list to open.
    for (const bool isView : {false, true}) {
        gui::ActionPtr entry = NewEntry(isView ? "Views" : "Actions", "filter");
        entry->Triggered().Attach([this, isView] { EditFilters(isView); });
        AddEntry(*menu, entry);
    }
    isView_ = add("is &View", {}, &MailTreeCommands::ToggleView);
    data::Must(isView_->SetCheckable(true));
    AddSeparator(*menu);
    add("Create", "create", &MailTreeCommands::Create);
    add("Move", "rename", &MailTreeCommands::Move);
    add("Rename", "modify", &MailTreeCommands::Rename);
    add("Delete", "delete", &MailTreeCommands::Delete);
    screen_.Tree().SetContextMenu(menu);
}

// The mark is derived from the current folder and holds no state of its own, so calling this too
// often does no harm. Without a folder it is cleared.
void MailTreeCommands::CheckMarks() {
    const mail::MailMap* folder = screen_.Folder();
    (void)isView_->SetChecked(folder && folder->IsView);
}

// Without a folder or an engine this ends silently.
void MailTreeCommands::Refresh() {
    if (mail::MailMap* folder = screen_.Folder(); folder && engine_)
        engine_->RefreshFolder(*folder, MailTreeCompletion(screen_));
}

void MailTreeCommands::Rebuild() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* folder = screen_.Folder();
    if (!folder || !engine_) return;
    // The order of the tests matters: a root never asks, and the question appears only where
    // RebuildAsksFirst wants one. A refusal leaves the list as it is.
    if (!folder->IsRoot() && mail::RebuildAsksFirst(*folder) &&
        !area.asker.Confirm(mail::RebuildMailMapQuestion(*folder)))
        return;
    engine_->RebuildFolder(*folder, MailTreeCompletion(screen_));
}

void MailTreeCommands::ToggleView() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* folder = screen_.Folder();
    // An account's root gathers its folders' mails: it is never a view of them.
    if (folder && !folder->IsRoot() && area.asker.Confirm(mail::ViewSwitchQuestion(*folder))) {
        // The flag changes before the tree is shown again, since the order and icons are worked
        // out from the folder's state at that time.
        folder->IsView = !folder->IsView;
        // The folder sorts among the views now (or leaves them), and the root counts anew.
        screen_.ShowTreeBelow(folder->Parent());
        screen_.TreeModel().FolderChanged(folder);
        screen_.Counted(folder->provider);
    }
    // Runs after a refused question and for a root or no folder too, so that the mark shows the
    // folder's real state whatever the click did to it.
    CheckMarks();
}

void MailTreeCommands::Expunge() {
    screen_.Commands().Expunge();
}

// Only the folder's account counts here, so any folder of one account opens the same list. No
// engine is needed.
void MailTreeCommands::EditFilters(bool isView) {
    mail::MailMap* folder = screen_.Folder();
    if (!folder || !folder->provider) return;
    // What the list ends with, an error included (it is logged), changes nothing here.
    (void)RunMailFilterTableDialog(screen_.Area(), *folder->provider, isView, nullptr,
                                   ScreenMailFilterServices(screen_));
}

// The current folder becomes the parent, so an account's root is allowed here, unlike in Rename
// and Delete.
void MailTreeCommands::Create() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* parent = screen_.Folder();
    if (!parent || !parent->provider || !engine_) return;
    mail::MailProvider& account = *parent->provider;
    const std::string name =
        area.asker.Question(mail::kNewMailMapQuestion, mail::kNewMailMapDefault);
    // An empty refusal means that the name may be used. The account's own separator is passed
    // because it differs between servers.
    if (const std::string refusal = mail::MailMapNameRefusal(name, mail::MailSeparator(account));
        !refusal.empty()) {
        area.asker.Note(refusal);
        return;
    }
    // A name already in use is only questioned, not forbidden. Null stands where Rename passes its
    // folder: there is no existing folder to leave out of the comparison yet.
    if (mail::MailMapNameUsed(account, name, nullptr) &&
        !area.asker.Confirm(mail::kMailMapNameUsedQuestion))
        return;
    // The parent is captured as a plain pointer, which holds because the engine frees no folder
    // while its account lives.
    engine_->CreateFolder(
        *parent, name,
        [screen = screen_.weak_from_this(), parent](const data::Result<mail::MailMap*>& made) {
            auto alive = screen.lock();
            if (!alive) return;
            if (!made) {
                (void)ServerRefused(alive->Area(), data::Fail(made.error()), {});
                return;
            }
            MailTreeModel& model = alive->TreeModel();
            // The reset makes the views count the children again; only then can the parent be
            // opened and the new folder be selected below it. SetFolder comes last and makes it
            // the screen's current folder.
            model.ResetBelow(parent);
            (void)alive->Tree().SetExpanded(model.ItemOf(parent), true);
            (void)alive->Tree().SetCurrentItem(model.ItemOf(*made));
            alive->SetFolder(*made);
        });
}

void MailTreeCommands::Move() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* folder = screen_.Folder();
    // Every reason not to move ends in an empty list: no folder, one that is not selectable, no
    // engine, or no possible target. One test below then answers them all, and past it the folder
    // is known to be set.
    const std::vector<std::string> targets = folder && folder->IsSelectable() && engine_
                                                 ? mail::MailMapMoveTargets(*folder)
                                                 : std::vector<std::string>{};
    if (targets.empty()) {
        area.speech.SpeakAssist(mail::kNotMoved);
        return;
    }
    const mail::MailMap* parent = folder->Parent();
    // The list starts on the present parent's mailbox, or on an empty text if there is no parent.
    const Selection chosen = area.asker.Select(mail::MoveMailMapQuestion(*folder), targets,
                                               parent ? parent->Mailbox : std::string(), false);
    // A negative index is a cancelled choice. Otherwise the chosen text is looked up in the
    // account, and a name that is not found also counts as not moved.
    mail::MailMap* target = chosen.index < 0 ? nullptr : folder->provider->MapByName(chosen.answer);
    if (!target) {
        area.speech.SpeakAssist(mail::kNotMoved);
        return;
    }
    engine_->MoveFolder(
        *folder, *target, [screen = screen_.weak_from_this(), folder](const data::Status& status) {
            auto alive = screen.lock();
            if (!alive || ServerRefused(alive->Area(), status, mail::kNotRenamed)) return;
            // The move may have changed the mailbox name kept as last used. It is stored again
            // only if the folder is still current, because the user may have gone to another one
            // while the server worked.
            if (alive->Folder() == folder) {
                KestrelSettings& settings = alive->Area().settings;
                settings.Exclusive([&] { settings.Mail.LastUsed.Mailbox = folder->Mailbox; });
            }
            // The old parent and the new one both changed, so the account's tree is reset from the
            // top. The moved folder is selected again afterwards.
            alive->ShowTreeBelow(&folder->provider->TopMap());
            (void)alive->Tree().SetCurrentItem(alive->TreeModel().ItemOf(folder));
        });
}

void MailTreeCommands::Rename() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* folder = screen_.Folder();
    // Only a folder the server holds and may be asked about is renamed: anything else would
    // change the names here and nowhere else.
    if (!folder || folder->IsRoot() || !folder->IsSelectable() || !engine_) {
        area.speech.SpeakAssist(mail::kNotRenamed);
        return;
    }
    const std::string name =
        area.asker.Question(data::JoinWords({"New name for MailMap", folder->Name}), folder->Name);
    // A refused name shows its reason and is also spoken as not renamed.
    if (const std::string refusal =
            mail::MailMapNameRefusal(name, mail::MailSeparator(*folder->provider));
        !refusal.empty()) {
        area.asker.Note(refusal);
        area.speech.SpeakAssist(mail::kNotRenamed);
        return;
    }
    // An unchanged name ends here without a question: with "Work" given for "Work" the first test
    // is true and the second is never reached. A name used elsewhere goes on only if confirmed.
    if (name == folder->Name || (mail::MailMapNameUsed(*folder->provider, name, folder) &&
                                 !area.asker.Confirm(mail::kMailMapNameUsedQuestion))) {
        area.speech.SpeakAssist(mail::kNotRenamed);
        return;
    }
    engine_->RenameFolder(
        *folder, name, [screen = screen_.weak_from_this(), folder](const data::Status& status) {
            auto alive = screen.lock();
            if (!alive || ServerRefused(alive->Area(), status, mail::kNotRenamed)) return;
            // As in Move, the last used mailbox follows the new name only while this folder is
            // still current.
            if (alive->Folder() == folder) {
                KestrelSettings& settings = alive->Area().settings;
                settings.Exclusive([&] { settings.Mail.LastUsed.Mailbox = folder->Mailbox; });
            }
            MailTreeModel& model = alive->TreeModel();
            // The folder's own text is published first, then the parent's subtree, where the new
            // name may sort it to another place.
            model.FolderChanged(folder);
            model.ResetBelow(folder->Parent());
            (void)alive->Tree().SetCurrentItem(model.ItemOf(folder));
        });
}

void MailTreeCommands::Delete() {
    const AreaContext& area = screen_.Area();
    mail::MailMap* folder = screen_.Folder();
    if (!folder || folder->IsRoot() || !folder->provider || !engine_) {
        area.speech.SpeakAssist(mail::kNotDeleted);
        return;
    }
    // Counted once, before the first question, so that the questions and the test below speak of
    // the same number.
    const std::uint32_t messages = folder->MessageCount(true);
    if (!area.asker.Confirm(mail::DeleteMailMapQuestion(*folder, messages))) {
        area.speech.SpeakAssist(mail::kNotDeleted);
        return;
    }
    // With 0 mails the first confirmation is enough. With 12 the user must also type an answer
    // that IsSureAnswer accepts and then confirm the final question; the first failure ends the
    // command with nothing deleted.
    if (messages > 0 &&
        (!mail::IsSureAnswer(area.asker.Question(mail::kDeleteMailMapSureQuestion,
                                                 mail::kDeleteMailMapSureDefault)) ||
         !area.asker.Confirm(mail::DeleteMailMapFinalQuestion(folder->MapCount(), messages)))) {
        area.speech.SpeakAssist(mail::kNotDeleted);
        return;
    }
    // A folder the server never held leaves the tree without a word to it.
    if (!folder->exists) {
        // The folder is taken out before Removed resets the views, otherwise they would count it
        // again. It is still read afterwards, so it must stay alive.
        mail::RemoveMailMap(*folder);
        Removed(*folder);
        return;
    }
    engine_->DeleteFolder(*folder,
                          [screen = screen_.weak_from_this(), folder](const data::Status& status) {
                              auto alive = screen.lock();
                              if (!alive || ServerRefused(alive->Area(), status, mail::kNotDeleted))
                                  return;
                              // Reached through the living screen and not through a captured this,
                              // which might be gone by now.
                              alive->TreeCommands().Removed(*folder);
                              alive->Area().asker.Note(mail::MailMapRemovedNote(*folder));
                          });
}

// The folder is already out of its tree, but its provider must still be set, as the root is found
// through it.
void MailTreeCommands::Removed(mail::MailMap& folder) {
    mail::MailMap& root = folder.provider->TopMap();
    MailTreeModel& model = screen_.TreeModel();
    model.ResetBelow(&root);
    (void)screen_.Tree().SetCurrentItem(model.ItemOf(&root));
    // The screen would otherwise keep the removed folder as its current one.
    screen_.SetFolder(&root);
    (void)screen_.Tree().SetExpanded(model.ItemOf(&root), true);
}

}  // namespace kestrel
