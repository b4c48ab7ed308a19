// Rendering speed on a large document of everyday markdown, and on generated hostile inputs at
// 100 KB, 1 MB and 10 MB, which must take time linear in their size.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "data/MarkDown.h"
#include "data/MarkDownHostile.h"

namespace {

// A document of about `bytes` bytes: headings, paragraphs with inline markup and links, lists,
// tables and code, as help pages and notes hold them.
std::string Document(std::size_t bytes) {
    const std::string section =
        "# Chapter title\n"
        "\n"
        "Some *emphasis*, some **strong text**, a `code span` and a "
        "[link](https://example.com/a).\n"
        "A second line of the paragraph with plain words, numbers 1234 & symbols < > \"quotes\".\n"
        "Mail <someone@example.com> or visit http://www.example.org/path?x=1 for more.\n"
        "\n"
        "- first item with _emphasis_\n"
        "- second item\n"
        "  - nested item with ~~strike~~\n"
        "- third item\n"
        "\n"
        "1. numbered one\n"
        "2. numbered two\n"
        "\n"
        "| Name | Amount |\n"
        "|:-----|-------:|\n"
        "| Rent | 1200 |\n"
        "| Food | 450 |\n"
        "\n"
        "    indented code line\n"
        "\n"
        "```\n"
        "fenced <code> block\n"
        "```\n"
        "\n"
        "Subheading\n"
        "----------\n"
        "\n"
        "Plain paragraph text that goes on for a while, as prose does, without any markup in it.\n"
        "\n";
    std::string doc;
    doc.reserve(bytes + section.size());
    while (doc.size() < bytes)
        doc += section;
    return doc;
}

void BM_MarkDownToHTML(benchmark::State& state) {
    const std::string doc = Document(static_cast<std::size_t>(state.range(0)));
    // Leave the document for side-by-side runs of other renderers when asked to.
    if (const char* path = std::getenv("KESTREL_MD_BENCH_FILE")) {
        std::ofstream(path, std::ios::binary) << doc;
    }
    for (auto _ : state) {
        data::MarkDown md;
        benchmark::DoNotOptimize(md.ToHTML(doc));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(doc.size()));
}
BENCHMARK(BM_MarkDownToHTML)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_MarkDownInline(benchmark::State& state) {
    const std::string line =
        "Some *emphasis*, some **strong text**, a `code span` and a [link](https://example.com/a).";
    for (auto _ : state)
        benchmark::DoNotOptimize(data::MarkDownInline(line));
}
BENCHMARK(BM_MarkDownInline);

void BM_MarkDownHostile(benchmark::State& state) {
    const auto& family = data::mdhostile::kFamilies[state.range(0)];
    const std::string text = family.make(static_cast<std::size_t>(state.range(1)));
    state.SetLabel(family.name);
    for (auto _ : state) {
        data::MarkDown md;
        benchmark::DoNotOptimize(md.ToHTML(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MarkDownHostile)
    ->ArgsProduct({benchmark::CreateDenseRange(
                       0, static_cast<std::int64_t>(std::size(data::mdhostile::kFamilies)) - 1, 1),
                   {100 << 10, 1 << 20, 10 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
