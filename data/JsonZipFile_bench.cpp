// Cost of saving and loading a large data file (about 50 MB of JSON), split into its parts so
// serialising can be set beside deflating: turning the record into text must cost less than
// compressing that text.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "data/JsonZipFile.h"
#include "data/Zip.h"

namespace {

struct Name {
    std::string ID, Title;
    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &Name::ID), data::Field("Title", &Name::Title)};
    }
};

struct Transfer {
    double Percent = 0;
    std::string DebitPostID, CreditPostID;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Percent", &Transfer::Percent),
                          data::Field("DebitPostID", &Transfer::DebitPostID),
                          data::Field("CreditPostID", &Transfer::CreditPostID)};
    }
};

// Mixes integers, fractions, short and long strings, a time and a nested list, so the timings
// don't hang on one kind of value. Embed takes no key of its own, unlike Field.
struct Booking {
    int Seq = 0;
    Name name;
    std::string ContactID;
    double Money = 0;
    std::string PeriodID;
    data::Time Date;
    std::string Document;
    data::List<Transfer> Transfers;
    std::string Comment;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Seq", &Booking::Seq),
                          data::Embed(&Booking::name),
                          data::Field("ContactID", &Booking::ContactID),
                          data::Field("Money", &Booking::Money),
                          data::Field("PeriodID", &Booking::PeriodID),
                          data::Field("Date", &Booking::Date),
                          data::Field("Document", &Booking::Document),
                          data::Field("Transfers", &Booking::Transfers),
                          data::Field("Comment", &Booking::Comment)};
    }
};

struct Books {
    data::List<Booking> Bookings;
    data::Map<std::string> FileComment;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Bookings", &Books::Bookings),
                          data::Field("FileComment", &Books::FileComment)};
    }
};

// Joins the parts without a separator: Text("Invoice ", 7, ".pdf") gives "Invoice 7.pdf".
std::string Text(std::string_view prefix, int number, std::string_view suffix = {}) {
    std::string text(prefix);
    text += std::to_string(number);
    text += suffix;
    return text;
}

// Built once, on the first call, and shared by the benchmarks. The values depend on i alone, so
// the record is the same in each run and timings of different runs can be compared.
const Books& LargeBooks() {
    static const Books books = [] {
        Books made;
        const data::Time start = data::Time::UnixFixed(1704067200, 0, 3600);
        for (int i = 0; i < 110000; ++i) {
            Booking booking;
            booking.Seq = i;
            booking.name.ID = Text("B", i);
            // Scatters the numbers, so that neighbouring titles differ in more than the last
            // digit: i = 13 gives 102947 and so "Invoice 2947". The largest product, 109999 * 7919
            // = 871082081, still fits an int. The angle brackets make the writer escape
            // characters.
            booking.name.Title = Text("Invoice ", i * 7919 % 100000, " <office & co>");
            booking.ContactID = Text("contact-", i % 500);
            // Amounts run from 0.01 to 1000.00 in steps of a cent; i = 3 gives 111 / 100.0 + 0.01
            // = 1.12.
            booking.Money = (i * 37 % 100000) / 100.0 + 0.01;
            booking.PeriodID = Text("2024 Q", i % 4 + 1);
            // Bookings lie ten minutes apart, so the last one falls about 764 days after the
            // start.
            booking.Date = start.Add(std::chrono::seconds(i * 600));
            booking.Document = Text("D:\\Books\\2024\\Invoices\\Invoice ", i, ".pdf");
            // Lists differ in length: a booking has one transfer, and each third one, from i = 0
            // on, has two.
            booking.Transfers.push_back({100, "6100", "4400"});
            if (i % 3 == 0) booking.Transfers.push_back({21, "4110", "4400"});
            // A fifth of the bookings carry a comment, with the euro sign as three UTF-8 bytes;
            // the others keep it empty.
            if (i % 5 == 0) booking.Comment = Text("Paid by transfer \xE2\x82\xAC ", i);
            made.Bookings.push_back(std::move(booking));
            if (i % 10 == 0) {
                made.FileComment[Text("file ", i)] = Text("note ", i);
            }
        }
        return made;
    }();
    return books;
}

const std::string& LargeJson() {
    // Made once from the shared record. Its length is the byte count behind the throughput
    // figures, also where an archive is read or written, so the benchmarks can be set beside each
    // other.
    static const std::string json = *data::ToJson(LargeBooks());
    return json;
}

