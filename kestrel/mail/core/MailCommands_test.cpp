/*
 * Tests the mail list's commands against a small account whose flag server only records what it is
 * told and whose questions are answered by a script. The fixture fills the inbox before each test,
 * and the tests pick mails by their position in its snapshot. The flag tests check both the mails
 * and the recorded server traffic. The key tests need no account and run tables of cases, while
 * the others compare whole texts, target lists and draft fields.
 */
#include "kestrel/mail/core/MailCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/mail_list_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// The account's flag server: writes each change down as the server would get it.
class RecordedFlagServer : public MailFlagServer {
  public:
    // Takes the place of a server: nothing is sent, and the call is only noted in the order it
    // came.
    void SetFlaggedIMAP(const MailRef& mail, MailMap*, std::uint32_t uid, std::uint32_t,
                        const std::string& word, bool set) override {
        // Uid 2 with "answered" set is noted as "2 +answered", and cleared as "2 -answered".
        stored.push_back(std::to_string(uid) + (set ? " +" : " -") + word);
        (void)mail;
    }
    std::vector<std::string> stored;
};

class MailCommandsTest : public ::testing::Test {
  protected:
    // The recording server is attached before the mails are added. The snapshot is taken last, as
    // it holds only the mails present at that moment.
    void SetUp() override {
        f_.account.flagServer = &server_;
        f_.AddDayOfMails(data::Time::Date(2024, 3, 5, 8, 0, 0));
        inbox_ = f_.inbox->mails.Snapshot();  // John, Ann, Bob, the junk one
    }

    // Declaration order matters in this block: the asker must exist before the scope that takes
    // it, and the server is declared before the account so that it outlives the account's pointer
    // to it.
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    RecordedFlagServer server_;
    testing::MailListAccount f_;
    std::vector<MailRef> inbox_;
};

// Runs on one set of mails throughout, so each step starts from the flags the step before it left.
TEST_F(MailCommandsTest, SwitchesTurnTheCurrentStateOverForEverySelectedMail) {
    const MailRef& john = inbox_[0];  // seen
    const MailRef& ann = inbox_[1];   // unseen
    const MailRef& bob = inbox_[2];   // seen flagged
    EXPECT_TRUE(FlagSwitchState(*john, MailFlagSwitch::Seen));
    ApplyFlagSwitch({john, ann, bob}, MailFlagSwitch::Seen, false, *asker_);
    EXPECT_FALSE(ann->Flagged("seen"));
    EXPECT_FALSE(bob->Flagged("seen"));
    // Ann had the state already: nothing goes to the server for her.
    EXPECT_EQ(server_.stored, (std::vector<std::string>{"1 -seen", "3 -seen"}));

    // The record is emptied between steps, so each comparison sees only the traffic of its own
    // call.
    server_.stored.clear();
    // Both mails are unseen by now, so each yields two records, "answered" before "seen".
    ApplyFlagSwitch({ann, bob}, MailFlagSwitch::Done, true, *asker_);
    EXPECT_EQ(server_.stored,
              (std::vector<std::string>{"2 +answered", "2 +seen", "3 +answered", "3 +seen"}));
    server_.stored.clear();
    // Clearing Done sends one record and leaves "seen" in place.
    ApplyFlagSwitch({ann}, MailFlagSwitch::Done, false, *asker_);
    EXPECT_TRUE(ann->Flagged("seen"));
    EXPECT_EQ(server_.stored, (std::vector<std::string>{"2 -answered"}));

    ApplyFlagSwitch({john, ann, bob}, MailFlagSwitch::Deleted, true, *asker_);
    for (const MailRef& mail : {john, ann, bob})
        EXPECT_TRUE(mail->Flagged("deleted")) << mail->Subject;
    ApplyFlagSwitch({bob}, MailFlagSwitch::Todo, false, *asker_);
    EXPECT_FALSE(bob->Flagged("flagged"));
    // Marking these mails deleted must not have raised a question, since no answer was scripted.
    EXPECT_EQ(asker_->Unexpected(), 0);
}

TEST_F(MailCommandsTest, DeletedCountsTheTrashButTheMarkOnlyTheWord) {
    f_.trash->Flags = "thrash";
    // The mail holds only "seen", so a deleted state can come only from its folder.
    const MailRef gone = f_.AddMail(f_.trash, {.subject = "Gone", .flags = "seen", .uid = 8});
    EXPECT_TRUE(FlagSwitchState(*gone, MailFlagSwitch::Deleted));
    EXPECT_FALSE(FlagSwitchMark(*gone, MailFlagSwitch::Deleted));
    const MailRef& spam = inbox_[3];
    EXPECT_TRUE(FlagSwitchMark(*spam, MailFlagSwitch::Junk));
    const auto ignored = Contact("Pest", "pest@x.org");
    ignored->Ignore = true;
    // The second mail lies in the inbox without the word "deleted"; its sender's Ignore mark alone
    // makes it count as deleted.
    inbox_[1]->Who.From = ignored;
    EXPECT_TRUE(FlagSwitchState(*inbox_[1], MailFlagSwitch::Deleted));
    // Clearing asks whether the sender's Ignore mark goes too.
    asker_->Push(true);
    // The scripted yes is used up here: the mark on the contact goes, and exactly one question was
    // asked.
    ApplyFlagSwitch({inbox_[1]}, MailFlagSwitch::Deleted, false, *asker_);
    EXPECT_FALSE(ignored->Ignore);
    EXPECT_EQ(asker_->Asked().size(), 1u);
}

