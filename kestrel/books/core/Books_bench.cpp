// Loading books of 50,000 bookings and balancing their 17 periods, beside hledger and ledger on
// the same bookings written as a journal. The books folder and the journal come from one seed;
// the hledger run also checks that every month's movement per post agrees to the cent. Then what
// the bookings pane and the balance do over those books: a month shown and a year sorted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "data/JsonZipFile.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/YearOfBookings_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using year_of_bookings::MonthID;

std::string Amount(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

struct Generated {
    fs::path folder;
    fs::path journal;
    std::vector<std::string> periodIDs;
};

// Writes the books folder and the same bookings as a journal, once.
const Generated& Generate() {
    static const Generated generated = [] {
        Generated out;
        out.folder = fs::temp_directory_path() / "kestrel-books-bench" / "Shop";
        fs::remove_all(out.folder.parent_path());
        fs::create_directories(out.folder);
        out.journal = out.folder.parent_path() / "books.journal";
        const std::shared_ptr<Account> books =
            year_of_bookings::MakeYearOfBookings(out.folder.string(), out.periodIDs);

        std::ofstream journal(out.journal, std::ios::binary);
        for (const auto& booking : books->Bookings) {
            journal << data::DateYYMMDD(booking->Date) << " b" << booking->Seq << "\n";
            if (const BookingType* type = books->BookingTypeByID(booking->ID)) {
                for (const Transfer& transfer : type->Transfers) {
                    if (transfer.Percent == 0) continue;
                    const double amount = (transfer.Percent / 100) * booking->Money;
                    journal << "    " << transfer.DebitPostID << "  " << Amount(amount) << "\n"
                            << "    " << transfer.CreditPostID << "  " << Amount(-amount) << "\n";
                }
            } else {
                journal << "    (" << booking->ID << ")  " << Amount(booking->Money) << "\n";
            }
            journal << "\n";
        }
        if (auto status = data::SaveJSON((out.folder / kBooksFileName).string(), *books, true);
            !status) {
            std::fprintf(stderr, "bench: %s\n", status.error().Text().c_str());
            std::abort();
        }
        return out;
    }();
    return generated;
}

// The benchmarks' own books registry, whose books ask nobody anything.
struct BenchBooks {
    ScriptedAsker asker;
    BooksRegistry registry{asker};
};

std::shared_ptr<Account> LoadFresh(BooksRegistry& registry, const Generated& generated) {
    registry.Clear();
    return LoadAccountDatabase(registry, BooksFolderByName(generated.folder.string(), false));
}

void BM_LoadAndBalanceAllPeriods(benchmark::State& state) {
    const Generated& generated = Generate();
    BenchBooks bench;
    for (auto _ : state) {
        std::shared_ptr<Account> books = LoadFresh(bench.registry, generated);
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
    BenchBooks bench;
    std::shared_ptr<Account> books = LoadFresh(bench.registry, generated);
    for (auto _ : state) {
        for (const std::string& id : generated.periodIDs)
            benchmark::DoNotOptimize(books->MakeBalanceOfPeriod(id));
    }
}
BENCHMARK(BM_BalanceAllPeriods)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the bookings pane and the balance do when the current folder moves into a month: the
// month's bookings listed (about 4,200 of the 50,000) in the sort in force, its balance made and
// shown, and the cells of a first screenful of both tables read as the views paint them. The
// months alternate, so every iteration lists anew. Beside it the month's balance alone.
struct PaneOverBooks {
    explicit PaneOverBooks(const Generated& generated)
        : books(LoadFresh(bench.registry, generated)) {
        ReloadAccount(bench.registry, books);
        shown = editor.SubscribeBalance([this](const Balance& balance) {
            balances.Show(balance, editor.ShownBalanceID(), books);
        });
    }
    ~PaneOverBooks() { ReloadAccount(bench.registry, nullptr); }
    // The cells a first screenful of the bookings and the whole balance show.
    std::size_t PaintedText() const {
        std::size_t bytes = 0;
        for (int row = 0; row < std::min(model.RowCount(), 40); ++row)
            for (int column = 0; column < kBookingColumns; ++column)
                bytes += editor.Text(row, column).size();
        for (int row = 0; row < balances.RowCount(); ++row)
            for (int column = 0; column < 7; ++column)
                bytes += balances.Text(row, column).size();
        return bytes;
    }

    BenchBooks bench;
    std::shared_ptr<Account> books;
    BookingTableModel model{bench.registry};
    BookingsEditor editor{model, nullptr};
    BalanceTableModel balances;
    data::Subscription shown;
};

void BM_FolderIntoMonthListedAndBalanced(benchmark::State& state) {
    PaneOverBooks pane(Generate());
    int month = 4;
    std::int64_t listed = 0;
    for (auto _ : state) {
        month = month == 4 ? 5 : 4;
        pane.model.SetPeriod(MonthID(month));
        benchmark::DoNotOptimize(pane.PaintedText());
        listed += pane.model.RowCount();
    }
    state.counters["bookings"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FolderIntoMonthListedAndBalanced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthBalanceAlone(benchmark::State& state) {
    const Generated& generated = Generate();
    BenchBooks bench;
    std::shared_ptr<Account> books = LoadFresh(bench.registry, generated);
    int month = 4;
    for (auto _ : state) {
        month = month == 4 ? 5 : 4;
        benchmark::DoNotOptimize(books->MakeBalanceOfPeriod(MonthID(month)));
    }
}
BENCHMARK(BM_MonthBalanceAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A header click on the year's 50,000 bookings: the rows sorted by the column, the order
// alternating so each iteration reorders them. Beside it a bare stable sort of the same rows by
// the booking's amount, a plain number compare.
void BM_YearSortedByHeader(benchmark::State& state) {
    PaneOverBooks pane(Generate());
    pane.model.SetPeriod("2024");
    const auto column = static_cast<BookingColumn>(state.range(0));
    data::SortOrder order = data::SortAscending;
    for (auto _ : state) {
        order = order == data::SortAscending ? data::SortDescending : data::SortAscending;
        pane.model.Sort(column, order);
        benchmark::DoNotOptimize(pane.PaintedText());
    }
    state.counters["bookings"] = static_cast<double>(pane.model.RowCount());
}
BENCHMARK(BM_YearSortedByHeader)
    ->Arg(static_cast<int>(BookingColumn::Type))
    ->Arg(static_cast<int>(BookingColumn::Contact))
    ->Arg(static_cast<int>(BookingColumn::Money))
    ->Arg(static_cast<int>(BookingColumn::Date))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_YearBareSortByAmount(benchmark::State& state) {
    const Generated& generated = Generate();
    BenchBooks bench;
    std::shared_ptr<Account> books = LoadFresh(bench.registry, generated);
    std::vector<const Booking*> rows;
    for (const auto& booking : books->Bookings)
        rows.push_back(booking.get());
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        std::stable_sort(rows.begin(), rows.end(), [ascending](const Booking* a, const Booking* b) {
            return ascending ? a->Money < b->Money : b->Money < a->Money;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_YearBareSortByAmount)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    BenchBooks bench;
    std::shared_ptr<Account> books = LoadFresh(bench.registry, generated);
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
