#include "kestrel/mail/core/MailAccountEditor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

// Folders in memory: the completion asks for them and makes them here.
struct AccountEditorFolders {
    std::set<std::string> present;
    std::vector<std::string> made;
    // The functions hold a pointer to this object, so it must outlive the maker it returns.
    MailFolderMaker Maker() {
        return {
            .exists = [this](std::string_view path) { return present.contains(std::string(path)); },
            .make = [this](std::string_view path) -> data::Status {
                // A made folder counts as present from then on, which is how the second completion
                // of a test finds what the first one made.
                present.emplace(path);
                made.emplace_back(path);
                return {};
            }};
    }
};

TEST(MailAccountCompletion, FillsInWhatTheAddressGivesStepByStep) {
    // Two answers for the two folder questions of the first run. The second run must ask nothing,
    // as both folders exist by then.
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true, true});
    ScopedAsker scoped(asker);
    AccountEditorFolders folders;
    MailAccountForm form{.Email = "john.doe@mail.example.org"};
    MailAccountIcons icons = OpeningMailAccountIcons(false);
    CompleteMailAccount(form, icons, folders.Maker(), *asker);
    // The labels are mail, example and org; the one before the last is taken.
    EXPECT_EQ(form.Name, "example");
    EXPECT_EQ(form.OwnName, "john doe");
    EXPECT_EQ(form.MailsDirName, "C:\\Kestrel\\Email");
    EXPECT_EQ(form.ArchiveDirName, "C:\\Kestrel\\Archive\\Email");
    EXPECT_EQ(folders.made,
              (std::vector<std::string>{"C:\\Kestrel\\Email", "C:\\Kestrel\\Archive\\Email"}));
    // The mails folder is asked for before the archive folder, and both in one run, as a made
    // mails folder does not end the completion.
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{
                  "Confirm: Directory does not exist, create it\r\nC:\\Kestrel\\Email",
                  "Confirm: Directory does not exist, create it\r\nC:\\Kestrel\\Archive\\Email"}));
    // The made archive waits for the next completion: no servers yet.
    EXPECT_EQ(icons[kIconArchiveDir], "problem");
    EXPECT_EQ(form.IMAP, "");
    EXPECT_EQ(form.User, "");

    // The same form again: the names and folders are already filled, the archive folder is found,
    // and the steps behind it run for the first time.
    CompleteMailAccount(form, icons, folders.Maker(), *asker);
    EXPECT_EQ(form.IMAP, "imap.mail.example.org:993");
    EXPECT_EQ(form.SMTP, "smtp.mail.example.org:587");
    EXPECT_EQ(form.User, "john.doe@mail.example.org");
    EXPECT_EQ(asker->Asked().size(), 2u);
    // "OK" in capitals marks rows still as the dialog opened them; "ok" is written by
    // SetMailSettingIcons at the end of a full completion.
    const MailAccountIcons expected{"e-mail", "contact", "database", "folder", "folder", "OK", "OK",
                                    "OK",     "OK",      "Unlock",   "ok",     "ok",     "ok"};
    EXPECT_EQ(icons, expected);
}

TEST(MailAccountCompletion, EndsWithANoteAndFillsNothingIn) {
    struct Case {
        const char* what;
        MailAccountForm form;
        const char* note;  // "" for none
        std::size_t problemIcon;
    };
    const std::vector<Case> cases{
        {"blank address", {.Email = "  "}, "", kIconEmail},
        {"two @", {.Email = "a@b@c.org"}, "Note: Email address must contain \"@\"", kIconEmail},
        {"no @", {.Email = "abc.org"}, "Note: Email address must contain \"@\"", kIconEmail},
        {"no dot",
         {.Email = "x@localhost"},
         "Note: Email address must contain \".\" behind the \"@\"",
         kIconEmail},
        {"provider name with a slash",
         {.Email = "x@a.org", .Name = "a/b"},
         "Note: Invalid Provider name",
         kIconName},
        {"own name with two blanks",
         {.Email = "x@a.org", .OwnName = "John  Doe"},
         "Note: Invalid Person name",
         kIconOwnName},
        {"own name ending in a dot",
         {.Email = "john.@a.org"},
         "Note: Invalid Person name",
         kIconOwnName},
        {"folders the same but for case",
         {.Email = "x@a.org", .MailsDirName = "C:\\Mail", .ArchiveDirName = "c:\\mail"},
         "Note: Mails directory and archive directory may not be the same",
         kIconMailsDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No answers are scripted, since these cases end before a folder question. The folders
        // that differ just in case are refused before either is looked for.
        auto asker = std::make_shared<ScriptedAsker>();
        ScopedAsker scoped(asker);
        AccountEditorFolders folders;
        MailAccountForm form = c.form;
        MailAccountIcons icons = OpeningMailAccountIcons(false);
        CompleteMailAccount(form, icons, folders.Maker(), *asker);
        // An empty note in the table means that nothing may be asked or noted: a blank address
        // ends the completion silently.
        EXPECT_EQ(asker->Asked(),
                  c.note[0] ? std::vector<std::string>{c.note} : std::vector<std::string>{});
        EXPECT_EQ(icons[c.problemIcon], "problem");
        EXPECT_EQ(form.IMAP, "");
        EXPECT_EQ(form.User, "");
        EXPECT_TRUE(folders.made.empty());
        if (c.problemIcon == kIconEmail) {
            EXPECT_EQ(form.Name, c.form.Name);
            EXPECT_EQ(form.OwnName, c.form.OwnName);
            EXPECT_EQ(form.MailsDirName, "");
        }
    }
}

TEST(MailAccountCompletion, NamesComeFromTheDomainAndTheLocalPart) {
    struct Case {
        const char *email, *name, *ownName;
    };
    // Two, three and four labels show that the name is counted from the end of the domain:
    // "x.y.z.eu" gives "z". Underscores become blanks as dots do.
    const Case cases[] = {
        {"ann_lee@mail.example.org", "example", "ann lee"},
        {"bob@club.be", "club", "bob"},
        {"a.b@x.y.z.eu", "z", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        auto asker = std::make_shared<ScriptedAsker>();
        ScopedAsker scoped(asker);
        AccountEditorFolders folders;
        // Both default folders exist, so the completion runs through without a question.
        folders.present = {std::string(kDefaultMailsDir), std::string(kDefaultArchiveDir)};
        MailAccountForm form{.Email = c.email};
        MailAccountIcons icons = OpeningMailAccountIcons(false);
        CompleteMailAccount(form, icons, folders.Maker(), *asker);
        EXPECT_EQ(form.Name, c.name);
        EXPECT_EQ(form.OwnName, c.ownName);
        EXPECT_TRUE(asker->Asked().empty());
    }
}

TEST(MailAccountCompletion, ADeclinedFolderEndsItWithoutMakingOne) {
    // The single answer is a no to the mails folder. The completion stops there, so the archive
    // folder does not even get its default name.
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});
    ScopedAsker scoped(asker);
    AccountEditorFolders folders;
    MailAccountForm form{.Email = "bob@club.be"};
    MailAccountIcons icons = OpeningMailAccountIcons(false);
    CompleteMailAccount(form, icons, folders.Maker(), *asker);
    EXPECT_TRUE(folders.made.empty());
    EXPECT_EQ(icons[kIconMailsDir], "problem");
    EXPECT_EQ(form.ArchiveDirName, "");
}

TEST(MailAccountCompletion, AFolderThatCannotBeMadeIsToldAndEndsIt) {
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true});
    ScopedAsker scoped(asker);
    // Reports each folder as missing and refuses to make it, so the user's yes leads to a failure.
    MailFolderMaker refusing{
        .exists = [](std::string_view) { return false; },
        .make = [](std::string_view) -> data::Status { return data::Fail("access denied"); }};
    MailAccountForm form{.Email = "bob@club.be"};
    MailAccountIcons icons = OpeningMailAccountIcons(false);
    CompleteMailAccount(form, icons, refusing, *asker);
    // The question and then the note. The "!" is put in front by the completion; the rest is the
    // error's own text.
    ASSERT_EQ(asker->Asked().size(), 2u);
    EXPECT_EQ(asker->Asked()[1], "Note: !access denied");
    EXPECT_EQ(icons[kIconMailsDir], "problem");
}

