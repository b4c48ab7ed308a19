#include "kestrel/books/core/BooksFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Zip.h"
#include "data/local_time_test.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using data::testing_support::Local;

// A folder of its own on disk, a settable clock, a scripted asker and an empty registry.
class BooksFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("kestrel-books-" + std::to_string(std::random_device()()));
        fs::create_directories(root_ / "Data" / "Shop");
        SetNow(Local(2024, 6, 15, 12, 0));
        data::SetClock([this] { return now_; });
        AccountRegistry().Clear();
        asker_ = std::make_shared<ScriptedAsker>();
        previousAsker_ = SetAsker(asker_);
        BooksConfig() = BooksSettings::Defaults();
    }
    void TearDown() override {
        AccountRegistry().Clear();
        SetAsker(previousAsker_);
        data::SetClock({});
        (void)SetBooksWriter({});
        BooksConfig() = BooksSettings::Defaults();
        std::error_code error;
        fs::remove_all(root_, error);
    }

    void SetNow(data::Time now) { now_ = now; }
    std::string Path(const fs::path& path) const { return path.string(); }
    std::string ShopPath() const { return Path(root_ / "Data" / "Shop"); }
    std::string BooksPath() const {
        return Path(root_ / "Data" / "Shop" / "Accounting.Bookings.kst");
    }
    data::Dir* Shop() { return BooksFolderByName(ShopPath(), true); }
    static std::string Bytes(const std::string& path) {
        auto bytes = data::ReadWholeFile(path, std::uint64_t{1} << 30);
        return bytes ? *bytes : std::string();
    }
    static std::string Text(const std::string& path) {
        auto text = data::LoadJSONText(path, true);
        return text ? *text : std::string();
    }
    // The keys of the outermost object, in order.
    static std::vector<std::string> TopKeys(const std::string& text) {
        std::vector<std::string> keys;
        for (std::size_t at = text.find("\n\t\""); at != std::string::npos;
             at = text.find("\n\t\"", at + 1)) {
            const std::size_t end = text.find('"', at + 3);
            keys.push_back(text.substr(at + 3, end - at - 3));
        }
        return keys;
    }
    void RunWizardIn(data::Dir* folder) {
        asker_->Push(true);
        asker_->Push(Selection{"per month", 3});
        asker_->Push(Selection{"2024", 0});
        asker_->Push(Selection{"Apr", 3});
        CreateAccountDatabase(AccountRegistry(), folder, nullptr);
    }
    void RunWizard() { RunWizardIn(Shop()); }

    fs::path root_;
    data::Time now_;
    std::shared_ptr<ScriptedAsker> asker_;
    std::shared_ptr<Asker> previousAsker_;
};

