#include "kestrel/books/core/BooksFile.h"

#include <algorithm>
#include <chrono>

#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

constexpr std::string_view kBooksName = "Accounting";
constexpr std::string_view kBooksExtension = "Bookings.kst";

BooksWriter& Writer() {
    static BooksWriter writer;
    return writer;
}

data::Status WriteBooks(std::string_view path, const Account& books) {
    if (Writer()) return Writer()(path, books);
    return data::SaveJSON(path, books, true);
}

// A stamp that can stand in a file name; the current one otherwise.
std::string UsableStamp(std::string_view stamp) {
    const bool usable =
        !data::StringIsEmpty(stamp) && std::none_of(stamp.begin(), stamp.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 ||
                   std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        });
    return usable ? std::string(stamp) : data::TimeStampNow();
}

// Copies the books file to its dated backup; a missing file is no error.
void DatedCopy(std::string_view path, std::string_view stamp) {
    auto content = data::ReadWholeFile(path, data::kMaxDataFileSize);
    if (!content) return;
    // Two saves within one second share a stamp: the second backup takes another name.
    if (auto saved = data::SaveDatedCopy(path, UsableStamp(stamp), *content); !saved)
        data::Log("SaveAccountDatabase", path, "ERROR =", saved.error());
}

// Writes changed books: the dated copy, the new stamp, the atomic replace. A failed write keeps
// the books changed and the file as it was.
bool SaveBooks(Account& books, const std::string& path) {
    DatedCopy(path, books.Saved);
    const std::string previous = books.Saved;
    books.Saved = data::TimeStampNow();
    if (auto status = WriteBooks(path, books); !status) {
        books.Saved = previous;
        books.Questions().Note("!ERROR saving " + path + "\n" + status.error().Text());
        return false;
    }
    books.MarkUnchanged();
    return true;
}

}  // namespace

BooksWriter SetBooksWriter(BooksWriter writer) {
    BooksWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}

std::string FileNameAccountDatabase(const data::Dir* dir) {
    return data::JoinPath(BooksFolderPath(dir), kBooksFileName);
}

std::string AccountDatabaseKey(data::Dir* dir) {
    if (const data::File* file = BooksFindFileIn(dir, kBooksName, kBooksExtension))
        return std::string(BooksFilePath(file));
    return FileNameAccountDatabase(dir);
}

data::File* FindAccountDatabaseUp(data::Dir* dir) {
    return BooksFindFileUp(dir, kBooksName, kBooksExtension);
}

bool FileIsAccountDatabase(std::string_view path) {
    // The path splitter keeps the piece before ".kst" in the extension only for a lower-case
    // ending; the books file's ending may be written in any case.
    std::string spelled(path);
    if (spelled.size() >= 4 && LowerASCII(spelled.substr(spelled.size() - 4)) == ".kst")
        spelled.replace(spelled.size() - 4, 4, ".kst");
    const data::PathParts parts = data::SplitPath(spelled);
    const std::string name = data::StringBefore(parts.Name, "#");
    return name == kBooksName && parts.Extension == "bookings.kst";
}

std::shared_ptr<Account> LoadAccountDatabase(BooksRegistry& registry, data::Dir* dir) {
    if (!dir) return nullptr;
    const std::string key = AccountDatabaseKey(dir);
    if (auto books = registry.Find(key)) return books;

    auto books =
        std::make_shared<Account>(registry.Questions(), dir, std::string(BooksFolderPath(dir)),
                                  std::string(BooksFolderName(dir)));
    data::Status status = data::LoadJSON(key, *books, true);
    // Books holding an amount that can't be saved again are refused, like an unreadable file,
    // and the file is left as it is.
    if (status) status = books->CheckAmounts();
    if (!status) {
        // An unreadable file is reported once, and again only after it changed.
        const data::Time modified = BooksFileModified(key);
        if (!registry.WarnedBefore(key, modified)) {
            registry.RememberWarning(key, modified);
            registry.Questions().Note("!ERROR loading " + key + "\n" + status.error().Text());
        }
        return nullptr;
    }
    registry.ForgetWarning(key);
    books->DropNullRecords();
    books->MarkUnchanged();
    books->Upgrade(true);
    registry.Register(key, books);
    books->RebuildIndexes();
    for (const auto& period : books->Periods) {
        period->books = books.get();
        period->SetDir();
    }
    books->AutoExtendPeriods();
    books->Upgrade(false);
    return books;
}

