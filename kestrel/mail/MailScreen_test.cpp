// The Email tab's tree and list over real windows: an account's mail store written to the test's
// folder and read back as at start-up, its folders listed as the server lists them, the screen
// built into a splitter of a form of its own, and the search typed into its field.

#include "kestrel/common/ServiceWindows_test.cpp"

#include "kestrel/mail/MailScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/Time.h"
#include "gui/containers/splitter.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/mail/MailFilterTable.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailStartup.h"
#include "kestrel/mail/core/mail_list_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::PumpUntil;

// Posts to the toolkit's synchronise queue, which the pumps of the test run.
class MailScreenPoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        gui::Synchronize(std::move(action));
        return true;
    }
};

class MailScreenTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        ServiceWindowTest::SetUp();
        previousPoster_ = SetPoster(std::make_shared<MailScreenPoster>());
        kestrelSettings().Mail.LastUsed = {};
        WriteStore();
        ReadStore();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        SetPoster(previousPoster_);
        kestrelSettings().Mail.LastUsed = {};
        ServiceWindowTest::TearDown();
    }

    // The account of the tests with a day of mails, saved as its cache file.
    void WriteStore() {
        mail::testing::MailListAccount written;
        written.account.MailsDirName = folder_ / "mails";
        std::filesystem::create_directories(written.account.MailsDirName);
        written.AddDayOfMails(data::Time::Date(2024, 3, 5, 8, 0, 0));
        account_ = written.account;
        account_.Myself = written.me;
        EXPECT_TRUE(mail::SaveAllMails(written.model, {}).empty());
    }
    // Start-up: the store read, then the server's folders listed.
    void ReadStore() {
        ASSERT_TRUE(mail::InitMail(model_, {account_}, {}, {}).empty());
        mail::MailProvider& account = *model_.Providers().front();
        for (std::string name :
             {"INBOX", "Sent", "Drafts", "Trash", "Project 10", "Project 2", "Archief"}) {
            mail::MailMap* folder = mail::MapListedMailbox(
                account, {.name = name, .serverName = name, .separator = "/"});
            ASSERT_NE(folder, nullptr);
            // The counters as the server's STATUS gives them.
            const auto messages = static_cast<std::uint32_t>(folder->mails.Size());
            mail::UpdateCountersFrom(*folder, {.messages = messages, .uidNext = messages + 1},
                                     false);
        }
        account.MapByName("NEW")->IsView = true;
    }

    MailScreen& Show() {
        gui::Splitter* boxes =
            NewSplitter(*form_.ClientComposite(), "Hsplitter", gui::Orientation::Horizontal);
        screen_ = &MailScreen::BuildInto(*boxes, area_.Context(), &model_, nullptr);
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 500}));
        form_.Show();
        PumpFor(50);
        return *screen_;
    }
    mail::MailMap& Root() { return model_.Providers().front()->TopMap(); }
    void Choose(mail::MailMap& folder) {
        ASSERT_TRUE(screen_->Tree().SetCurrentItem(screen_->TreeModel().ItemOf(&folder)));
        PumpUntil([&] { return screen_->Folder() == &folder; }, 2000);
    }
    std::vector<std::string> Subjects() const {
        std::vector<std::string> subjects;
        for (const mail::MailRef& mail : screen_->TableModel().Rows())
            subjects.push_back(mail->Subject);
        return subjects;
    }
    std::vector<std::string> ChildTexts(mail::MailMap& folder) {
        gui::TreeItem* item = screen_->TreeModel().ItemOf(&folder);
        std::vector<std::string> texts;
        for (int i = 0; i < item->ChildCount(); ++i)
            texts.push_back(item->ChildAt(i)->Text());
        return texts;
    }

    mail::MailAccount account_;
    mail::MailModel model_;
    gui::Form form_;
    MailScreen* screen_ = nullptr;
    std::shared_ptr<Poster> previousPoster_;
};

TEST_F(MailScreenTest, TheTreeShowsTheAccountsFoldersAndTheRootListsItsMails) {
    Show();
    ASSERT_EQ(screen_->TreeModel().RootCount(), 1);
    EXPECT_EQ(screen_->TreeModel().RootAt(0), screen_->TreeModel().ItemOf(&Root()));
    EXPECT_EQ(ChildTexts(Root()),
              (std::vector<std::string>{"INBOX [4]", "Sent [1]", "NEW", "Drafts", "Trash",
                                        "Archief [1]", "Project 2 [1]", "Project 10"}));
    Choose(Root());
    EXPECT_EQ(screen_->TableModel().RowCount(), 7);
    EXPECT_EQ(screen_->TreeModel().ItemOf(&Root())->Text(), "Test [7]");
    EXPECT_EQ(screen_->TableModel().Value(0, 0).If<std::string>() != nullptr, true);
    // A folder keeps the last-used account and mailbox.
    mail::MailMap* inbox = model_.Providers().front()->inbox;
    ASSERT_NE(inbox, nullptr);
    Choose(*inbox);
    EXPECT_EQ(screen_->TableModel().RowCount(), 4);
    EXPECT_EQ(kestrelSettings().Mail.LastUsed.Provider, "Test");
    EXPECT_EQ(kestrelSettings().Mail.LastUsed.Mailbox, "INBOX");
}

TEST_F(MailScreenTest, ABurstOfTypingSearchesOnceAndTintsTheField) {
    Show();
    Choose(Root());
    const int builds = screen_->RowBuilds();
    for (std::string_view text : {"s", "sm", "smi", "smit", "smith"})
        ASSERT_TRUE(screen_->SearchField().SetText(text));
    ASSERT_TRUE(PumpUntil([&] { return screen_->RowBuilds() > builds; }, 3000));
    PumpFor(200);
    EXPECT_EQ(screen_->RowBuilds(), builds + 1);
    EXPECT_EQ(screen_->TableModel().RowCount(), 3);

    ASSERT_TRUE(screen_->SearchField().SetText("zzz"));
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 0; }, 3000));
    EXPECT_EQ(screen_->SearchField().TextColor(), gui::RGB(255, 255, 128));
    ASSERT_NE(screen_->SearchField().Background(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return screen_->SearchField().Background() == nullptr; }, 3000));
    EXPECT_NE(screen_->SearchField().TextColor(), gui::RGB(255, 255, 128));

    ASSERT_TRUE(screen_->SearchField().SetText(""));
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 7; }, 3000));
    EXPECT_EQ(screen_->SearchField().Background(), nullptr);
}

// A filter run's refill handed to the GUI thread from the run's thread, and a search typed,
// find no screen once the tab's window went, and leave it be.
TEST_F(MailScreenTest, HandOffsDueAfterTheScreenWentDoNothing) {
    Show();
    Choose(Root());
    const std::weak_ptr<MailScreen> watched = screen_->weak_from_this();
    const MailFilterListServices services = ScreenMailFilterServices(*screen_);
    ASSERT_TRUE(screen_->SearchField().SetText("smith"));
    std::thread run([&services] { services.refill(); });
    run.join();
    form_.Dispose();
    screen_ = nullptr;
    EXPECT_TRUE(watched.expired());
    PumpFor(1500);
    EXPECT_TRUE(watched.expired());
}

TEST_F(MailScreenTest, ASortKeepsTheChosenMailCurrent) {
    Show();
    Choose(Root());
    ASSERT_TRUE(screen_->TableModel().Sort(3, data::SortDescending));
    EXPECT_EQ(Subjects().front(), "Plan");
    EXPECT_EQ(Subjects().back(), "Old");
    ASSERT_TRUE(screen_->Table().SetCurrentIndex(2));
    PumpFor(50);
    const mail::MailRef chosen = screen_->Mail();
    ASSERT_TRUE(chosen);
    for (int column = 0; column < mail::kMailColumnCount; ++column) {
        for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
            ASSERT_TRUE(screen_->TableModel().Sort(column, order));
            EXPECT_EQ(screen_->TableModel().MailAt(screen_->Table().CurrentIndex()), chosen)
                << column;
        }
    }
    EXPECT_EQ(kestrelSettings().Mail.LastUsed.Mailbox, chosen->Folder()->Mailbox);
}

// Regression: a chosen mail showed no mark once the list lost the focus.
TEST_F(MailScreenTest, TheChosenMailsStayMarkedWithoutTheFocus) {
    Show();
    Choose(Root());
    ASSERT_TRUE(screen_->Table().SetSelectedIndexes({1, 2}));
    ::SetFocus(screen_->Tree().Handle());
    PumpFor(50);
    EXPECT_FALSE(screen_->Table().Focused());
    EXPECT_FALSE(screen_->Table().SelectionHiddenWithoutFocus());
    EXPECT_EQ(screen_->Table().SelectedIndexes(), (std::vector<int>{1, 2}));
}