TEST_F(BooksFileTest, WizardMakesMonthlyBooksWithTheDefaultChart) {
    RunWizard();
    EXPECT_EQ(asker_->Unexpected(), 0);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{
                  "Confirm: Create new accounting database to manage documents in this "
                  "directory\r\n" +
                      BooksPath(),
                  "Select: Create accounting periods", "Select: Select start YEAR of accounting",
                  "Select: Select start MONTH of accounting year"}));

    auto archive = data::ZipReader::Open(Bytes(BooksPath()));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Entries().size(), 1u);
    EXPECT_EQ(archive->Entries()[0].Name, "Accounting.json");

    const std::string text = Text(BooksPath());
    EXPECT_EQ(TopKeys(text),
              (std::vector<std::string>{"BookingSeq", "Saved", "CompanyID", "StartYear", "StartQ1",
                                        "Debit", "Credit", "Contacts", "Bookings", "BookingTypes",
                                        "Periods", "Posts", "Labels", "DirComment", "FileLabel",
                                        "FileComment"}));
    for (const char* member :
         {"\n\t\"Saved\": \"\",", "\n\t\"CompanyID\": \"Shop\",", "\n\t\"StartQ1\": 4,",
          "\n\t\"Debit\": null,", "\n\t\"Credit\": null,", "\n\t\"FileLabel\": null,",
          "\n\t\"Contacts\": [\n\t\t{\n\t\t\t\"ID\": \"Shop\",\n\t\t\t\"Title\": \"Shop\",",
          "\n\t\"Bookings\": [],", "\n\t\"BookingTypes\": [],", "\n\t\"DirComment\": {},",
          "\n\t\"FileComment\": {}\n"}) {
        EXPECT_NE(text.find(member), std::string::npos) << member;
    }

    const std::shared_ptr<Account> books = CurrentAccount();
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(books->CompanyID, "Shop");
    ASSERT_EQ(books->Contacts.size(), 1u);
    EXPECT_EQ(books->MyCompany(), books->Contacts[0].get());
    EXPECT_EQ(books->StartQ1, 4);
    ASSERT_EQ(books->Posts.size(), 479u);
    EXPECT_EQ(books->Posts.front()->ID, "0");
    EXPECT_EQ(books->Posts.back()->ID, "794");
    ASSERT_EQ(books->Labels.size(), 3u);
    EXPECT_EQ(books->Labels[0].ID, "aankoop");
    EXPECT_EQ(books->Labels[1].TextColor, 13107200u);
    EXPECT_EQ(books->Labels[2].LabelColor, 11862015u);

    const struct {
        const char* id;
        const char* prev;
        bool autoExtend;
    } periods[] = {{"2024", "", true},
                   {"2024 Q1", "", true},
                   {"2024 Q1 Apr", "", false},
                   {"2024 Q1 May", "2024 Q1 Apr", false},
                   {"2024 Q1 Jun", "2024 Q1 May", true}};
    ASSERT_EQ(books->Periods.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Period& period = *books->Periods[i];
        EXPECT_EQ(period.ID, periods[i].id);
        EXPECT_EQ(period.PrevID, periods[i].prev) << period.ID;
        EXPECT_EQ(period.AutoExtend, periods[i].autoExtend) << period.ID;
        EXPECT_EQ(period.DB, "Shop");
        EXPECT_FALSE(period.Locked);
    }
    EXPECT_EQ(books->Periods[0]->From.RFC3339(), "2024-04-01T00:00:00Z");
    EXPECT_EQ(books->Periods[0]->To.RFC3339(), "2025-03-31T23:59:59.999999999Z");
    EXPECT_EQ(books->Periods[4]->From.RFC3339(), "2024-06-01T00:00:00Z");
    EXPECT_EQ(books->Periods[4]->To.RFC3339(), "2024-06-30T23:59:59.999999999Z");
    for (const char* month : {"Apr", "May", "Jun"})
        EXPECT_TRUE(fs::is_directory(root_ / "Data" / "Shop" / "2024" / "Q1" / month)) << month;
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(books->Saved, "");
}

TEST_F(BooksFileTest, FirstSaveKeepsTheWizardsFileAsADatedBackup) {
    RunWizard();
    const std::string first = Bytes(BooksPath());
    SetNow(Local(2024, 6, 15, 12, 5));
    SaveAccountDatabase(AccountRegistry(), Shop());
    const std::string backup =
        Path(root_ / "Data" / "Shop" / "Accounting.Bookings#20240615120500.kst");
    EXPECT_EQ(Bytes(backup), first);
    EXPECT_EQ(CurrentAccount()->Saved, "20240615120500");
    EXPECT_FALSE(CurrentAccount()->IsChanged());
    EXPECT_NE(Text(BooksPath()).find("\"Saved\": \"20240615120500\""), std::string::npos);

    // Unchanged books write nothing.
    const std::string saved = Bytes(BooksPath());
    SetNow(Local(2024, 6, 15, 12, 10));
    SaveAccounts(AccountRegistry());
    EXPECT_EQ(Bytes(BooksPath()), saved);
    EXPECT_FALSE(fs::exists(root_ / "Data" / "Shop" / "Accounting.Bookings#20240615121000.kst"));
}

TEST_F(BooksFileTest, FailedWriteLeavesTheFileAndKeepsTheBooksChanged) {
    // Regression: the live file was renamed away before the write, so a failed write left none.
    RunWizard();
    const std::string first = Bytes(BooksPath());
    (void)SetBooksWriter(
        [](std::string_view, const Account&) -> data::Status { return data::Fail("disk full"); });
    SaveAccounts(AccountRegistry());
    EXPECT_EQ(Bytes(BooksPath()), first);
    EXPECT_TRUE(CurrentAccount()->IsChanged());
    EXPECT_EQ(CurrentAccount()->Saved, "");
    EXPECT_EQ(asker_->Asked().back(), "Note: !ERROR saving " + BooksPath() + "\ndisk full");
    (void)SetBooksWriter({});
    SaveAccounts(AccountRegistry());
    EXPECT_FALSE(CurrentAccount()->IsChanged());
}

