// Loading books of 50,000 bookings and balancing their 17 periods, beside hledger and ledger on
// the same bookings written as a journal. The books folder and the journal come from one seed;
// the hledger run also checks that every month's movement per post agrees to the cent.

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "data/JsonZipFile.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/DefaultChart.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr int kBookings = 50000;
constexpr int kContacts = 500;
constexpr int kTypes = 20;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Amount(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string MonthID(int month) {
    return "2024 Q" + std::to_string((month - 1) / 3 + 1) + " " + kMonths[month - 1];
}

struct Generated {
    fs::path folder;
    fs::path journal;
    std::vector<std::string> periodIDs;
};

// Writes the books folder and the journal once.
const Generated& Generate() {
    static const Generated generated = [] {
        Generated out;
        out.folder = fs::temp_directory_path() / "kestrel-books-bench" / "Shop";
        fs::remove_all(out.folder.parent_path());
        fs::create_directories(out.folder);
        out.journal = out.folder.parent_path() / "books.journal";

        std::mt19937_64 random(2024);
        Account books(nullptr, out.folder.string(), "Shop");
        books.CompanyID = "C000";
        books.Posts = DefaultPosts();
        books.Labels = DefaultLabels();
        for (int i = 0; i < kContacts; ++i) {
            auto contact = std::make_unique<Contact>();
            char id[8];
            std::snprintf(id, sizeof id, "C%03d", i);
            contact->ID = id;
            contact->Title = "Contact " + std::to_string(i);
            books.Contacts.push_back(std::move(contact));
        }
        std::vector<std::string> leaves;
        for (const Post& post : DefaultPostList()) {
            if (post.ID.size() >= 3) leaves.push_back(post.ID);
        }
        const auto leaf = [&] { return leaves[random() % leaves.size()]; };
        const double vat[] = {21, 6, 12, 0};
        for (int i = 0; i < kTypes; ++i) {
            auto type = std::make_unique<BookingType>();
            type->ID = "T" + std::to_string(i + 1);
            type->Title = "type " + std::to_string(i + 1);
            type->Transfers = {Transfer{vat[i % 4], "411", "451"}, Transfer{100, leaf(), leaf()}};
            books.BookingTypes.push_back(std::move(type));
        }

        // The 17 periods: the year, four chained quarters and twelve chained months.
        const auto addPeriod = [&](std::string id, std::string prev, int firstMonth, int months) {
            auto period = std::make_unique<Period>();
            period->DB = "Shop";
            period->ID = id;
            period->PrevID = std::move(prev);
            period->From = data::Time::Date(2024, firstMonth, 1, 0, 0, 0, 0, data::Time::Zone::UTC);
            period->To = period->From.AddDate(0, months, 0).Add(data::Duration(-1));
            books.Periods.push_back(std::move(period));
            out.periodIDs.push_back(std::move(id));
        };
        addPeriod("2024", "", 1, 12);
        for (int q = 1; q <= 4; ++q) {
            addPeriod("2024 Q" + std::to_string(q), q > 1 ? "2024 Q" + std::to_string(q - 1) : "",
                      q * 3 - 2, 3);
        }
        for (int m = 1; m <= 12; ++m)
            addPeriod(MonthID(m), m > 1 ? MonthID(m - 1) : "", m, 1);
        books.SortPeriods();
        books.ReloadBookingTypes();

        std::ofstream journal(out.journal, std::ios::binary);
        for (int i = 0; i < kBookings; ++i) {
            Booking booking;
            booking.Seq = static_cast<BookingSeq>(i + 1);
            const int month = static_cast<int>(random() % 12) + 1;
            const int day = static_cast<int>(random() % 28) + 1;
            booking.Date =
                data::Time::Date(2024, month, day, 8 + static_cast<int>(random() % 10),
                                 static_cast<int>(random() % 60), 0, 0, data::Time::Zone::Local);
            booking.PeriodID = MonthID(month);
            booking.ContactID = books.Contacts[random() % kContacts]->ID;
            booking.Money =
                static_cast<double>(static_cast<std::int64_t>(random() % 1000001) - 500000) / 100;
            const bool onType = random() % 100 < 30;
            booking.ID = onType ? books.BookingTypes[random() % kTypes]->ID : leaf();
            journal << data::DateYYMMDD(booking.Date) << " b" << booking.Seq << "\n";
            if (onType) {
                for (const Transfer& transfer : books.BookingTypeByID(booking.ID)->Transfers) {
                    if (transfer.Percent == 0) continue;
                    const double amount = (transfer.Percent / 100) * booking.Money;
                    journal << "    " << transfer.DebitPostID << "  " << Amount(amount) << "\n"
                            << "    " << transfer.CreditPostID << "  " << Amount(-amount) << "\n";
                }
            } else {
                journal << "    (" << booking.ID << ")  " << Amount(booking.Money) << "\n";
            }
            journal << "\n";
            books.Bookings.push_back(std::make_unique<Booking>(std::move(booking)));
        }
        books.BookingSeq = kBookings;
        if (auto status = data::SaveJSON((out.folder / kBooksFileName).string(), books, true);
            !status) {
            std::fprintf(stderr, "bench: %s\n", status.error().Text().c_str());
            std::abort();
        }
        return out;
    }();
    return generated;
}

std::shared_ptr<Account> LoadFresh(const Generated& generated) {
    AccountRegistry().Clear();
    return LoadAccountDatabase(BooksFolderByName(generated.folder.string(), false));
}

void BM_LoadAndBalanceAllPeriods(benchmark::State& state) {
    const Generated& generated = Generate();
    for (auto _ : state) {
        std::shared_ptr<Account> books = LoadFresh(generated);
        if (!books) {
            state.SkipWithError("load failed");
            return;
        }
        for (const std::string& id : generated.periodIDs)
            benchmark::DoNotOptimize(books->MakeBalanceOfPeriod(id));
    }
}
BENCHMARK(BM_LoadAndBalanceAllPeriods)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BalanceAllPeriods(benchmark::State& state) {
    const Generated& generated = Generate();
    std::shared_ptr<Account> books = LoadFresh(generated);
    for (auto _ : state) {
        for (const std::string& id : generated.periodIDs)
            benchmark::DoNotOptimize(books->MakeBalanceOfPeriod(id));
    }
}
BENCHMARK(BM_BalanceAllPeriods)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a command once per iteration and times it.
double RunTimed(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Hledger(benchmark::State& state) {
    const Generated& generated = Generate();
    const fs::path csv = generated.journal.parent_path() / "hledger.csv";
    for (auto _ : state) {
        const double seconds =
            RunTimed("hledger -f '" + generated.journal.string() +
                     "' balance --monthly --flat -O csv > '" + csv.string() + "'");
        if (seconds < 0) {
            state.SkipWithError("hledger failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    // Every month's movement per post against the engine's.
    std::map<std::pair<int, std::string>, double> theirs, ours;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);  // header: account, then one column per month
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : cell);
        if (cells.empty() || cells[0] == "total") continue;
        for (std::size_t m = 1; m < cells.size(); ++m)
            theirs[{static_cast<int>(m), cells[0]}] = std::strtod(cells[m].c_str(), nullptr);
    }
    std::shared_ptr<Account> books = LoadFresh(generated);
    for (int m = 1; m <= 12; ++m) {
        const Balance balance = books->MakeBalanceOfPeriod(MonthID(m)).first;
        for (const BalancePost& post : balance.Posts)
            ours[{m, post.ID}] = post.End - post.Start;
    }
    int compared = 0, differing = 0;
    const auto compare = [&](const auto& key) {
        const double a = ours.contains(key) ? ours[key] : 0;
        const double b = theirs.contains(key) ? theirs[key] : 0;
        ++compared;
        if (std::fabs(a - b) >= 0.005) ++differing;
    };
    for (const auto& [key, value] : ours)
        compare(key);
    for (const auto& [key, value] : theirs) {
        if (!ours.contains(key)) compare(key);
    }
    state.counters["compared"] = compared;
    state.counters["differing"] = differing;
}
BENCHMARK(BM_Hledger)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Ledger(benchmark::State& state) {
    const Generated& generated = Generate();
    for (auto _ : state) {
        const double seconds =
            RunTimed("ledger -f '" + generated.journal.string() + "' balance > /dev/null");
        if (seconds < 0) {
            state.SkipWithError("ledger failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_Ledger)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace kestrel
