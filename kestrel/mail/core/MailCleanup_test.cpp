/*
 * Runs DoCleanup on real folders in a temporary directory, with a recycle bin that is itself a
 * folder there. Each test lays out a mails folder, fills a MailModel with accounts and mails, and
 * passes a DirTree built on the RecycleIntoFolder rules. Afterwards it compares the list of
 * recycled paths with the expected one and checks on disk what stayed. The profile variable is
 * redirected where the outcome depends on it.
 */
#include "kestrel/mail/core/MailCleanup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/DirRules.h"
#include "data/Path.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

namespace fs = std::filesystem;

// Rules whose recycle bin is a folder of the test: what goes there is moved and written down.
class RecycleIntoFolder : public data::DirRules {
  public:
    // The bin folder must exist before the first Recycle, since the move does not create it; the
    // tests make it right after the rules.
    explicit RecycleIntoFolder(std::string bin) : bin_(std::move(bin)) {}
    data::Status Recycle(std::string_view path, bool) const override {
        std::lock_guard lock(mutex_);
        // The path is written down before the move, so a recycle that fails is still in the list.
        recycled_.emplace_back(path);
        std::error_code failed;
        // The number of paths so far names the target, "1" for the first, so folders with equal
        // names do not collide in the bin. A rename is enough because the bin and the mails folder
        // lie in the same temporary directory.
        fs::rename(fs::path(std::string(path)), fs::path(bin_) / std::to_string(recycled_.size()),
                   failed);
        if (failed) return data::Fail("recycle ", path, ": ", failed.message());
        return {};
    }
    std::vector<std::string> Recycled() const {
        // Returns a copy taken under the lock, which the caller can compare without holding it.
        std::lock_guard lock(mutex_);
        return recycled_;
    }

  private:
    std::string bin_;
    // Mutable, like the list, because Recycle is a const override that has to record what it was
    // given.
    mutable std::mutex mutex_;
    mutable std::vector<std::string> recycled_;
};