// Written by hand in the one form of the data files.
const char* const kFixture = R"({
	"BookingSeq": 2,
	"Saved": "20240301090000",
	"CompanyID": "DELTA",
	"StartYear": 2020,
	"StartQ1": 1,
	"Debit": [
		{
			"Invoice": 1,
			"Payment": 0,
			"Billed": "2024-03-05T00:00:00+01:00",
			"Due": "2024-03-19T00:00:00+01:00",
			"Done": "0001-01-01T00:00:00Z"
		}
	],
	"Credit": null,
	"Contacts": [
		{
			"ID": "DELTA",
			"Title": "Delta \u003c\u0026\u003e Co",
			"Street": "",
			"City": "",
			"Phone": "",
			"Email": "",
			"BookingTypeID": "",
			"Banks": [
				{
					"ID": "550",
					"Title": "Current account",
					"Number": "BE68 5390 0754 7034",
					"Money": 25.41
				}
			],
			"Lastused": "2024-03-05T14:07:09.5+01:00",
			"Label": "",
			"Comment": ""
		}
	],
	"Bookings": [
		{
			"Seq": 1,
			"ID": "700",
			"Title": "",
			"ContactID": "DELTA",
			"Money": 121,
			"PeriodID": "2024 Q1 Mar",
			"Date": "2024-03-05T14:07:09.5+01:00",
			"Document": "2024/Q1/Mar/invoice.pdf",
			"Bank": "",
			"Label": "verkoop# factuur",
			"Comment": "line one\nline two"
		}
	],
	"BookingTypes": [],
	"Periods": [
		{
			"DB": "Shop",
			"ID": "2024 Q1 Mar",
			"PrevID": "",
			"Locked": false,
			"From": "2024-03-01T00:00:00Z",
			"To": "2024-03-31T23:59:59.999999999Z",
			"AutoExtend": false,
			"Count": 0,
			"Comment": "",
			"Balance": {
				"Created": "0001-01-01T00:00:00Z",
				"Posts": null
			}
		}
	],
	"Posts": [
		{
			"ID": "550",
			"Title": "Current account",
			"Comment": ""
		},
		{
			"ID": "700",
			"Title": "Sales",
			"Comment": ""
		}
	],
	"Labels": null,
	"DirComment": {
		"": "the books"
	},
	"FileLabel": {
		"2024/Q1/Mar/invoice.pdf": "verkoop# factuur"
	},
	"FileComment": {}
})";

TEST_F(BooksFileTest, HandWrittenBooksSaveByteIdenticalButForTheStamp) {
    auto archive = data::ZipSingleEntry("Accounting.json", kFixture);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(data::SaveFileAtomically(BooksPath(), *archive));
    const BooksOfDir found = AccountOfDir(AccountRegistry(), Shop());
    ASSERT_NE(found.books, nullptr);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{});
    EXPECT_FALSE(found.books->IsChanged());
    EXPECT_EQ(found.books->Bookings[0]->Money, 121);
    EXPECT_EQ(found.books->Contacts[0]->Banks[0].Money, 25.41);
    EXPECT_EQ(found.books->Debit[0]->invoice, found.books->Bookings[0].get());

    SaveAccounts(AccountRegistry());  // unchanged: nothing written
    EXPECT_EQ(Bytes(BooksPath()), *archive);

    found.books->Bookings[0]->Comment = "changed";
    found.books->MarkChanged();
    found.books->Bookings[0]->Comment = "line one\nline two";
    SetNow(Local(2024, 6, 15, 12, 5));
    SaveAccounts(AccountRegistry());
    std::string expected = kFixture;
    expected.replace(expected.find("20240301090000"), 14, "20240615120500");
    EXPECT_EQ(Text(BooksPath()), expected);
    EXPECT_EQ(Bytes(Path(root_ / "Data" / "Shop" / "Accounting.Bookings#20240301090000.kst")),
              *archive);
}

// The fixture with each (from, to) replaced once, stored as the books file.
std::string StoreFixture(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& changes) {
    std::string text = kFixture;
    for (const auto& [from, to] : changes) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    auto archive = data::ZipSingleEntry("Accounting.json", text);
    EXPECT_TRUE(archive);
    EXPECT_TRUE(data::SaveFileAtomically(path, *archive));
    return archive ? *archive : std::string();
}