// Covers the plain mapping with the modifiers handed in directly. The rows with both modifiers pin
// that Ctrl wins, and the last row that a key outside the three does nothing.
TEST(MailListKeys, KeysAndTheirModifiers) {
    const struct {
        std::uint16_t key;
        bool ctrl, shift;
        MailKeyCommand command;
    } cases[] = {
        {0x20, false, false, MailKeyCommand::ToggleSeen},
        {0x2D, false, false, MailKeyCommand::Add},
        {0x2D, false, true, MailKeyCommand::Reply},
        {0x2D, true, false, MailKeyCommand::Forward},
        {0x2D, true, true, MailKeyCommand::Forward},
        {0x2E, false, false, MailKeyCommand::ToggleDeleted},
        {0x2E, false, true, MailKeyCommand::Expunge},
        {0x2E, true, false, MailKeyCommand::Delete},
        {0x2E, true, true, MailKeyCommand::Delete},
        {0x0D, false, false, MailKeyCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailListKeyCommand(c.key, c.ctrl, c.shift), c.command) << c.key;
}

// Regression: the list read Ctrl and Shift at the key's release, so Shift+Insert with Shift let
// go a moment before Insert made a new mail instead of the reply.
TEST(MailListKeys, AKeyActsWithTheModifiersItWentDownWith) {
    // One key event: `down` tells a press from a release, and the modifiers are those held at that
    // moment.
    struct Step {
        bool down;
        std::uint16_t key;
        bool ctrl, shift;
    };
    // Each row plays a series of events. "A press used once" releases Insert twice after one
    // Shift+Insert: the first release is a reply, the second finds no stored press and is an add.
    const struct {
        const char* name;
        std::vector<Step> steps;
        MailKeyCommand command;  // of the last release
    } cases[] = {
        {"Shift let go before Insert",
         {{true, 0x2D, false, true}, {false, 0x2D, false, false}},
         MailKeyCommand::Reply},
        {"Ctrl let go before Insert",
         {{true, 0x2D, true, false}, {false, 0x2D, false, false}},
         MailKeyCommand::Forward},
        {"Shift let go before Delete",
         {{true, 0x2E, false, true}, {false, 0x2E, false, false}},
         MailKeyCommand::Expunge},
        {"Shift pressed after Insert",
         {{true, 0x2D, false, false}, {false, 0x2D, false, true}},
         MailKeyCommand::Add},
        {"a release without its press", {{false, 0x2D, false, true}}, MailKeyCommand::Reply},
        {"the press of another key",
         {{true, 0x2E, false, true}, {false, 0x2D, false, false}},
         MailKeyCommand::Add},
        {"a press used once",
         {{true, 0x2D, false, true}, {false, 0x2D, false, false}, {false, 0x2D, false, false}},
         MailKeyCommand::Add},
    };
    for (const auto& c : cases) {
        // A fresh object for each row, so no press left over from one row can reach the next.
        MailListKeys keys;
        MailKeyCommand command = MailKeyCommand::None;
        for (const Step& step : c.steps) {
            if (step.down)
                keys.Pressed(step.key, step.ctrl, step.shift);
            else
                command = keys.Released(step.key, step.ctrl, step.shift);
        }
        EXPECT_EQ(command, c.command) << c.name;
    }
}

TEST_F(MailCommandsTest, ExpungeAndDeleteAskAndRefuseWithTheirTexts) {
    EXPECT_TRUE(ExpungeCandidates(*f_.inbox).empty());
    EXPECT_EQ(DeleteRefusal(*f_.inbox), "");
    EXPECT_EQ(DeleteMailQuestion(*inbox_[0]),
              "Delete this mail INCLUDING attached documents:\r\n\r\n" + inbox_[0]->Title());
    // One mail with the flag alone and one with it beside "seen": both must be found, in folder
    // order.
    inbox_[1]->SetFlags("deleted");
    inbox_[2]->SetFlags("seen deleted");
    const std::vector<MailRef> candidates = ExpungeCandidates(*f_.inbox);
    EXPECT_EQ(candidates, (std::vector<MailRef>{inbox_[1], inbox_[2]}));
    EXPECT_EQ(ExpungeQuestion(candidates), "Expunge 2 emails from Ann and Bob");
    // The expected text has two line breaks before the first title and one before the second.
    EXPECT_EQ(DeleteRefusal(*f_.inbox), "!First expunge or undelete these 2 emails:\r\n\r\n" +
                                            inbox_[1]->Title() + "\r\n" + inbox_[2]->Title());
    // Sub-folders are not looked at.
    const MailRef below = f_.AddMail(f_.Folder("INBOX/Old"), {.flags = "deleted", .uid = 9});
    // The mail added below the inbox leaves the inbox's count at two, and its own folder reports
    // one.
    EXPECT_EQ(ExpungeCandidates(*f_.inbox).size(), 2u);
    EXPECT_EQ(ExpungeCandidates(*below->Folder()).size(), 1u);
    EXPECT_EQ(kNothingToExpunge,
              "No mails to expunge.\n\nFirst flag mails as \"is deleted\" in this MailMap");
}

TEST_F(MailCommandsTest, MovesGoToTheOtherSelectableFoldersOfTheAccount) {
    // The inbox, being the source, is absent. "Project 10" stands before "Project 2" because the
    // account's order is kept and not sorted by number.
    EXPECT_EQ(MoveMailTargets(*f_.inbox),
              (std::vector<std::string>{"Sent", "Drafts", "Trash", "Project 10", "Project 2",
                                        "Archief"}));
    EXPECT_EQ(MoveMailsQuestion(2, *f_.inbox), "Move 2 emails from \"INBOX\" to:");
    EXPECT_EQ(MoveMailsQuestion(1, *f_.inbox), "Move 1 email from \"INBOX\" to:");
    // This mail lies in the sent folder, so it must drop out of a move from the inbox although it
    // was selected.
    const MailRef offer = f_.sent->mails.First();
    EXPECT_EQ(MailsToMove({inbox_[0], offer, inbox_[2]}, *f_.inbox),
              (std::vector<MailRef>{inbox_[0], inbox_[2]}));

    // An account with one selectable folder offers nothing.
    testing::MailListAccount lonely;
    // Folders that do not exist are not selectable, which leaves only the inbox, and that is the
    // source itself.
    for (MailMap* folder : {lonely.sent, lonely.drafts, lonely.trash, lonely.project10,
                            lonely.project2, lonely.archief})
        folder->exists = false;
    EXPECT_TRUE(MoveMailTargets(*lonely.inbox).empty());
}

TEST_F(MailCommandsTest, DraftsOfAddReplyAndForward) {
    const data::Time now = data::Time::Date(2024, 3, 6, 9, 0, 0);
    const MailRef fresh = NewMailDraft(MailDraftKind::New, *f_.project2, nullptr, now);
    // 20 drawn characters and the 8 of "@Kestrel" make 28.
    EXPECT_EQ(fresh->ID.size(), 28u);
    EXPECT_TRUE(fresh->ID.ends_with("@Kestrel"));
    EXPECT_EQ(fresh->Flags(), "draft");
    EXPECT_TRUE(fresh->Date.Equal(now));
    EXPECT_EQ(fresh->Folder(), f_.project2);
    EXPECT_EQ(fresh->Who.From, f_.me);
    EXPECT_TRUE(fresh->Who.To.empty());
    EXPECT_EQ(fresh->Subject, "");
    // Same folder and same time, so the difference must come from the drawn part of the ID.
    EXPECT_NE(NewMailDraft(MailDraftKind::New, *f_.project2, nullptr, now)->ID, fresh->ID);

    // The reference shares the inbox's mail, so the changes below alter that mail itself.
    MailRef ann = inbox_[1];
    ann->ID = "a1@x.org";
    ann->Subject = "Re: Lunch";
    const MailRef reply = NewMailDraft(MailDraftKind::Reply, *f_.project2, ann.get(), now);
    // The prefix is put in front as it is, even when the subject already has one.
    EXPECT_EQ(reply->Subject, "Re: Re: Lunch");
    EXPECT_EQ(reply->RID, "a1@x.org");
    EXPECT_EQ(reply->Who.To, (MailContacts{ann->Who.From}));
    // The call names another folder, but a reply lies where the answered mail lies.
    EXPECT_EQ(reply->Folder(), f_.inbox);
    EXPECT_EQ(reply->Who.From, f_.me);

    const MailRef forward = NewMailDraft(MailDraftKind::Forward, *f_.inbox, ann.get(), now);
    EXPECT_EQ(forward->Subject, "Fwd: Re: Lunch");
    EXPECT_TRUE(forward->Who.To.empty());

    // An answered mail without a sender must give a reply with no recipient, not a null entry in
    // the list.
    ann->Who.From = nullptr;
    EXPECT_TRUE(NewMailDraft(MailDraftKind::Reply, *f_.inbox, ann.get(), now)->Who.To.empty());
}

}  // namespace
}  // namespace kestrel::mail