std::shared_ptr<Account> ReloadAccountDatabase(BooksRegistry& registry, data::Dir* dir) {
    if (!dir) return nullptr;
    registry.Remove(AccountDatabaseKey(dir));
    return LoadAccountDatabase(registry, dir);
}

void SaveAccountDatabase(BooksRegistry& registry, data::Dir* dir) {
    if (!dir) return;
    const std::string key = AccountDatabaseKey(dir);
    const std::shared_ptr<Account> books = registry.Find(key);
    if (!books || !books->IsChanged()) return;
    (void)SaveBooks(*books, key);
}

void SaveAccounts(BooksRegistry& registry) {
    for (const auto& [key, books] : registry.All()) {
        if (books->IsChanged()) (void)SaveBooks(*books, key);
    }
}

void ReloadAccounts(BooksRegistry& registry) {
    if (!registry.Questions().Confirm("Discard all unsaved changes?")) return;
    const std::string currentKey = registry.KeyOf(registry.Current().get());
    for (const auto& [key, books] : registry.All()) {
        registry.Remove(key);
        (void)LoadAccountDatabase(registry, books->Dir());
    }
    ReloadAccount(registry, currentKey.empty() ? nullptr : registry.Find(currentKey));
}

data::Result<std::string> DebugJSON(const BooksRegistry& registry) {
    const std::shared_ptr<Account> books = registry.Current();
    if (!books) return data::Fail("no current books");
    const std::string path = data::JoinPath(books->DirPath(), "Accounting.JSON");
    if (auto status = data::SaveJSON(path, *books, false); !status)
        return data::Fail(status.error());
    return path;
}

void ReloadAccount(BooksRegistry& registry, std::shared_ptr<Account> books) {
    registry.SetCurrent(books);
    if (books) {
        books->RebuildIndexes();
        for (const auto& period : books->Periods)
            period->SetDir();
        if (data::StringIsEmpty(books->CompanyID)) {
            books->CompanyID = books->DirName();
            (void)books->MakeOwnCompanyContact();
        }
    }
    registry.TellCurrent();
}

namespace {

// The folder names of a path from the level `from` on, as they are written, joined by blanks: a
// pane's title shows "Winkel Café 2024 Q1" where the period words would have made it "Winkel
// Caf 2024 Q1".
std::string LabelOfLevels(const std::vector<std::string>& levels, std::size_t from) {
    std::vector<std::string> names;
    for (std::size_t at = from; at < levels.size(); ++at) {
        if (!data::IsBlank(levels[at])) names.push_back(levels[at]);
    }
    return data::JoinWords(names);
}

}  // namespace

BooksOfDir AccountOfDir(BooksRegistry& registry, data::Dir* dir) {
    if (!dir) return {};
    const std::string_view path = BooksFolderPath(dir);
    const data::Strings words = data::SplitWords(path);
    if (words.empty()) return {};
    const std::vector<std::string> levels = data::PathLevels(path);
    BooksOfDir found;
    found.labelWords = LabelOfLevels(levels, 1);  // all but the drive
    const data::File* file = FindAccountDatabaseUp(dir);
    if (!file || !BooksFileFolder(file)) return found;
    found.books = registry.Find(BooksFilePath(file));
    if (!found.books) found.books = LoadAccountDatabase(registry, BooksFileFolder(file));
    if (!found.books) return found;
    const std::size_t n = data::SplitWords(found.books->DirPath()).size();
    if (n == 0 || n > words.size()) return found;
    // The books folder's own name and the folders below it.
    std::vector<std::string> booksPath = data::PathLevels(found.books->DirPath());
    while (!booksPath.empty() && booksPath.back().empty())
        booksPath.pop_back();
    const std::size_t booksLevels = booksPath.size();
    if (booksLevels > 0 && booksLevels <= levels.size())
        found.labelWords = LabelOfLevels(levels, booksLevels - 1);
    found.periodID = data::JoinWords(std::vector<std::string>(words.begin() + n, words.end()));
    return found;
}