TEST(MailAccountSettings, ClampAndWarn) {
    struct Case {
        std::int64_t blockSize, recent, checkInterval;
        std::int64_t clampedBlock, clampedRecent, clampedInterval;
        const char *blockIcon, *recentIcon, *intervalIcon;
    };
    // The first and last rows lie outside the bounds and are clamped before the icons are set: a
    // block size of 5 becomes 10 and is "ok", an interval of 1000 becomes 720 and still warns. The
    // middle rows stand on either side of the warning limits: 100, 4 and 60 pass, 101, 3 and 61 do
    // not.
    const Case cases[] = {
        {5, 0, 1000, 10, 1, 720, "ok", "warning", "warning"},
        {100, 4, 60, 100, 4, 60, "ok", "ok", "ok"},
        {101, 3, 61, 101, 3, 61, "warning", "warning", "warning"},
        {2000, 800, 5, 1000, 744, 10, "warning", "ok", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        MailAccountForm form{
            .BlockSize = c.blockSize, .Recent = c.recent, .CheckInterval = c.checkInterval};
        ClampMailAccountSettings(form);
        EXPECT_EQ(form.BlockSize, c.clampedBlock);
        EXPECT_EQ(form.Recent, c.clampedRecent);
        EXPECT_EQ(form.CheckInterval, c.clampedInterval);
        MailAccountIcons icons{};
        SetMailSettingIcons(form, icons);
        EXPECT_EQ(icons[kIconBlockSize], c.blockIcon);
        EXPECT_EQ(icons[kIconRecent], c.recentIcon);
        EXPECT_EQ(icons[kIconCheckInterval], c.intervalIcon);
    }
}

TEST(MailAccountProblems, IconsAndTheFirstProblemSpoken) {
    struct Case {
        MailProblem problem;
        bool locked;
        const char *imap, *smtp, *user, *password, *lock, *sentence;
    };
    // IMAP and login together speak just the IMAP sentence while both icons show "problem". The
    // last case has the data flag alone: the password icon shows it, and no sentence is spoken.
    const std::vector<Case> cases{
        {{}, false, "ok", "ok", "ok", "ok", "Unlock", ""},
        {{.imap = true, .smtp = true},
         true,
         "problem",
         "problem",
         "ok",
         "ok",
         "Lock",
         "!Check IMAP and SMTP settings"},
        {{.imap = true, .login = true},
         false,
         "problem",
         "ok",
         "problem",
         "ok",
         "Unlock",
         "!Check IMAP setting"},
        {{.smtp = true}, true, "ok", "problem", "ok", "ok", "Lock", "!Check SMTP setting"},
        {{.login = true, .data = true},
         false,
         "ok",
         "ok",
         "problem",
         "problem",
         "Unlock",
         "!Check user and password credentials"},
        {{.data = true}, false, "ok", "ok", "ok", "problem", "Unlock", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        MailAccountIcons icons{};
        SetMailProblemIcons(c.problem, c.locked, icons);
        EXPECT_EQ(icons[kIconIMAP], c.imap);
        EXPECT_EQ(icons[kIconSMTP], c.smtp);
        EXPECT_EQ(icons[kIconUser], c.user);
        EXPECT_EQ(icons[kIconPassword], c.password);
        EXPECT_EQ(icons[kIconLock], c.lock);
        EXPECT_EQ(MailProblemSentence(c.problem), c.sentence);
    }
}

// An account of the model in memory, its credential stored enciphered.
class MailAccountEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MailAccount stored{.Name = "club", .IMAP = "imap.club.be:993", .SMTP = "smtp.club.be:587"};
        Credential enciphered;
        // Stored the way the model expects it, so that opening the editor really has to decipher.
        Credential{"bob@club.be", "hunter2"}.SaveTo(enciphered, testing::kTestCredentialKey);
        stored.User = enciphered.User;
        stored.Password = enciphered.Password;
        // Junk and Ignore start as true so that the opening has marks to clear.
        stored.Myself = std::make_shared<MailContact>(
            MailContact{.Name = "Bob", .Email = "bob@club.be", .Junk = true, .Ignore = true});
        // Each setting is out of bounds, two too low and one too high, to tell the clamped form
        // from the untouched account.
        stored.BlockSize = 5;
        stored.Recent = 0;
        stored.CheckInterval = 1000;
        stored.Locked = true;
        // Points into model_, which the fixture keeps for the whole test.
        account_ = &model_.AddProvider(std::move(stored));
    }

    MailModel model_;
    MailProvider* account_ = nullptr;
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    // Built from assist_ and therefore declared after it; the asker pair below depends on the same
    // order.
    ScopedAssist scopedAssist_{assist_};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
};

