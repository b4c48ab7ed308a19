/*
 * Turns the mail list's menu switches, keys, moves and drafts into decisions on the engine's
 * records, and builds the texts shown with them. Flag switches read their state from a mail and
 * write it back through the engine's junk and deleted toggles or the account. Key handling is
 * split in two: a press is remembered, and its release is mapped to a command. The expunge
 * functions share one candidate list, so the question and the refusal before a delete count the
 * same mails.
 */
#include "kestrel/mail/core/MailCommands.h"

#include "data/Strings.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailTreeRules.h"

namespace kestrel::mail {
namespace {

constexpr std::string_view kDraftIDAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kDraftIDLength = 20;

// The Windows virtual keys the list answers.
constexpr std::uint16_t kKeySpace = 0x20, kKeyInsert = 0x2D, kKeyDelete = 0x2E;

// Indexes the table by the enum's value, so the table's rows must stay in the order of the enum:
// Done is 2 and gives "answered". A row moved on its own would switch another flag.
std::string_view SwitchWord(MailFlagSwitch which) {
    return kMailFlagSwitches[static_cast<std::size_t>(which)].word;
}

}  // namespace

bool FlagSwitchState(const Mail& mail, MailFlagSwitch which) {
    switch (which) {
        case MailFlagSwitch::Junk:
            return mail.FlaggedJunk();
        case MailFlagSwitch::Deleted:
            return mail.FlaggedDeleted();
        default:
            return mail.Flagged(SwitchWord(which));
    }
}

bool FlagSwitchMark(const Mail& mail, MailFlagSwitch which) {
    // Only the deleted switch has a mark that differs from its state: a mail in a trash folder
    // counts as deleted, yet stays unmarked until it holds the word itself.
    if (which == MailFlagSwitch::Deleted) return mail.Flagged("deleted");
    return FlagSwitchState(mail, which);
}

void ApplyFlagSwitch(const std::vector<MailRef>& mails, MailFlagSwitch which, bool state,
                     Asker& asker) {
    for (const MailRef& mail : mails) {
        MailProvider* account = mail ? mail->Provider() : nullptr;
        // Null entries are skipped, so a selection may hold them.
        if (!mail) continue;
        switch (which) {
            case MailFlagSwitch::Junk:
                SetFlaggedJunk(mail, state, asker);
                break;
            case MailFlagSwitch::Deleted:
                SetFlaggedDeleted(mail, state, asker);
                break;
            default:
                // Without an account there is no server side to tell, so the word is changed on
                // the local mail only.
                if (!account) {
                    mail->SetFlaggedLocal(SwitchWord(which), state);
                    break;
                }
                account->SetFlagged(mail, SwitchWord(which), state, false);
                // Only setting Done touches "seen"; clearing Done later leaves the mail seen.
                if (which == MailFlagSwitch::Done && state)
                    account->SetFlagged(mail, "seen", true, false);
                break;
        }
    }
}

MailKeyCommand MailListKeyCommand(std::uint16_t virtualKey, bool ctrl, bool shift) {
    switch (virtualKey) {
        case kKeySpace:
            return MailKeyCommand::ToggleSeen;
        case kKeyInsert:
            // Ctrl is tested before Shift, here and for Delete, so Ctrl+Shift+Insert is a forward
            // and Ctrl+Shift+Delete a delete.
            if (ctrl) return MailKeyCommand::Forward;
            return shift ? MailKeyCommand::Reply : MailKeyCommand::Add;
        case kKeyDelete:
            if (ctrl) return MailKeyCommand::Delete;
            return shift ? MailKeyCommand::Expunge : MailKeyCommand::ToggleDeleted;
        default:
            return MailKeyCommand::None;
    }
}

void MailListKeys::Pressed(std::uint16_t virtualKey, bool ctrl, bool shift) {
    // One press is held at a time; a newer one replaces it.
    pressed_ = Press{virtualKey, ctrl, shift};
}

MailKeyCommand MailListKeys::Released(std::uint16_t virtualKey, bool ctrl, bool shift) {
    // The stored modifiers count only for the same key. With Shift+Delete held and then Insert
    // released, Insert uses the modifiers passed in here.
    if (pressed_ && pressed_->key == virtualKey) {
        ctrl = pressed_->ctrl;
        shift = pressed_->shift;
    }
    // Cleared on each release, matching or not, so a press is used at most once.
    pressed_.reset();
    return MailListKeyCommand(virtualKey, ctrl, shift);
}

std::vector<MailRef> ExpungeCandidates(const MailMap& folder) {
    std::vector<MailRef> candidates;
    for (const MailRef& mail : folder.mails.Snapshot()) {
        if (mail->Flagged("delete")) candidates.push_back(mail);
    }
    return candidates;
}

std::string ExpungeQuestion(const std::vector<MailRef>& candidates) {
    std::string senders;
    // The senders are summarized through a temporary list on the lock of the first candidate's
    // folder. With no candidates, or a first one without a folder, the text ends after "from ".
    if (!candidates.empty() && candidates.front()->Folder()) {
        Mails list(candidates.front()->Folder()->mails.ListLock());
        for (const MailRef& mail : candidates)
            list.Add(mail);
        senders = list.SummarizeFrom();
    }
    return "Expunge " + std::to_string(candidates.size()) + " emails from " + senders;
}

std::string DeleteRefusal(const MailMap& folder) {
    const std::vector<MailRef> waiting = ExpungeCandidates(folder);
    if (waiting.empty()) return {};
    std::string note =
        "!First expunge or undelete these " + std::to_string(waiting.size()) + " emails:\r\n";
    // Each title brings its own line break in front, which leaves a blank line between the heading
    // and the first title.
    for (const MailRef& mail : waiting)
        note += "\r\n" + mail->Title();
    return note;
}

std::string DeleteMailQuestion(const Mail& mail) {
    return "Delete this mail INCLUDING attached documents:\r\n\r\n" + mail.Title();
}

std::vector<std::string> MoveMailTargets(const MailMap& source) {
    std::vector<std::string> targets;
    // A folder without an account has no tree to search, so it offers no targets.
    if (!source.provider) return targets;
    for (const MailMap* folder : AccountMailMaps(*source.provider)) {
        if (folder != &source && folder->IsSelectable()) targets.push_back(folder->Mailbox);
    }
    return targets;
}

std::string MoveMailsQuestion(std::size_t count, const MailMap& source) {
    return "Move " + CountedEmails(count) + " from \"" + source.Mailbox + "\" to:";
}

std::vector<MailRef> MailsToMove(const std::vector<MailRef>& selected, const MailMap& source) {
    std::vector<MailRef> mails;
    for (const MailRef& mail : selected) {
        // Compares the folder by identity; mails of other folders and null entries drop out, and
        // the rest keep their selected order.
        if (mail && mail->Folder() == &source) mails.push_back(mail);
    }
    return mails;
}

MailRef NewMailDraft(MailDraftKind kind, MailMap& folder, const Mail* answered,
                     const data::Time& now) {
    auto draft = std::make_shared<Mail>();
    draft->ID = data::UniqueString(kDraftIDLength, kDraftIDAlphabet) + "@Kestrel";
    draft->SetFlags("draft");
    draft->Date = now;
    // The home folder must be settled before the sender is chosen, because the sender is the
    // contact of the home folder's account. A reply started from another folder thus takes the
    // account of the answered mail.
    MailMap* home = &folder;
    // A reply or forward without an answered mail comes out like a new one: no subject, no RID and
    // no recipient.
    if (kind != MailDraftKind::New && answered) {
        draft->RID = answered->ID;
        draft->Subject =
            data::JoinWords({kind == MailDraftKind::Reply ? "Re:" : "Fwd:", answered->Subject});
        if (kind == MailDraftKind::Reply && answered->Who.From)
            draft->Who.To.push_back(answered->Who.From);
        if (answered->Folder()) home = answered->Folder();
    }
    draft->SetFolder(home);
    if (MailProvider* account = home->provider)
        draft->Who.From = account->model.contacts.Store(account->Myself, false, false, false, now);
    return draft;
}

}  // namespace kestrel::mail