// A fiscal start beyond 1..12 reached signed overflow when the next period was named.
TEST_F(BooksFileTest, AFiscalStartThatIsNoMonthIsRepairedToJanuaryWithANote) {
    for (const char* start : {"0", "13", "-5", "2147483649", "-9223372036854775808"}) {
        SCOPED_TRACE(start);
        AccountRegistry().Clear();
        const std::size_t before = asker_->Asked().size();
        (void)StoreFixture(BooksPath(), {{"\"StartQ1\": 1", std::string("\"StartQ1\": ") + start},
                                         {"\"AutoExtend\": false", "\"AutoExtend\": true"}});
        const std::shared_ptr<Account> books = AccountOfDir(AccountRegistry(), Shop()).books;
        ASSERT_NE(books, nullptr);
        EXPECT_EQ(books->StartQ1, 1);
        EXPECT_TRUE(books->IsChanged());
        ASSERT_GT(asker_->Asked().size(), before);
        EXPECT_EQ(asker_->Asked()[before], std::string("Note: !Fiscal year start ") + start +
                                               " is no month (1 to 12): the fiscal year starts in "
                                               "month 1");
        EXPECT_NE(books->PeriodByID("2024 Q2 Apr"), nullptr);
    }
}

// Books loaded by a registry made with an asker of its own note through that asker; the installed
// one hears nothing.
TEST_F(BooksFileTest, BooksNoteThroughTheAskerOfTheRegistryThatLoadedThem) {
    ScriptedAsker own;
    BooksRegistry registry(own);
    const std::size_t before = asker_->Asked().size();
    (void)StoreFixture(BooksPath(), {{"\"StartQ1\": 1", "\"StartQ1\": 13"}});
    const std::shared_ptr<Account> books = AccountOfDir(registry, Shop()).books;
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(&books->Questions(), &own);
    ASSERT_FALSE(own.Asked().empty());
    EXPECT_EQ(
        own.Asked()[0],
        "Note: !Fiscal year start 13 is no month (1 to 12): the fiscal year starts in month 1");
    EXPECT_EQ(own.Unexpected(), 0);
    EXPECT_EQ(asker_->Asked().size(), before);
}

// A booking numbered at load took the stored counter's next number, which the file already held:
// the bill of invoice 1 then pointed at the wrong booking.
TEST_F(BooksFileTest, NumbersGivenAtLoadPassTheStoredOnes) {
    const std::string booking = R"({
			"Seq": 1,
			"ID": "700",)";
    const std::string unnumbered = R"({
			"Seq": 0,
			"ID": "701",
			"Title": "",
			"ContactID": "DELTA",
			"Money": 5,
			"PeriodID": "2024 Q1 Mar",
			"Date": "2024-03-06T10:00:00+01:00",
			"Document": "",
			"Bank": "",
			"Label": "",
			"Comment": ""
		},
		)";
    (void)StoreFixture(
        BooksPath(), {{"\"BookingSeq\": 2", "\"BookingSeq\": 0"}, {booking, unnumbered + booking}});
    const std::shared_ptr<Account> books = AccountOfDir(AccountRegistry(), Shop()).books;
    ASSERT_NE(books, nullptr);
    ASSERT_EQ(books->Bookings.size(), 2u);
    const Booking& first = *books->Bookings[0];
    const Booking& second = *books->Bookings[1];
    EXPECT_EQ(first.ID, "701");
    EXPECT_EQ(first.Seq, 2u);
    EXPECT_EQ(second.Seq, 1u);
    EXPECT_EQ(books->Debit[0]->invoice, &second);
    EXPECT_EQ(books->BookingSeq, 2u);
}

TEST(Account, ACounterAtItsTopNeverGivesNone) {
    Account books(InstalledBooksAsker(), nullptr, "", "");
    books.BookingSeq = std::numeric_limits<std::uint32_t>::max();
    Booking one;
    one.Seq = 1;
    (void)books.AddBooking(one);
    EXPECT_EQ(books.NewBookingSeq(), 2u);
    EXPECT_EQ(books.BookingSeq, std::numeric_limits<std::uint32_t>::max());
}