TEST_F(MailAccountEditorTest, OpensDecipheredAndClampedAndMarksTheOwnContact) {
    MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker_,
                             *assist_);
    const MailAccountForm& form = editor.Form();
    EXPECT_EQ(form.User, "bob@club.be");
    EXPECT_EQ(form.Password, "hunter2");
    EXPECT_EQ(form.Email, "bob@club.be");
    EXPECT_EQ(form.OwnName, "Bob");
    EXPECT_EQ(form.BlockSize, 10);
    EXPECT_EQ(form.Recent, 1);
    EXPECT_EQ(form.CheckInterval, 720);
    EXPECT_EQ(editor.Icons()[kIconLock], "Lock");
    EXPECT_TRUE(account_->Myself->Protect);
    EXPECT_FALSE(account_->Myself->Junk);
    EXPECT_FALSE(account_->Myself->Ignore);
    // Nothing of the account changed but the marks.
    EXPECT_EQ(account_->BlockSize, 5);
    editor.SpeakOpening();
    // The address is filled in, so the lock is the one thing to say. The exact list also shows
    // that the constructor speaks nothing.
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: This MailProvider has been locked"}));
}

TEST_F(MailAccountEditorTest, UnlockingSpeaksAndCancelLeavesTheAccountLocked) {
    {
        // The block ends the editor without Accept, which is what cancelling the dialog comes down
        // to.
        MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker_,
                                 *assist_);
        // The flag and LockChanged are two steps: the method speaks and sets the icon but does not
        // touch the form.
        editor.Form().Locked = false;
        editor.LockChanged(false);
        EXPECT_EQ(editor.Icons()[kIconLock], "Unlock");
        editor.Form().Password = "typed";
    }
    EXPECT_EQ(assist_->Recorded(), (std::vector<std::string>{"SpeakAssist: Unlock"}));
    EXPECT_TRUE(account_->IsLocked());
    // The stored credential is deciphered again to show that the password typed in the form did
    // not reach it.
    Credential plain;
    plain.LoadFrom({account_->User, account_->Password}, testing::kTestCredentialKey);
    EXPECT_EQ(plain.Password, "hunter2");
}

TEST_F(MailAccountEditorTest, OkStoresTheClampedValuesAndTheCredentialEnciphered) {
    MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker_,
                             *assist_);
    editor.Form().Locked = false;
    editor.Form().User = "robert@club.be";
    editor.Form().Password = "Sw0rdfish!";
    editor.Form().OwnName = "Robert";
    // Held from before Accept, to compare the identity of the record and not just its contents.
    const ContactRef myself = account_->Myself;
    editor.Accept(model_.contacts, data::Time::Date(2024, 3, 5, 14, 7, 9));
    // The fixture's 5, 0 and 1000 were clamped when the form was opened; Accept now writes the
    // clamped values into the account.
    EXPECT_EQ(account_->BlockSize, 10);
    EXPECT_EQ(account_->Recent, 1);
    EXPECT_EQ(account_->CheckInterval, 720);
    EXPECT_FALSE(account_->IsLocked());
    // The same address keeps its record, which takes the new name and stays protected.
    EXPECT_EQ(account_->Myself, myself);
    EXPECT_EQ(account_->Myself->Name, "Robert");
    EXPECT_TRUE(account_->Myself->Protect);
    // Accept also registers the record, and the registry keeps this very object for the address.
    EXPECT_EQ(model_.contacts.Find("bob@club.be"), myself);

    auto json = WriteMailAccounts({account_});
    ASSERT_TRUE(json);
    auto text = data::ToCompactJson(*json);
    ASSERT_TRUE(text);
    // Neither the new login nor the new password may stand readable in the written settings.
    EXPECT_EQ(text->find("Sw0rdfish!"), std::string::npos);
    EXPECT_EQ(text->find("robert@club.be"), std::string::npos);
    // A second editor with the same key gets both back, so what was stored is the credential
    // itself and not just something unlike it.
    MailAccountEditor reopened(*account_, std::string(testing::kTestCredentialKey), *asker_,
                               *assist_);
    EXPECT_EQ(reopened.Form().User, "robert@club.be");
    EXPECT_EQ(reopened.Form().Password, "Sw0rdfish!");
}

