// A note book of 1,000 notes (100 pages of ten, each note with a title, two lines of text, a frame
// and an arrow) saved and loaded.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Path.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/viewer/core/NoteBook.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr int kPages = 100;
constexpr int kNotesAPage = 10;

// Texts and positions come from the page and note index alone, so each call builds the same book
// and runs can be compared.
std::unique_ptr<EditDocument> ThousandNotes(const std::string& viewedFile) {
    auto book = std::make_unique<EditDocument>(viewedFile);
    for (int p = 0; p < kPages; ++p) {
        auto page = std::make_shared<EditPage>();
        page->Number = p + 1;
        // Every third page from the first on is landscape: p = 0, 3 and so on to 99, which makes
        // 34 of the 100.
        page->Landscape = p % 3 == 0;
        page->Scale = 1.5f;
        for (int n = 0; n < kNotesAPage; ++n) {
            auto note = std::make_shared<EditNote>(EditDocument::NewNote());
            // Titles count on across pages, so no two are alike: p = 2 and n = 3 give "Note 23".
            note->Title = "Note " + std::to_string(p * kNotesAPage + n);
            note->Text = "Checked against the invoice of page " + std::to_string(p) +
                         ".\nThe amount differs by " + std::to_string(n) + " euro.";
            // Each frame is 80 by 30 and moves with n: n = 3 spans (30, 60) to (110, 90).
            note->Frame = {{10.0f * n, 20.0f * n}, {10.0f * n + 80, 20.0f * n + 30}};
            // The arrow ends at the frame's first corner, which is never (5, 5), so it isn't a
            // single point for any n.
            note->Arrow = {{5, 5}, {10.0f * n, 20.0f * n}};
            page->Notes.push_back(note);
        }
        book->Pages.push_back(page);
    }
    book->SaveStyle(std::make_shared<EditStyle>(DefaultEditStyle("note")));
    return book;
}

std::string BenchFolder() {
    const fs::path folder = fs::temp_directory_path() / "kestrel-notebook-bench";
    fs::create_directories(folder);
    return folder.string();
}

void BM_NoteBookSave1000Notes(benchmark::State& state) {
    // Built outside the timed loop, so only the saving is measured; each pass writes to the same
    // path.
    const auto book = ThousandNotes(data::JoinPath(BenchFolder(), "Scan.pdf"));
    ScriptedAsker asker;
    for (auto _ : state) {
        if (!SaveNoteBook(*book, asker)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_NoteBookSave1000Notes)->Unit(benchmark::kMillisecond);

void BM_NoteBookLoad1000Notes(benchmark::State& state) {
    const std::string viewed = data::JoinPath(BenchFolder(), "Scan.pdf");
    ScriptedAsker asker;
    // Writes its own file first, so it doesn't depend on the save benchmark having run.
    if (!SaveNoteBook(*ThousandNotes(viewed), asker)) state.SkipWithError("save failed");
    for (auto _ : state) {
        auto book = LoadNoteBook(viewed, asker);
        // A failed load still returns a book, so the page count is what tells it from a full one.
        if (book->Pages.size() != kPages) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(book);
    }
}
BENCHMARK(BM_NoteBookLoad1000Notes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel
