#pragma once
// The mail list's commands on screen: its context menu with the six flag switches and their check
// marks, moving, expunging, deleting and downloading again, and the keys released on the list.
// The rules and questions are the mail core's (MailCommands.h); the server work runs on the
// engine, and only once the server did it do the lists change and "Done" sound. A server's
// refusal shows its words in a warning and changes nothing. GUI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/core/action.h"
#include "kestrel/mail/MailDialog.h"
#include "kestrel/mail/core/MailCommands.h"
#include "kestrel/mail/core/MailEngine.h"

namespace kestrel {

class MailScreen;

class MailListCommands {
  public:
    // Puts the context menu and the key handler on the screen's list; `engine` may be null (the
    // commands that need the server then do nothing).
    MailListCommands(MailScreen& screen, mail::MailEngine* engine);

    // The current mail changed: the check marks follow it.
    void CheckMarks();
    // Every selected mail gets the state opposite to the current mail's.
    void Toggle(mail::MailFlagSwitch which);
    // The selected mails' linked pictures copied into their folders, in the background; "Done"
    // once all were asked for.
    void Archive();
    void Move();
    void Expunge();
    void Delete();
    void Rebuild();
    // The current folder's account's actions (or views), with a new filter from the current
    // mail.
    void CreateFilter(bool isView);
    // A new mail of the current folder in the mail dialog; once saved or sent it joins the
    // folder's drafts.
    void NewMail();
    // The current mail in the mail dialog: read-only when the server knows it.
    void OpenMail();
    // A reply to the current mail's sender, or a forward without recipients, in the mail dialog;
    // once saved or sent it joins the drafts of the answered mail's folder.
    void Reply();
    void Forward();
    // What a key released on the list does: with the Ctrl and Shift it went down with, with
    // those given when its press was not seen.
    void KeyReleased(std::uint16_t key, bool ctrl, bool shift);

  private:
    // The screen's dialog links with its list to step through.
    MailDialogLinks DialogLinks() const;
    // Runs the dialog on a new draft, filed in its folder's drafts when saved or sent.
    void Compose(const mail::MailRef& draft);
    // After a dialog ended with Save or Send: the list anew, and the tree's counts of the
    // account's sent folder and root, which a sent copy changed.
    void Closed(mail::MailProvider* account);
    void Answer(mail::MailDraftKind kind);
    std::vector<mail::MailRef> SelectedMails() const;
    // The current mail when its folder is a server folder; null otherwise.
    mail::MailRef ServerMail() const;
    // The end of a server command: the lists shown again and "Done", or the server's words.
    void Ended(const data::Status& status, bool moved);

    MailScreen& screen_;
    mail::MailEngine* engine_;
    std::array<gui::ActionPtr, mail::kMailFlagSwitches.size()> switches_;
    mail::MailListKeys tableKeys_, treeKeys_;
};

}  // namespace kestrel
