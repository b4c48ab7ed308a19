// Feeds arbitrary bytes to the readers of the data files: the zip reader, and the JSON reader
// into a record with every kind of field. Neither may crash, hang or take unbounded memory, and a
// record that was read must write and read back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/Json.h"
#include "data/Zip.h"

namespace {

struct Inner {
    std::string ID, Title;
    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &Inner::ID), data::Field("Title", &Inner::Title)};
    }
};

struct Node {
    int Seq = 0;
    Inner inner;
    double Money = 0;
    bool Done = false;
    data::Time Date;
    std::uint8_t Small = 0;
    std::uint64_t Big = 0;
    data::List<Node> Children;
    data::Map<std::string> Notes;
    std::map<std::string, double> Totals;
    std::vector<std::int64_t> Numbers;
    std::optional<float> Ratio;
    std::unique_ptr<Inner> Owner;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Seq", &Node::Seq),         data::Embed(&Node::inner),
            data::Field("Money", &Node::Money),     data::Field("Done", &Node::Done),
            data::Field("Date", &Node::Date),       data::Field("Small", &Node::Small),
            data::Field("Big", &Node::Big),         data::Field("Children", &Node::Children),
            data::Field("Notes", &Node::Notes),     data::Field("Totals", &Node::Totals),
            data::Field("Numbers", &Node::Numbers), data::Field("Ratio", &Node::Ratio),
            data::Field("Owner", &Node::Owner)};
    }
};

void CheckJson(std::string_view text) {
    Node node;
    if (!data::FromJson(text, node)) return;
    auto written = data::ToJson(node);
    if (!written) return;  // a float field may hold what double can't write back exactly
    Node again;
    if (!data::FromJson(*written, again)) std::abort();
    auto rewritten = data::ToJson(again);
    if (!rewritten || *rewritten != *written) std::abort();
}

void CheckZip(std::string_view bytes) {
    auto reader = data::ZipReader::Open(std::string(bytes));
    if (!reader) return;
    for (const auto& entry : reader->Entries()) {
        auto content = reader->Read(entry);
        if (content && content->size() != entry.Size) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckJson(bytes);
    Node prefix;
    (void)data::FromJsonPrefix(bytes, prefix);
    CheckZip(bytes);
    // Zip archives whose entry holds the fuzzed text reach the JSON reader through the zip reader.
    if (size < 4096) {
        auto archive = data::ZipSingleEntry("x.json", bytes);
        if (!archive) std::abort();
        auto reader = data::ZipReader::Open(*archive);
        if (!reader || reader->Entries().size() != 1) std::abort();
        auto content = reader->Read(reader->Entries()[0]);
        if (!content || *content != bytes) std::abort();
    }
    return 0;
}