TEST_F(MailAccountEditorTest, AnotherAddressTakesTheRegisteredRecordOfIt) {
    // The registry knows the new address before the dialog opens, so Accept has an existing record
    // to meet.
    const ContactRef registered = model_.contacts.Store(
        std::make_shared<MailContact>(MailContact{.Name = "Desk", .Email = "desk@club.be"}), true,
        false, false, data::Time::Date(2024, 1, 1));
    const ContactRef before = account_->Myself;
    MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker_,
                             *assist_);
    // Spelled with a capital, while the registry has it in lower case; the record must be found
    // all the same.
    editor.Form().Email = "Desk@club.be";
    editor.Accept(model_.contacts, data::Time::Date(2024, 3, 5));
    // The account takes the registered record, not the new one Accept built from the form.
    EXPECT_EQ(account_->Myself, registered);
    EXPECT_TRUE(registered->Protect);
    // The former contact is left with its address, because another address replaces the record and
    // does not rename it.
    EXPECT_EQ(before->Email, "bob@club.be");
}

TEST_F(MailAccountEditorTest, TheCheckClearsTheLockAndSpeaksTheVerdictOfTheLockAlone) {
    struct Case {
        const char* what;
        MailProblem found;
        bool locks;
        std::vector<std::string> spoken;
        const char* lockIcon;
        std::vector<std::string> shown;  // a success once showed nothing
    };
    // The middle case separates lock from problem: the login flag without a lock is spoken as
    // good, then names the credentials, and shows no note because the pass is not clean.
    const std::vector<Case> cases{
        {"good",
         {},
         false,
         {"SpeakAssist: Good configuration"},
         "Unlock",
         {"Note: Good configuration"}},
        {"blank password",
         {.login = true, .data = true},
         false,
         {"SpeakAssist: Good configuration", "SpeakAssist: !Check user and password credentials"},
         "Unlock",
         {}},
        {"refused login",
         {.login = true, .data = true},
         true,
         {"SpeakAssist: Bad configuration", "SpeakAssist: !Check user and password credentials"},
         "Lock",
         {}},
    };
    AccountEditorFolders folders;
    // The form has no folders of its own and takes these defaults, so the completion asks nothing
    // and the asker records just the final note.
    folders.present = {std::string(kDefaultMailsDir), std::string(kDefaultArchiveDir)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto asker = std::make_shared<ScriptedAsker>();
        ScopedAsker scoped(asker);
        assist_->Clear();
        // A new editor for each case. Accept is not called, so the account stays locked and each
        // form opens with the lock set, which Check then has to clear.
        MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker,
                                 *assist_);
        assist_->Clear();
        editor.Form().Password = "typed secret";
        // Starts as true so that the test fails if the check is not called or gets a locked copy.
        bool lockedWhenChecked = true;
        std::string passwordWhenChecked;
        editor.Check(folders.Maker(), [&](MailAccount& copy) {
            lockedWhenChecked = copy.Locked;
            passwordWhenChecked = copy.Password;
            // Stands for a session that locks the account, or leaves it open, during the test.
            copy.Locked = c.locks;
            return c.found;
        });
        EXPECT_FALSE(lockedWhenChecked);
        // The check must see the password enciphered: different from the typed text, yet not
        // empty. The form keeps the plain one.
        EXPECT_NE(passwordWhenChecked, "typed secret");
        EXPECT_FALSE(passwordWhenChecked.empty());
        EXPECT_EQ(editor.Form().Password, "typed secret");
        EXPECT_EQ(editor.Form().Locked, c.locks);
        EXPECT_EQ(assist_->Recorded(), c.spoken);
        EXPECT_EQ(editor.Icons()[kIconLock], c.lockIcon);
        EXPECT_EQ(asker->Asked(), c.shown);
        // The account itself waits for OK.
        EXPECT_TRUE(account_->IsLocked());
    }
}

