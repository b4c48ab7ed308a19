// Cost of the settings file at the end and start of a run, for a record of real size (500 mail
// contacts, 1,000 play positions, 2,000 file labels, 500 tools), set beside deflating the same
// text: saving and loading must each stay far below what a user notices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "data/Json.h"
#include "data/Zip.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace {

using kestrel::JsonNode;

// Measures saving and loading a settings file against compressing the same JSON text in memory.
// Fill builds one large record from generated entries like this contact, and Record and Text keep
// it and its JSON for all three benchmarks. Saving and loading go through a file in a temporary
// folder that each creates, names to the settings code before its first Save, and removes at the
// end. All three report throughput over the JSON size, which makes their rates comparable.
JsonNode Contact(int i) {
    const std::string n = std::to_string(i);
    return JsonNode::Object({{"ID", JsonNode::String("contact" + n)},
                             {"Name", JsonNode::String("Contact Number " + n)},
                             {"Email", JsonNode::String("contact" + n + "@example.be")},
                             {"Phone", JsonNode::String("+32 9 123 45 " + n)},
                             {"Junk", JsonNode::Bool(i % 17 == 0)},
                             {"Label", JsonNode::String(i % 3 ? "" : "friends")},
                             {"Count", JsonNode::Number(std::to_string(i * 7))}});
}

void Fill(kestrel::KestrelSettings& settings) {
    settings.Init();
    JsonNode contacts = JsonNode::Array();
    for (int i = 0; i < 500; ++i)
        contacts.Items().push_back(Contact(i));
    settings.Mail.Contacts = std::move(contacts);
    // The factor spreads the keys out while keeping them distinct: "k0", "k7919", "k15838" and so
    // on, with values from 100 to 1099.
    for (int i = 0; i < 1000; ++i)
        settings.Play.Resume["k" + std::to_string(i * 7919)] = 100 + i;
    // Starting at 10000 keeps every number at five digits, so all paths are equally long. Even
    // entries get "archive", odd ones "red", 1,000 of each.
    for (int i = 0; i < 2000; ++i) {
        settings.FileLabel["C:\\Users\\someone\\Documents\\Photos\\2029\\IMG_" +
                           std::to_string(10000 + i) + ".jpg"] = i % 2 ? "red" : "archive";
    }
    // emplace creates the child list and returns a reference to it; 50 groups of 10 tools make the
    // 500. Each group is filled before it is moved into the list, since its tools reference is not
    // usable for that afterwards.
    auto& groups = settings.Help.Children.emplace();
    for (int folder = 0; folder < 50; ++folder) {
        kestrel::Tool group{"Group " + std::to_string(folder), "", "tools of one kind", {}};
        auto& tools = group.Children.emplace();
        for (int i = 0; i < 10; ++i) {
            tools.push_back(kestrel::Tool{"Tool " + std::to_string(i),
                                          "C:\\Program Files\\Tool" + std::to_string(i) + ".exe",
                                          "a tool with a comment of some length to make it real",
                                          {}});
        }
        groups.push_back(std::move(group));
    }
}

// Built on the first call and never deleted, so the returned reference stays valid until the
// process ends.
kestrel::KestrelSettings& Record() {
    static kestrel::KestrelSettings* settings = [] {
        auto* made = new kestrel::KestrelSettings;
        Fill(*made);
        return made;
    }();
    return *settings;
}

// The cast picks the SettingsFields base, so only the fields described there are written. The text
// is made once and would not follow a later change to the record.
const std::string& Text() {
    static const std::string text =
        *data::ToJson(static_cast<const kestrel::SettingsFields&>(Record()));
    return text;
}

// The file has a folder of its own because the benchmarks delete the parent folder with everything
// in it.
std::string Target() {
    return (std::filesystem::temp_directory_path() / "kestrel-bench-settings" /
            "Kestrel_Settings.zip")
        .string();
}

void SaveSettings(benchmark::State& state) {
    std::filesystem::create_directories(std::filesystem::path(Target()).parent_path());
    kestrel::SetSettingsFileName(Target());
    for (auto _ : state) {
        if (!Record().Save()) state.SkipWithError("save failed");
    }
    // Counts JSON bytes rather than the size of the zip file written.
    state.SetBytesProcessed(state.iterations() * Text().size());
    state.counters["json_kB"] = double(Text().size()) / 1000;
    std::filesystem::remove_all(std::filesystem::path(Target()).parent_path());
}
BENCHMARK(SaveSettings)->Unit(benchmark::kMillisecond);

void LoadSettings(benchmark::State& state) {
    std::filesystem::create_directories(std::filesystem::path(Target()).parent_path());
    kestrel::SetSettingsFileName(Target());
    // Saving once before the loop gives Load a file to read and keeps building the record out of
    // the measured time.
    if (!Record().Save()) state.SkipWithError("save failed");
    kestrel::ScriptedAsker asker;
    for (auto _ : state) {
        // A new record each time keeps one pass from finding the values of the last; its
        // construction and Init are therefore part of the measured time.
        kestrel::KestrelSettings settings;
        settings.Init();
        settings.Load(asker);
        benchmark::DoNotOptimize(settings.Mail.Contacts);
    }
    state.SetBytesProcessed(state.iterations() * Text().size());
    std::filesystem::remove_all(std::filesystem::path(Target()).parent_path());
}
BENCHMARK(LoadSettings)->Unit(benchmark::kMillisecond);

// The yardstick for the other two: it compresses the text without touching a file or converting
// the record in each pass.
void DeflateSettingsText(benchmark::State& state) {
    for (auto _ : state) {
        auto archive = data::ZipSingleEntry("Kestrel_Settings.json", Text());
        benchmark::DoNotOptimize(archive);
    }
    state.SetBytesProcessed(state.iterations() * Text().size());
}
BENCHMARK(DeflateSettingsText)->Unit(benchmark::kMillisecond);

}  // namespace