// Two bookings of 1.7e308 balanced to infinity, and no later save could write the books.
TEST_F(BooksFileTest, AmountsBeyondWhatMoneyCanHoldAreRefusedAndTheFileLeft) {
    const std::string stored =
        StoreFixture(BooksPath(), {{"\"Money\": 121", "\"Money\": 1.7e308"}});
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_TRUE(asker_->Asked()[0].starts_with("Note: !ERROR loading " + BooksPath() + "\n"));
    EXPECT_NE(asker_->Asked()[0].find("booking 1 700 holds an amount beyond what money can hold"),
              std::string::npos)
        << asker_->Asked()[0];
    SaveAccounts(AccountRegistry());
    EXPECT_EQ(Bytes(BooksPath()), stored);

    AccountRegistry().Clear();
    (void)StoreFixture(BooksPath(), {{"\"Money\": 121", "\"Money\": -1e16"}});
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    (void)StoreFixture(BooksPath(), {{"\"Money\": 121", "\"Money\": -1e15"}});
    EXPECT_NE(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
}

#ifndef _WIN32
// A books file that was a named pipe hung the load, waiting for a writer.
TEST_F(BooksFileTest, APipeAsBooksFileIsRefusedWithANote) {
    ASSERT_EQ(::mkfifo(BooksPath().c_str(), 0600), 0);
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_TRUE(asker_->Asked()[0].ends_with(": not a regular file")) << asker_->Asked()[0];
}
#endif

// Two saves within one second shared the backup's name: the second replaced the first.
TEST_F(BooksFileTest, TwoSavesInOneSecondKeepBothBackups) {
    RunWizard();
    const std::string wizard = Bytes(BooksPath());
    SetNow(Local(2024, 6, 15, 12, 5));
    CurrentAccount()->MarkChanged();
    SaveAccounts(AccountRegistry());
    const std::string first = Bytes(BooksPath());
    CurrentAccount()->MarkChanged();
    SaveAccounts(AccountRegistry());
    const fs::path shop = root_ / "Data" / "Shop";
    EXPECT_EQ(Bytes(Path(shop / "Accounting.Bookings#20240615120500.kst")), wizard);
    EXPECT_EQ(Bytes(Path(shop / "Accounting.Bookings#20240615120500 (2).kst")), first);
}

TEST_F(BooksFileTest, UnreadableBooksWarnOnceUntilTheFileChanges) {
    ASSERT_TRUE(data::SaveFileAtomically(BooksPath(), "not a zip"));
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_TRUE(asker_->Asked()[0].starts_with("Note: !ERROR loading " + BooksPath() + "\n"));
    fs::last_write_time(BooksPath(), fs::last_write_time(BooksPath()) + std::chrono::hours(1));
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).books, nullptr);
    EXPECT_EQ(asker_->Asked().size(), 2u);
}

TEST_F(BooksFileTest, FolderLookupGivesBooksLabelWordsAndPeriod) {
    RunWizard();
    AccountRegistry().Clear();
    data::Dir* quarter = BooksFolderByName(Path(root_ / "Data" / "Shop" / "2024" / "Q1"), false);
    ASSERT_NE(quarter, nullptr);
    const BooksOfDir found = AccountOfDir(AccountRegistry(), quarter);
    ASSERT_NE(found.books, nullptr);
    EXPECT_EQ(found.labelWords, "Shop 2024 Q1");
    EXPECT_EQ(found.periodID, "2024 Q1");
    EXPECT_EQ(found.books->IsPeriodDir(Path(root_ / "Data" / "Shop" / "2024" / "Q1")),
              (std::pair<bool, std::string>{true, "2024 Q1"}));
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).periodID, "");
    EXPECT_EQ(AccountOfDir(AccountRegistry(), Shop()).labelWords, "Shop");
    EXPECT_EQ(AccountOfDir(AccountRegistry(), quarter).books, found.books);  // registered once
    EXPECT_EQ(BooksKnownFolder(Path(root_ / "Data" / "Shop" / "2024" / "Q1")), quarter);
    EXPECT_EQ(BooksKnownFolder(Path(root_ / "Data" / "Shop" / "2024" / "Q5")), nullptr);

    const BooksOfDir outside = AccountOfDir(
        AccountRegistry(), BooksFolderByName(Path(root_ / "Photos" / "Holiday"), true));
    EXPECT_EQ(outside.books, nullptr);
    EXPECT_EQ(outside.periodID, "");
    EXPECT_TRUE(outside.labelWords.ends_with("Photos Holiday")) << outside.labelWords;
}