// The median of the runs, in milliseconds.
double MailListBenchMedian(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Benchmark, run by hand: a folder of 10,000 mails (300 senders, a tenth undated, every third a
// reply) shown again by ResetRows until the table has painted, beside the rows made alone and a
// header sort by date until painted; medians of 11 runs (the goal: 200 ms).
TEST_F(MailScreenTest, DISABLED_BenchTenThousandMailsShownAfterResetRows) {
    mail::MailMap* folder = model_.Providers().front()->MapByName("Project 10");
    std::mt19937 random(10000);
    std::vector<mail::ContactRef> people;
    for (int i = 0; i < 300; ++i) {
        people.push_back(mail::testing::Contact("Person " + std::to_string(i),
                                                "p" + std::to_string(i) + "@example.org"));
    }
    constexpr std::uint32_t kMails = 10000;
    for (std::uint32_t uid = 1; uid <= kMails; ++uid) {
        const std::uint32_t pick = random();
        auto mail = std::make_shared<mail::Mail>();
        mail->UID = uid;
        mail->SEQ = uid;
        mail->Who.From = people[pick % people.size()];
        mail->Who.To.push_back(people[(pick / 7) % people.size()]);
        mail->Subject =
            (pick % 3 == 0 ? "Re: " : "") + std::string("Subject ") + std::to_string(pick % 5000);
        if (pick % 10 != 0) mail->Date = data::Time::Unix(1700000000 + (pick % 30000000));
        mail->Size = pick % 700 * 1024;
        mail->SetFlags(pick % 4 == 0 ? "seen" : "");
        mail->SetFolder(folder);
        folder->mails.Add(mail);
    }
    mail::UpdateCountersFrom(*folder, {.messages = kMails, .uidNext = kMails + 1}, false);
    Show();
    Choose(*folder);
    gui::TableView& table = screen_->Table();
    ASSERT_EQ(table.ItemCount(), static_cast<int>(kMails));
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> reset, painted, sorted;
    for (int run = 0; run < 11; ++run) {
        const auto start = Clock::now();
        screen_->ResetRows();
        reset.push_back(milliseconds(start));
        ::UpdateWindow(table.Handle());
        painted.push_back(milliseconds(start));
        const auto sortStart = Clock::now();
        ASSERT_TRUE(
            screen_->TableModel().Sort(static_cast<int>(mail::MailColumn::Date),
                                       run % 2 == 0 ? data::SortDescending : data::SortAscending));
        ::UpdateWindow(table.Handle());
        sorted.push_back(milliseconds(sortStart));
    }
    std::printf(
        "%d mails: ResetRows until painted %.1f ms (rows made and told %.1f ms); header sort by "
        "date until painted %.1f ms\n",
        table.ItemCount(), MailListBenchMedian(painted), MailListBenchMedian(reset),
        MailListBenchMedian(sorted));
    EXPECT_EQ(table.ItemCount(), static_cast<int>(kMails));
}

// The looks: the account's root listed newest first, a mail chosen.
class MailLookTest : public MailScreenTest {
  protected:
    void SetUp() override {
        MailScreenTest::SetUp();
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
        Show();
        ASSERT_TRUE(form_.SetBoundsPixels({0, 0, 1100, 500}));
        ASSERT_TRUE(screen_->Tree().SetExpanded(screen_->TreeModel().ItemOf(&Root()), true));
        Choose(Root());
        ASSERT_TRUE(screen_->TableModel().Sort(3, data::SortDescending));
        ASSERT_TRUE(screen_->Table().SetCurrentIndex(1));
        PumpFor(100);
    }
};

TEST_F(MailLookTest, EmailTabShot) {
    gui::testing::KeepUpForLooking();
}

// The red field stays a second after each search: the search runs again every half second while
// the look lasts.
TEST_F(MailLookTest, RedSearchFieldShot) {
    ASSERT_TRUE(screen_->SearchField().SetText("zzz"));
    ASSERT_TRUE(PumpUntil([&] { return screen_->TableModel().RowCount() == 0; }, 3000));
    for (unsigned half = 0; half < 2 * gui::testing::ShowSeconds(); ++half) {
        screen_->ApplySearch();
        PumpFor(500);
    }
}

}  // namespace
}  // namespace kestrel
