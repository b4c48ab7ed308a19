#pragma once
// The mail list's commands as rules over the engine's records: the six flag switches and their
// check marks, the keys of the list, the mails an expunge takes and the refusal before a delete,
// the targets of a move, the new drafts of "Add", "Reply" and "Forward", and every question and
// note these commands show. The server work stays with the engine (MailServerMails.h,
// MailServerFolders.h); the screen asks, runs it and speaks.
//
// Threads: the GUI thread; the flag switches hand the server side to the account's flag server.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel {
class Asker;
}  // namespace kestrel

namespace kestrel::mail {

enum class MailFlagSwitch { Seen, Todo, Done, Draft, Deleted, Junk };

struct MailFlagSwitchEntry {
    MailFlagSwitch which;
    std::string_view entry;  // the context menu's text
    std::string_view word;   // the flag word it switches
};
// In the order of the context menu.
inline constexpr std::array<MailFlagSwitchEntry, 6> kMailFlagSwitches{{
    {MailFlagSwitch::Seen, "is &Seen", "seen"},
    {MailFlagSwitch::Todo, "is &Todo", "flagged"},
    {MailFlagSwitch::Done, "is &Done", "answered"},
    {MailFlagSwitch::Draft, "is D&raft", "draft"},
    {MailFlagSwitch::Deleted, "is &Deleted", "deleted"},
    {MailFlagSwitch::Junk, "is &Junk", "junk"},
}};

// The state a switch turns over: the flag word, junk as the engine counts it, and deleted as the
// engine counts it (a mail of a trash folder or of an ignored sender too).
bool FlagSwitchState(const Mail& mail, MailFlagSwitch which);
// The check mark of a switch: as its state, but "is &Deleted" marks the word alone.
bool FlagSwitchMark(const Mail& mail, MailFlagSwitch which);
// Gives every mail the state (the engine stores it on the server); "is &Done" set also sets
// "seen". Junk and deleted go through the engine's toggles, which may ask `asker` about the
// sender.
void ApplyFlagSwitch(const std::vector<MailRef>& mails, MailFlagSwitch which, bool state,
                     Asker& asker);

// What a key released on the list does, with Ctrl and Shift as given.
enum class MailKeyCommand { None, ToggleSeen, ToggleDeleted, Add, Reply, Forward, Expunge, Delete };
MailKeyCommand MailListKeyCommand(std::uint16_t virtualKey, bool ctrl, bool shift);

// The list's keys act on their release with the Ctrl and Shift they went down with: a user lets
// go of the modifier before the key as often as after it, and Shift+Insert released Shift first
// is still a reply. A release whose press was not seen takes the modifiers held at the release.
class MailListKeys {
  public:
    void Pressed(std::uint16_t virtualKey, bool ctrl, bool shift);
    MailKeyCommand Released(std::uint16_t virtualKey, bool ctrl, bool shift);

  private:
    struct Press {
        std::uint16_t key = 0;
        bool ctrl = false;
        bool shift = false;
    };
    std::optional<Press> pressed_;
};

// The mails of the folder (not of its sub-folders) whose flags hold "delete".
std::vector<MailRef> ExpungeCandidates(const MailMap& folder);
inline constexpr std::string_view kNothingToExpunge =
    "No mails to expunge.\n\nFirst flag mails as \"is deleted\" in this MailMap";
// "Expunge 2 emails from Ann and Bob".
std::string ExpungeQuestion(const std::vector<MailRef>& candidates);
// The warning that refuses a delete while mails of the folder wait for expunge; empty when none
// waits.
std::string DeleteRefusal(const MailMap& folder);
std::string DeleteMailQuestion(const Mail& mail);

// The mailbox names of the other selectable folders of the source's account, in tree order.
std::vector<std::string> MoveMailTargets(const MailMap& source);
std::string MoveMailsQuestion(std::size_t count, const MailMap& source);
// The selected mails that lie in the source folder, copied for the move's task.
std::vector<MailRef> MailsToMove(const std::vector<MailRef>& selected, const MailMap& source);

enum class MailDraftKind { New, Reply, Forward };
// A new draft: a fresh ID, the flag "draft", the date, the account's own contact as sender (kept
// in the correspondent registry) and, for a reply or forward of `answered`, its ID, its folder and
// the subject with "Re:" or "Fwd:" before it; a reply goes to the answered mail's sender. A new
// mail belongs to `folder`.
MailRef NewMailDraft(MailDraftKind kind, MailMap& folder, const Mail* answered,
                     const data::Time& now);

}  // namespace kestrel::mail