TEST_F(BooksFileTest, LabelWordsKeepTheFolderNamesAsWritten) {
    // UTF-8 names, made through the mirror as the program makes them.
    const std::string shop = data::JoinPath(Path(root_ / "Data"), "Winkel Café");
    RunWizardIn(BooksFolderByName(shop, true));
    AccountRegistry().Clear();
    const struct {
        std::vector<std::string> below;  // levels under the books folder
        const char* label;
        const char* period;
    } cases[] = {
        {{}, "Winkel Café", ""},
        {{"2024"}, "Winkel Café 2024", "2024"},
        {{"2024", "Q1", "Apr"}, "Winkel Café 2024 Q1 Apr", "2024 Q1 Apr"},
    };
    for (const auto& c : cases) {
        std::string path = shop;
        for (const std::string& level : c.below)
            path = data::JoinPath(path, level);
        data::Dir* dir = BooksFolderByName(path, true);
        ASSERT_NE(dir, nullptr) << path;
        const BooksOfDir found = AccountOfDir(AccountRegistry(), dir);
        ASSERT_NE(found.books, nullptr) << path;
        EXPECT_EQ(found.labelWords, c.label) << path;
        EXPECT_EQ(found.periodID, c.period) << path;
    }
    const std::string outside =
        data::JoinPath(data::JoinPath(Path(root_), "Photos Été"), "Zee-2024");
    const BooksOfDir found = AccountOfDir(AccountRegistry(), BooksFolderByName(outside, true));
    EXPECT_EQ(found.books, nullptr);
    EXPECT_TRUE(found.labelWords.ends_with("Photos Été Zee-2024")) << found.labelWords;
}

TEST_F(BooksFileTest, WizardRefusesWhereBooksExistAndStopsWhenCancelled) {
    asker_->Push(true);
    asker_->Push(Selection{"per month", 3});
    asker_->Push(Selection{"", -1});  // start year cancelled
    CreateAccountDatabase(AccountRegistry(), Shop(), nullptr);
    EXPECT_FALSE(fs::exists(BooksPath()));
    EXPECT_EQ(CurrentAccount(), nullptr);

    RunWizard();
    ASSERT_TRUE(fs::exists(BooksPath()));
    CreateAccountDatabase(AccountRegistry(), Shop(), nullptr);
    EXPECT_EQ(asker_->Asked().back(), "Note: !Database already created (" + BooksPath() + ")");
    CreateAccountDatabase(AccountRegistry(), BooksFolderByName(Path(root_ / "Data"), false),
                          nullptr);
    EXPECT_EQ(asker_->Asked().back(),
              "Note: There is already an account for a sub directory\r\n" + ShopPath());
}

// Regression: books made from the program's own folder tree, in a folder the books' lookups had
// listed while it was empty, were not found there afterwards: the periods' folders made below it
// kept that listing from being read again, so the program took the new books for none at once
// and File ▸ "Create Account Period" said there were no books.
TEST_F(BooksFileTest, BooksMadeInAFolderListedWhileEmptyAreFoundThereAtOnce) {
    ASSERT_EQ(AccountOfDir(AccountRegistry(), BooksKnownFolder(ShopPath())).books, nullptr);
    data::DirTree programFolders;
    RunWizardIn(programFolders.GetByName(ShopPath()));
    ASSERT_TRUE(fs::exists(BooksPath()));
    EXPECT_EQ(AccountOfDir(AccountRegistry(), BooksKnownFolder(ShopPath())).books,
              CurrentAccount());
    EXPECT_NE(CurrentAccount(), nullptr);
}