// The user's profile folder ("USERPROFILE" on Windows, "HOME" elsewhere) points at another path
// while the guard lives.
class ScopedProfileFolder {
  public:
    explicit ScopedProfileFolder(const std::string& path) {
        // The old value is copied into a string before Set, since the pointer from getenv may not
        // survive a change of the environment.
        if (const char* value = std::getenv(kVariable)) old_ = value;
        Set(path.c_str());
    }
    ~ScopedProfileFolder() { Set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly while the other guard still needs
    // it redirected.
    ScopedProfileFolder(const ScopedProfileFolder&) = delete;
    ScopedProfileFolder& operator=(const ScopedProfileFolder&) = delete;

  private:
#ifdef _WIN32
    static constexpr const char* kVariable = "USERPROFILE";
    static void Set(const char* value) {
        (void)_putenv_s(kVariable, value ? value : "");
    }
#else
    static constexpr const char* kVariable = "HOME";
    // A null value removes the variable, so one that was not set before the test is not left
    // behind as an empty one.
    static void Set(const char* value) {
        if (value) {
            (void)setenv(kVariable, value, 1);
        } else {
            (void)unsetenv(kVariable);
        }
    }
#endif
    // Empty when the variable was not set, which differs from one set to an empty text.
    std::optional<std::string> old_;
};

// The clean-up once removed every folder of a mails folder that no stored mail used, and a
// profile folder chosen as the mails folder holds the user's own folders.
TEST(MailCleanup, AMailsFolderThatIsTheProfileFolderIsKeptWhole) {
    struct Case {
        const char* what;
        bool mailsIsProfile;
        std::size_t recycled;
    };
    // The folders on disk are the same in both cases; only the profile path changes, so the
    // different counts come from the profile check alone.
    const std::vector<Case> cases{
        {"the mails folder is the profile folder", true, 0},
        {"the mails folder lies in the profile folder", false, 1},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder("mail-cleanup-profile");
        auto rules = std::make_shared<RecycleIntoFolder>(folder / "bin");
        fs::create_directories(folder.Path() / "bin");
        const std::string mails = folder / "mails";
        // The model holds no mail, so nothing marks this folder as used, and its name has the form
        // of a mail folder.
        const std::string unused = data::JoinPath(mails, "Ann/2023-12-01 08.00.00 Gone");
        fs::create_directories(fs::path(unused) / "Documents");
        std::ofstream(fs::path(mails) / "Ann" / "photo.jpg") << "x";  // keeps the correspondent
        // Joined with an empty name, the temporary folder itself becomes the profile, one level
        // above the mails folder. That must not stop the clean-up.
        const ScopedProfileFolder profile(c.mailsIsProfile ? mails : folder / "");
        data::DirTree tree(rules);
        MailModel model;
        MailProvider& work = model.AddProvider(MailAccount{.Name = "Work", .MailsDirName = mails});
        DoCleanup(work, tree);
        // The photo keeps "Ann" from being empty, so the second case recycles one folder and not
        // two.
        EXPECT_EQ(rules->Recycled().size(), c.recycled) << c.what;
        EXPECT_EQ(fs::exists(unused), c.recycled == 0) << c.what;
    }
}

TEST(MailCleanup, UnusedMailFoldersGoToTheBinAndEverythingElseStays) {
    struct Case {
        const char* what;
        bool books, otherIncomplete;
        // The order counts, as the lists are compared element by element: "Cy" follows its only
        // mail folder because it is empty only once that has gone.
        std::vector<std::string> recycled;
    };
    const std::vector<Case> cases{
        {"a plain mails folder",
         false,
         false,
         {"Ann/2023-12-01 08.00.00 Gone", "Cy/2024-01-02 10.00.00 Old", "Cy"}},
        {"books inside it", true, false, {}},
        {"a sharing account listed in part", false, true, {}},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder("mail-cleanup-case");
        auto rules = std::make_shared<RecycleIntoFolder>(folder / "bin");
        fs::create_directories(folder.Path() / "bin");
        data::DirTree tree(rules);
        MailModel model;
        const std::string mails = folder / "mails";
        MailProvider& work = model.AddProvider(MailAccount{.Name = "Work", .MailsDirName = mails});
        MailProvider& home = model.AddProvider(MailAccount{.Name = "Home", .MailsDirName = mails});
        // Files a mail in the account's inbox and makes its folder on disk. The sender, date and
        // subject give the path: Ann, day 5 and "Offer" become "Ann/2024-03-05 14.07.09 Offer".
        const auto add = [](MailProvider& account, const char* from, const char* subject, int day) {
            MailMap* inbox = account.MapByName("INBOX");
            auto mail = std::make_shared<Mail>();
            mail->UID = static_cast<std::uint32_t>(inbox->mails.Size() + 1);
            mail->Subject = subject;
            mail->Date = data::Time::Date(2024, 3, day, 14, 7, 9);
            mail->Who.From = testing::Contact(from, std::string(from) + "@club.be");
            mail->SetFolder(inbox);
            inbox->mails.Add(mail);
            fs::create_directories(MailDirName(*mail));
        };
        add(work, "Ann", "Offer", 5);
        add(home, "Bob", "Invoice", 6);  // used by the second account only
        // Makes the parent folders too, so a relative path is enough to lay out a correspondent, a
        // mail folder and a file.
        const auto write = [&](const char* relative) {
            const fs::path path = fs::path(mails) / fs::path(relative).make_preferred();
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "x";
        };
        // The first and third paths are unused mail folders. The others each have a reason to
        // stay: "Photos" is not named like a mail folder, "_new_" holds drafts, "Mystyle" is
        // spared with its contents although the folder inside looks like a mail folder, and
        // "Taxes" has no mail folder in it.
        for (const char* relative :
             {"Ann/2023-12-01 08.00.00 Gone/email.txt", "Ann/Photos/me.jpg",
              "Cy/2024-01-02 10.00.00 Old/email.txt", "_new_/Offer/email.txt",
              "Mystyle/2020-01-01 00.00.00 Kept/a.css", "Taxes/2023.pdf"})
            write(relative);
        if (c.books) write("Notes/Accounting.Bookings.kst");
        // The inbox claims 5 messages while one is listed, so Home counts as incomplete and the
        // call made for Work must remove nothing.
        if (c.otherIncomplete) {
            MailMap* inbox = home.MapByName("INBOX");
            inbox->exists = true;
            inbox->Count.Messages = 5;
        }
        DoCleanup(work, tree);
        std::vector<std::string> expected;
        // Turned into the platform's separators, because the recycled paths are compared as text.
        for (const std::string& relative : c.recycled)
            expected.push_back(data::JoinPath(mails, fs::path(relative).make_preferred().string()));
        EXPECT_EQ(rules->Recycled(), expected) << c.what;
        for (const char* kept : {"Ann/2024-03-05 14.07.09 Offer", "Bob/2024-03-06 14.07.09 Invoice",
                                 "Ann/Photos", "_new_/Offer", "Mystyle", "Taxes/2023.pdf"})
            EXPECT_TRUE(fs::exists(fs::path(mails) / fs::path(kept).make_preferred()))
                << c.what << ": " << kept;
        // The clean-up runs once a run, and only once the whole group is ready.
        EXPECT_TRUE(work.doneCleanup.load()) << c.what;
        // Work comes first in the group and is marked before Home is found incomplete; Home stays
        // unmarked, so a later call for it can still clean.
        EXPECT_EQ(home.doneCleanup.load(), !c.otherIncomplete) << c.what;
    }
}

// A reply sent from the inbox lay in its drafts, filed under its recipient: the clean-up once
// took its folder 4 s after sending, and again at the next start.
TEST(MailCleanup, TheFoldersOfDraftsAndSentMailsStay) {
    TemporaryFolder folder("mail-cleanup-drafts");
    auto rules = std::make_shared<RecycleIntoFolder>(folder / "bin");
    fs::create_directories(folder.Path() / "bin");
    data::DirTree tree(rules);
    MailModel model;
    const std::string mails = folder / "mails";
    MailProvider& work = model.AddProvider(MailAccount{
        .Name = "Work", .Myself = testing::Contact("Me", "me@club.be"), .MailsDirName = mails});
    MailMap* inbox = work.MapByName("INBOX");
    // Puts the mail into the inbox's drafts and not into its mails, so its folder is safe only if
    // the clean-up looks at drafts too. With the owner as From, the folder is filed under the
    // recipient, "Tax Office".
    const auto draft = [&](const char* subject, const char* flags, int day) {
        auto mail = std::make_shared<Mail>();
        mail->Subject = subject;
        mail->SetFlags(flags);
        mail->Date = data::Time::Date(2026, 12, day, 19, 44, 56);
        mail->Who.From = work.Myself;
        mail->Who.To.push_back(testing::Contact("Tax Office", "tax@club.be"));
        mail->SetFolder(inbox);
        inbox->drafts.Add(mail);
        fs::create_directories(MailDirName(*mail));
        std::ofstream(fs::path(MailDirName(*mail)) / "email.txt") << "x";
    };
    // One mail flagged as seen and one still flagged as a draft: both must count as used, whatever
    // their flags.
    draft("Re: Payment", "seen", 17);
    draft("Plan", "draft", 16);
    // A folder no mail uses, next to the two that must stay. Its removal shows that the clean-up
    // really ran and did not stop early.
    fs::create_directories(fs::path(mails) / "Tax Office" / "2023-01-01 00.00.00 Gone");
    DoCleanup(work, tree);
    // "Tax Office" itself is not in the list, since the two drafts mark it as used along with
    // their own folders.
    EXPECT_EQ(rules->Recycled(),
              std::vector<std::string>{data::JoinPath(
                  mails, (fs::path("Tax Office") / "2023-01-01 00.00.00 Gone").string())});
    for (const char* kept : {"2026-12-17 19.44.56 Re Payment", "2026-12-16 19.44.56 Plan"})
        EXPECT_TRUE(fs::exists(fs::path(mails) / "Tax Office" / kept)) << kept;
}

}  // namespace
}  // namespace kestrel::mail