// The check against the loopback servers: a session of its own over the dialog's copy.
class MailAccountCheckTest : public testing::MailAccountTest {
  protected:
    // Opens the editor and overwrites the form as a user would. The server in IMAP stays the
    // account's own; the SMTP port is chosen by name, so a test can pick a server that behaves
    // differently.
    MailAccountEditor Editor(const char* user, const char* password, const char* smtpPort) {
        MailAccountEditor editor(*account_, std::string(testing::kTestCredentialKey), *asker_,
                                 *assist_);
        editor.Form().User = user;
        editor.Form().Password = password;
        // The address needs a dot behind the "@", or the completion would add a note of its own to
        // those the tests compare.
        editor.Form().Email = "test@localhost.test";
        editor.Form().Locked = false;
        editor.Form().SMTP = "localhost:" + std::to_string(testing::ServerPort(smtpPort));
        return editor;
    }
    MailAccountCheck Check() {
        MailSessionOptions options;
        // The same key the editor enciphers with, as the session receives the credential
        // enciphered in the copy.
        options.credentialKey = std::string(testing::kTestCredentialKey);
        options.connectTimeout = std::chrono::seconds(10);
        options.asker = asker_.get();
        return SessionAccountCheck(std::move(options));
    }
    void Run(MailAccountEditor& editor) {
        // The form's folders are declared present, so the completion need not ask for them.
        folders_.present = {editor.Form().MailsDirName, editor.Form().ArchiveDirName};
        editor.Check(folders_.Maker(), Check());
    }
    // Keeps the verdict and the problem sentences and drops other speech, so the tests do not
    // depend on what else is said during a session.
    std::vector<std::string> Spoken() const {
        std::vector<std::string> spoken;
        for (const std::string& said : assist_->Recorded()) {
            if (said.find("Configuration") != std::string::npos ||
                said.find("configuration") != std::string::npos ||
                said.find("!Check") != std::string::npos)
                spoken.push_back(said);
        }
        return spoken;
    }

    AccountEditorFolders folders_;
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
};

TEST_F(MailAccountCheckTest, RightCredentialsAreAGoodConfiguration) {
    MailAccountEditor editor = Editor("test", kPassword, "KESTREL_TEST_SMTP_PORT");
    Run(editor);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"SpeakAssist: Good configuration"}));
    // Exactly one note: the verdict of a clean pass, with none from the session.
    EXPECT_EQ(Notes(), std::vector<std::string>{"Good configuration"});
    // Relies on IMAP, SMTP, user and password being neighbours in MailAccountIcon, rows 5 to 8.
    for (std::size_t icon = kIconIMAP; icon <= kIconPassword; ++icon)
        EXPECT_EQ(editor.Icons()[icon], "ok") << icon;
    EXPECT_EQ(editor.Icons()[kIconLock], "Unlock");
    EXPECT_FALSE(editor.Form().Locked);
}

TEST_F(MailAccountCheckTest, AWrongPasswordLocksTheCopyOnly) {
    // Unlocked first, so that finding it unlocked at the end proves the lock went to the copy
    // alone.
    account_->SetLocked(false);
    MailAccountEditor editor = Editor("test", "wrong", "KESTREL_TEST_SMTP_PORT");
    Run(editor);
    EXPECT_EQ(Spoken(),
              (std::vector<std::string>{"SpeakAssist: Bad configuration",
                                        "SpeakAssist: !Check user and password credentials"}));
    EXPECT_EQ(editor.Icons()[kIconLock], "Lock");
    EXPECT_TRUE(editor.Form().Locked);
    EXPECT_FALSE(account_->IsLocked());
    // The engine's note names the account and the server; the password is in no note.
    for (const std::string& note : Notes())
        EXPECT_EQ(note.find("wrong"), std::string::npos) << note;
}

TEST_F(MailAccountCheckTest, ABlankPasswordIsGoodButNamesTheCredentials) {
    MailAccountEditor editor = Editor("test", "", "KESTREL_TEST_SMTP_PORT");
    Run(editor);
    // A missing password does not lock the copy, so the verdict is good, but the login problem is
    // still named.
    EXPECT_EQ(Spoken(),
              (std::vector<std::string>{"SpeakAssist: Good configuration",
                                        "SpeakAssist: !Check user and password credentials"}));
    EXPECT_FALSE(editor.Form().Locked);
}

TEST_F(MailAccountCheckTest, AnSmtpServerWithoutStartTlsGetsNoPassword) {
    MailAccountEditor editor = Editor("test", kPassword, "KESTREL_TEST_SMTP_PLAIN_PORT");
    Run(editor);
    // The fault is put down to the SMTP server and not to the login, although the credentials are
    // the right ones from the first test.
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"SpeakAssist: Bad configuration",
                                                  "SpeakAssist: !Check SMTP setting"}));
    EXPECT_EQ(editor.Icons()[kIconSMTP], "problem");
    const std::vector<std::string> notes = Notes();
    ASSERT_FALSE(notes.empty());
    // The last note must name STARTTLS, so that the user learns what the server lacks.
    EXPECT_NE(notes.back().find("STARTTLS"), std::string::npos) << notes.back();
}

}  // namespace
}  // namespace kestrel::mail