// The mail engine's folders as a set of paths.
class MailFoldersOf final : public MailFolders {
  public:
    explicit MailFoldersOf(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    bool IsMailFolder(std::string_view path) const override {
        return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
    }
    bool IsMailMessageFolder(std::string_view) const override { return false; }
    bool IsInMailsFolder(std::string_view) const override { return false; }

  private:
    std::vector<std::string> paths_;
};

// Regression: the wizard never knew a mail folder and made books in one.
TEST_F(BooksFileTest, WizardRefusesTheMailEnginesFolders) {
    const std::string mails = Path(root_ / "Data" / "Mails");
    const std::string ann = Path(root_ / "Data" / "Mails" / "Ann");
    const MailFoldersOf mail({mails, ann});
    for (const std::string& path : {mails, ann}) {
        CreateAccountDatabase(AccountRegistry(), BooksFolderByName(path, true), &mail);
        EXPECT_EQ(asker_->Asked().back(), "Note: !Can not account documents in Mail directory");
        EXPECT_FALSE(fs::exists(fs::path(path) / "Accounting.Bookings.kst")) << path;
    }
    EXPECT_EQ(asker_->Asked().size(), 2u);
    // Any other folder goes on to the question.
    asker_->Push(false);
    CreateAccountDatabase(AccountRegistry(), Shop(), &mail);
    EXPECT_EQ(asker_->Asked().size(), 3u);
    EXPECT_TRUE(asker_->Asked().back().starts_with("Confirm: Create new accounting database"));
    EXPECT_EQ(CurrentAccount(), nullptr);
}

TEST_F(BooksFileTest, DiscardingReloadsEveryBooksFromItsFile) {
    RunWizard();
    SaveAccounts(AccountRegistry());
    Booking booking;
    booking.ID = "700";
    CurrentAccount()->AddBooking(booking);
    asker_->Push(false);
    ReloadAccounts(AccountRegistry());
    EXPECT_EQ(CurrentAccount()->Bookings.size(), 1u);
    asker_->Push(true);
    ReloadAccounts(AccountRegistry());
    ASSERT_NE(CurrentAccount(), nullptr);
    EXPECT_EQ(CurrentAccount()->Bookings.size(), 0u);
    EXPECT_FALSE(CurrentAccount()->IsChanged());
}

TEST_F(BooksFileTest, DebugCopyIsPlainJSONWithALineBreak) {
    RunWizard();
    auto path = DebugJSON(AccountRegistry());
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path(root_ / "Data" / "Shop" / "Accounting.JSON"));
    const std::string plain = Bytes(*path);
    auto expected = data::ToJson(*CurrentAccount());
    ASSERT_TRUE(expected);
    EXPECT_TRUE(plain == *expected + "\n");
    EXPECT_NE(plain.find("\n\t\"CompanyID\": \"Shop\",\n"), std::string::npos);
}

TEST_F(BooksFileTest, LoadingGivesPeriodsTheFoldersNameAndNewBooksDoNotWarn) {
    fs::create_directories(root_ / "Data" / "my shop");
    data::Dir* folder = BooksFolderByName(Path(root_ / "Data" / "my shop"), true);
    RunWizardIn(folder);
    EXPECT_EQ(CurrentAccount()->Periods[0]->DB, "My Shop");
    AccountRegistry().Clear();
    const std::size_t asked = asker_->Asked().size();
    const std::shared_ptr<Account> books = LoadAccountDatabase(AccountRegistry(), folder);
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(books->Periods[0]->DB, "my shop");
    EXPECT_TRUE(books->IsChanged());
    EXPECT_EQ(asker_->Asked().size(), asked) << "new books warn about nothing";
    ASSERT_NE(books->MyCompany(), nullptr);
    EXPECT_EQ(books->MyCompany()->Title, "my shop");
    EXPECT_EQ(LoadAccountDatabase(AccountRegistry(), folder),
              books);  // registered: not loaded again
}

// The company the program chose (the folder's name) is made a contact quietly; one the user
// chose, or none, is still told.
TEST_F(BooksFileTest, TheCompanyCheckTellsOnlyWhatTheUserChose) {
    RunWizard();
    const struct {
        const char* company;
        bool contact;      // the books hold a contact of that ID
        const char* note;  // empty: none
    } cases[] = {
        {"Shop", false, ""},
        {"Shop", true, ""},
        {"Other", false,
         "Note: WARNING: Settings \"who am I -> contactID\" should match existing "
         "contact"},
        {"", false, "Note: WARNING: Settings \"who am I -> contactID\" is empty"},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<Account> books = AccountRegistry().Find(BooksPath());
        ASSERT_NE(books, nullptr);
        books->CompanyID = c.company;
        books->Contacts.clear();
        if (c.contact) {
            books->Contacts.push_back(std::make_unique<Contact>());
            books->Contacts.Items().back()->ID = "SHOP";
        }
        books->MarkChanged();
        SaveAccounts(AccountRegistry());
        AccountRegistry().Clear();
        const std::size_t asked = asker_->Asked().size();
        const std::shared_ptr<Account> loaded = LoadAccountDatabase(AccountRegistry(), Shop());
        ASSERT_NE(loaded, nullptr) << c.company;
        const std::vector<std::string> all = asker_->Asked();
        const std::vector<std::string> notes(all.begin() + static_cast<std::ptrdiff_t>(asked),
                                             all.end());
        EXPECT_EQ(notes, *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{})
            << c.company;
        EXPECT_EQ(loaded->Contacts.size(), std::string_view(c.company) == "Shop" ? 1u : 0u)
            << c.company;
    }
}