namespace {

// The periods of the chosen scheme, all starting at the fiscal year's start.
void CreateSchemePeriods(Account& books, std::string_view scheme, int year, int startQ1,
                         std::string_view monthWord) {
    const data::Time start = data::Time::Date(year, startQ1, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
    const std::string yearWord = std::to_string(year);
    const auto create = [&](std::vector<std::string> words, int months) {
        Period period = books.NewPeriod();
        period.ID = data::JoinWords(words);
        period.From = start;
        period.To = start.AddDate(0, months, 0).Add(-std::chrono::milliseconds(1));
        period.Locked = false;
        (void)period.Create();
    };
    if (scheme == "per month") {
        create({yearWord, "Q1", std::string(monthWord)}, 1);
        create({yearWord, "Q1"}, 3);
        create({yearWord}, 12);
    } else if (scheme == "per quarter") {
        create({yearWord, "Q1"}, 3);
        create({yearWord}, 12);
    } else if (scheme == "per year") {
        create({yearWord}, 12);
    }
}

}  // namespace

void CreateAccountDatabase(BooksRegistry& registry, data::Dir* dir, const MailFolders* mail) {
    if (!dir) return;
    Asker& asker = registry.Questions();
    if (BooksIsMailFolder(dir, mail)) {
        asker.Note("!Can not account documents in Mail directory");
        return;
    }
    if (const BooksOfDir found = AccountOfDir(registry, dir); found.books) {
        const std::string key = registry.KeyOf(found.books.get());
        ReloadAccount(registry, found.books);
        asker.Note("!Database already created (" + key + ")");
        return;
    }
    const std::string path = AccountDatabaseKey(dir);
    if (registry.Find(path)) {
        asker.Note("!Database already exists (" + path + ")");
        return;
    }
    if (const data::File* below = BooksFindFileBelow(dir, kBooksName, kBooksExtension)) {
        asker.Note("There is already an account for a sub directory\r\n" +
                   std::string(BooksFolderPath(BooksFileFolder(below))));
        return;
    }
    if (!asker.Confirm("Create new accounting database to manage documents in this directory\r\n" +
                       path)) {
        return;
    }
    auto books = std::make_shared<Account>(asker, dir, std::string(BooksFolderPath(dir)),
                                           std::string(BooksFolderName(dir)));

    const Selection scheme =
        asker.Select("Create accounting periods",
                     {"manual", "per year", "per quarter", "per month"}, "per month", false);
    const BooksSettings settings = CurrentBooksSettings();
    const Selection year =
        asker.Select("Select start YEAR of accounting", data::SplitWords(settings.PeriodYears),
                     std::to_string(data::Now().Year()), false);
    if (year.index < 0 && data::StringIsEmpty(year.answer)) return;  // cancelled
    const data::Strings months = data::SplitWords(settings.PeriodMonths);
    const Selection month =
        asker.Select("Select start MONTH of accounting year", months, months.First(), false);
    const int position = data::StringsIndexOf(months, month.answer);
    if (position < 0) return;  // cancelled, or no month of the list
    books->StartQ1 = position + 1;

    CreateSchemePeriods(*books, scheme.answer, static_cast<int>(data::StringAsInt(year.answer)),
                        position + 1, months[position]);
    books->AutoExtendPeriods();
    books->Posts = DefaultPosts();
    books->Labels = DefaultLabels();
    // The company is the folder's, and a contact from the start.
    books->CompanyID = books->DirName();
    (void)books->MakeOwnCompanyContact();
    if (auto status = WriteBooks(path, *books); !status)
        asker.Note("!ERROR saving " + path + "\n" + status.error().Text());

    registry.Register(path, books);
    BooksRefreshFolder(dir);
    ReloadAccount(registry, books);
}

}  // namespace kestrel