std::string TemporaryTarget(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Serialising as saving does it: the text is handed on in chunks.
void Serialise(benchmark::State& state) {
    LargeJson();  // the record and its text are made before the clock runs
    for (auto _ : state) {
        // Adding up the chunk lengths checks that the chunked output is as long as the text made
        // in one piece.
        std::size_t size = 0;
        auto status = data::WriteJson(LargeBooks(), [&](std::string_view chunk) {
            size += chunk.size();
            benchmark::DoNotOptimize(chunk.data());
        });
        if (!status || size != LargeJson().size()) state.SkipWithError("serialising failed");
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
    state.counters["MB"] = LargeJson().size() / 1e6;
}
BENCHMARK(Serialise)->Unit(benchmark::kMillisecond);

// Serialising into one text in memory, as the plain form does.
void SerialiseWhole(benchmark::State& state) {
    // Builds the cached record and text first, so that their cost stays out of the timed loop.
    LargeJson();
    for (auto _ : state) {
        auto json = data::ToJson(LargeBooks());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
}
BENCHMARK(SerialiseWhole)->Unit(benchmark::kMillisecond);

void Deflate(benchmark::State& state) {
    LargeJson();
    for (auto _ : state) {
        // Finish consumes the deflater, so each pass needs a new one.
        data::ZipDeflater deflater("Accounting.json");
        const std::string_view text = LargeJson();
        // Feeds the text in pieces of the writer's chunk size rather than in one call, closer to
        // how a save feeds the deflater. substr shortens the last piece to what is left.
        for (std::size_t at = 0; at < text.size(); at += data::JsonWriter::kChunkSize) {
            deflater.Write(text.substr(at, data::JsonWriter::kChunkSize));
        }
        auto archive = std::move(deflater).Finish();
        benchmark::DoNotOptimize(archive);
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
}
BENCHMARK(Deflate)->Unit(benchmark::kMillisecond);

void Parse(benchmark::State& state) {
    LargeJson();
    for (auto _ : state) {
        // A new record for each pass, so that parsing fills empty containers instead of ones left
        // by the pass before.
        Books books;
        auto status = data::FromJson(LargeJson(), books);
        if (!status) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(books);
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
}
BENCHMARK(Parse)->Unit(benchmark::kMillisecond);

void Inflate(benchmark::State& state) {
    // The archive is made before the loop, so only opening and inflating are timed.
    const std::string archive = *data::ZipSingleEntry("Accounting.json", LargeJson());
    for (auto _ : state) {
        auto reader = data::ZipReader::Open(archive);
        auto content = reader->Read(reader->Entries()[0]);
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
    // Text size over archive size, zip headers included: 10 would mean that the archive takes a
    // tenth of the text.
    state.counters["ratio"] = double(LargeJson().size()) / archive.size();
}
BENCHMARK(Inflate)->Unit(benchmark::kMillisecond);

void SaveCompressed(benchmark::State& state) {
    const std::string target = TemporaryTarget("kestrel-bench.Bookings.kst");
    for (auto _ : state) {
        // Times the whole path: serialising, deflating and replacing the file. From the second
        // pass on, the target exists already.
        if (!data::SaveJSON(target, LargeBooks(), true)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
    std::remove(target.c_str());
}
BENCHMARK(SaveCompressed)->Unit(benchmark::kMillisecond);

void LoadCompressed(benchmark::State& state) {
    const std::string target = TemporaryTarget("kestrel-bench-load.Bookings.kst");
    // Written once, outside the timing. If this fails, the loop below isn't entered.
    if (!data::SaveJSON(target, LargeBooks(), true)) state.SkipWithError("save failed");
    for (auto _ : state) {
        Books books;
        if (!data::LoadJSON(target, books, true)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(books);
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
    std::remove(target.c_str());
}
BENCHMARK(LoadCompressed)->Unit(benchmark::kMillisecond);

void SavePlain(benchmark::State& state) {
    const std::string target = TemporaryTarget("kestrel-bench.JSON");
    for (auto _ : state) {
        // The plain path builds the whole text in memory before it writes, so this compares with
        // SerialiseWhole plus the file access.
        if (!data::SaveJSON(target, LargeBooks(), false)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * LargeJson().size());
    std::remove(target.c_str());
}
BENCHMARK(SavePlain)->Unit(benchmark::kMillisecond);

}  // namespace