// The Settings tab is told of new books once they are current, so it reads their own values,
// and before the screens; also when no books are current any more.
TEST_F(BooksFileTest, TheSettingsTabIsToldFirstOnceTheBooksAreCurrent) {
    BooksRegistry registry(InstalledBooksAsker());
    std::vector<std::string> told;
    // The screens subscribe before the Settings tab, and are told after it all the same.
    const data::Subscription screens =
        registry.SubscribeCurrent([&](Account*) { told.push_back("screens"); });
    data::Subscription settings = registry.SubscribeCurrentFirst([&](Account* books) {
        const bool current = registry.Current().get() == books;
        told.push_back("settings " + (books ? books->CompanyID : std::string("none")) +
                       (current ? " current" : " not current"));
    });
    auto books = std::make_shared<Account>(InstalledBooksAsker(), nullptr, ShopPath(), "Shop");
    ReloadAccount(registry, books);
    ReloadAccount(registry, nullptr);
    settings.Reset();
    ReloadAccount(registry, books);
    EXPECT_EQ(told, (std::vector<std::string>{"settings Shop current", "screens",
                                              "settings none current", "screens", "screens"}));
}

// Every subscriber follows the current books, in the order they subscribed, until its
// subscription is dropped; one dropped while the others are told is not told any more.
TEST_F(BooksFileTest, EverySubscriberFollowsTheBooksUntilItsSubscriptionIsDropped) {
    BooksRegistry registry(InstalledBooksAsker());
    std::vector<std::string> told;
    data::Subscription second;
    data::Subscription first = registry.SubscribeCurrent([&](Account* books) {
        told.push_back(std::string("first ") + (books ? books->CompanyID : "none"));
        if (!books) second.Reset();
    });
    second = registry.SubscribeCurrent([&](Account*) { told.push_back("second"); });
    {
        const data::Subscription third =
            registry.SubscribeCurrent([&](Account*) { told.push_back("third"); });
        auto books = std::make_shared<Account>(InstalledBooksAsker(), nullptr, ShopPath(), "Shop");
        ReloadAccount(registry, books);
    }
    ReloadAccount(registry, nullptr);
    data::Subscription moved = std::move(first);
    EXPECT_FALSE(first.Active());
    EXPECT_TRUE(moved.Active());
    ReloadAccount(registry, nullptr);
    moved = data::Subscription();
    ReloadAccount(registry, nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"first Shop", "second", "third", "first none",
                                              "first none"}));
}

// Each registry tells its own current books to its own subscribers only: a registry a test
// makes beside the program's tells nothing to the screens over the other, either way round.
TEST_F(BooksFileTest, EachRegistryTellsItsOwnCurrentBooksOnly) {
    BooksRegistry mine(InstalledBooksAsker()), other(InstalledBooksAsker());
    std::vector<std::string> told;
    const data::Subscription first = mine.SubscribeCurrentFirst([&](Account* books) {
        told.push_back(books ? "mine first " + books->CompanyID : "mine first none");
    });
    const data::Subscription then = mine.SubscribeCurrent(
        [&](Account* books) { told.push_back(books ? "mine " + books->CompanyID : "mine none"); });
    const data::Subscription others = other.SubscribeCurrent([&](Account* books) {
        told.push_back(books ? "other " + books->CompanyID : "other none");
    });
    auto shop = std::make_shared<Account>(InstalledBooksAsker(), nullptr, ShopPath(), "Shop");
    ReloadAccount(other, shop);
    ReloadAccount(mine, shop);
    EXPECT_EQ(mine.Current(), shop);
    ReloadAccount(other, nullptr);
    EXPECT_EQ(mine.Current(), shop);
    EXPECT_EQ(told, (std::vector<std::string>{"other Shop", "mine first Shop", "mine Shop",
                                              "other none"}));
}

TEST(BooksFile, BooksFileNames) {
    EXPECT_TRUE(FileIsAccountDatabase("C:\\Shop\\Accounting.Bookings.kst"));
    EXPECT_TRUE(FileIsAccountDatabase("C:\\Shop\\Accounting.BOOKINGS.KST"));
    EXPECT_FALSE(FileIsAccountDatabase("C:\\Shop\\accounting.Bookings.kst"));
    EXPECT_FALSE(FileIsAccountDatabase("C:\\Shop\\Accounting.Bookings#20240615120500.kst"));
}

}  // namespace
}  // namespace kestrel
