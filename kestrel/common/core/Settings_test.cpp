/*
 * Checks how the settings record is loaded, repaired, saved and backed up, and how it keeps
 * document types, play positions, note styles and mail accounts. A fixture test writes a settings
 * file or leaves it absent, calls Loaded() to read it into a new record, then looks at the fields
 * or saves and reads the archive back. The file name, the clock and the document-type registry
 * live outside the record, so SetUp must point them at the test's own folder and time before
 * Loaded() runs. The clock stands still between calls of SetNow, which makes stamps and copy names
 * exact. The tests without the fixture need no settings file.
 */
#include "kestrel/common/core/Settings.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/Assert.h"
#include "data/FileSystem.h"
#include "data/Json.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Zip.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Goes through u8string because path::string() on Windows converts to the system code page and
// could lose characters. The char8_t units are copied one by one into plain chars, so the bytes
// stay UTF-8.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The date is fixed, so hour and minute alone tell stamps apart: At(12, 5) appears in a settings
// file as 20300601120500.
data::Time At(int hour, int minute) {
    return data::Time::Date(2030, 6, 1, hour, minute, 0);
}

// A fresh settings folder, a clock at 2030-06-01 12:00:00 local and a scripted asker for each
// test.
class SettingsTest : public ::testing::Test {
  protected:
    // Leaves the folder without a settings file, so a test that writes none goes through a first
    // start. The file name and the clock have to be set before the first load or save, as both are
    // read from outside the record.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the fixture's address together name the folder, which keeps tests
        // apart. A folder of that name left by an aborted run is emptied next, or its files would
        // be taken for settings or dated copies.
        folder_ =
            fs::temp_directory_path() / (std::string("kestrel-settings-") + info->name() + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        SetSettingsFileName(PathOf(std::string(kSettingsFileName)));
        SetNow(12, 0);
    }
    void TearDown() override {
        // The file name is held outside the fixture, so it is reset before the folder it points
        // into goes.
        SetSettingsFileName("");
        fs::remove_all(folder_);
    }

    void SetNow(int hour, int minute) {
        // The lambda holds a copy of the time and returns the same value at each call. Time
        // therefore moves only when a test calls SetNow again.
        data::SetClock([t = At(hour, minute)] { return t; });
    }
    std::string PathOf(const std::string& name) const {
        // Building the path from a u8string makes it read the name as UTF-8 on every platform, the
        // reverse of what Utf8 does.
        return Utf8(folder_ / fs::path(std::u8string(name.begin(), name.end())));
    }
    std::string FileName() const { return SettingsFileName(); }
    // A file that cannot be read is recorded as a failure and gives an empty string, so the test
    // goes on to its later checks.
    std::string Bytes(const std::string& path) const {
        auto bytes = data::ReadWholeFile(path, data::kMaxDataFileSize);
        EXPECT_TRUE(bytes) << path;
        return bytes ? *bytes : std::string();
    }
    // The settings file written from JSON text, as a zip archive.
    void WriteSettingsFile(std::string_view json) {
        // ASSERT_TRUE returns from this helper only, not from the test that called it. The test is
        // marked as failed but continues with whatever file is there.
        JsonNode node;
        ASSERT_TRUE(data::FromJson(json, node));
        ASSERT_TRUE(data::SaveJSON(FileName(), node, true));
    }
    JsonNode ReadSettingsFile(const std::string& path) {
        JsonNode node;
        EXPECT_TRUE(data::LoadJSON(path, node, true)) << path;
        return node;
    }
    // A record loaded from the folder's file, the notes it showed kept in asker_.
    std::unique_ptr<KestrelSettings> Loaded() {
        // Each call makes a new record, while asker_ stays the same for the whole test: notes from
        // several loads add up in it.
        auto settings = NewKestrelSettings();
        settings->Load(*asker_);
        return settings;
    }
    std::vector<std::string> DatedCopies() const {
        std::vector<std::string> names;
        // Directory iteration has no set order, hence the sort. The stamp is digits of fixed width
        // from year to second, so the order by name is also the order by time, oldest first.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = Utf8(entry.path().filename());
            if (name.starts_with("Kestrel_Settings#")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    // As a member it is constructed before SetUp sets the clock and destroyed after TearDown, so
    // it spans each clock change a test makes.
    data::ScopedClock restoreClock_{{}};
};

// The document-type registry kept the list of a record that had gone, and the next folder
// listing appended a type into freed memory.
TEST_F(SettingsTest, TheDocumentTypeRegistryLetsGoOfARecordThatGoes) {
    {
        // Loading ties the registry to this record's DocumentTypes, and the end of the block
        // destroys the record. The AddScanned after it must find a registry that no longer refers
        // to that list.
        auto gone = Loaded();
        EXPECT_EQ(FileTypes().Count(), 36u);
    }
    FileTypes().AddScanned("after-the-record");
    EXPECT_TRUE(FileTypes().Has("after-the-record"));

    // The new record brings its own list, so the type added while no record was alive is gone.
    // From here AddScanned appends to the record itself, which the check of the last DocumentTypes
    // entry shows.
    auto settings = Loaded();
    EXPECT_FALSE(FileTypes().Has("after-the-record"));
    FileTypes().AddScanned("scanned");
    ASSERT_FALSE(settings->DocumentTypes.empty());
    EXPECT_EQ(settings->DocumentTypes[settings->DocumentTypes.size() - 1].ID, "scanned");
    settings->Load(*asker_);  // read again: the registry holds the record's list once more
    EXPECT_TRUE(FileTypes().Has("scanned"));
}

// At exit the program's settings let go of the registry that indexes their document types, even
// when the registry was first used after the settings were made. A use of the destroyed registry
// ends the run with a sanitizer's report or a crash, not with the exit code.
TEST(SettingsAtExit, TheRegistryOutlivesTheProgramsSettings) {
    // The threadsafe style runs the test program anew for the child process instead of only
    // forking, so the child starts without the state that earlier tests left in static objects.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. Ending it with std::exit matters, because that runs
    // the destructors of static objects, and the order of those is what is tested here.
    EXPECT_EXIT(
        {
            KestrelSettings& settings = kestrelSettings();
            DocumentType type;
            type.ID = "pdf";
            settings.DocumentTypes.push_back(type);
            FileTypes().SetSettingsList(&settings.DocumentTypes);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The parts other screens show are told to whoever follows them, each as it is told, and no
// longer once the subscription is gone.
TEST(SettingsParts, AToldPartReachesItsFollowersWhileTheyFollow) {
    const std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    // Declared outside the block because the follower holds a reference to it, so it has to
    // outlive the subscription.
    std::vector<SettingsPart> heard;
    {
        const data::Subscription followed = settings->PartChanged().Subscribe(
            [&heard](SettingsPart part) { heard.push_back(part); });
        settings->TellChanged(SettingsPart::PlayListButtons);
        settings->TellChanged(SettingsPart::MediaPlayer);
    }
    // The subscription ended with the block, so this second MediaPlayer must not be heard: two
    // parts are expected from three calls.
    settings->TellChanged(SettingsPart::MediaPlayer);
    EXPECT_EQ(heard, (std::vector<SettingsPart>{SettingsPart::PlayListButtons,
                                                SettingsPart::MediaPlayer}));
}

// With no file in the folder, loading shows no note and fills in the defaults. The saved archive
// is then read back to pin the file format: one entry, the order of the keys and the way empty
// values are written.
TEST_F(SettingsTest, FirstStartSavesTheDefaults) {
    auto settings = Loaded();
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_EQ(FileTypes().Count(), 36u);
    ASSERT_TRUE(settings->Save());

    auto archive = data::ZipReader::Open(Bytes(FileName()));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Entries().size(), 1u);
    EXPECT_EQ(archive->Entries()[0].Name, "Kestrel_Settings.json");

    const JsonNode file = ReadSettingsFile(FileName());
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.MemberList())
        keys.push_back(key);
    // The comparison covers order as well as names, so moving a field in the record's list of
    // members fails here just as adding or removing one does.
    const std::vector<std::string> expectedKeys = {"Saved",
                                                   "User",
                                                   "DocumentTypes",
                                                   "PostSystems",
                                                   "Period",
                                                   "Favorite",
                                                   "ShowBalanceTotals",
                                                   "GrayBalanceTotals",
                                                   "ViewSettings",
                                                   "ViewSelectedFiles",
                                                   "ViewFileInEditor",
                                                   "ViewFileInExplorer",
                                                   "ViewNav",
                                                   "ViewDeleted",
                                                   "Font",
                                                   "Programs",
                                                   "Labels",
                                                   "EditStyles",
                                                   "Help",
                                                   "HistoryViewMethod",
                                                   "Visual",
                                                   "Files",
                                                   "Editor",
                                                   "Speech",
                                                   "Sound",
                                                   "Mail",
                                                   "Weather",
                                                   "Manage",
                                                   "Units",
                                                   "LastUsed",
                                                   "MediaPlayer",
                                                   "Play",
                                                   "Calculations",
                                                   "CustomColors",
                                                   "FileLabel",
                                                   "RTE",
                                                   "LastSoftwareUpdateCheck",
                                                   "Software"};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(keys.size(), 38u);

    EXPECT_EQ(file.Find("Saved")->AsString(), "20300601120000");
    const auto& types = file.Find("DocumentTypes")->Items();
    ASSERT_EQ(types.size(), 36u);
    EXPECT_EQ(types[0].Find("ID")->AsString(), "bookings.kst");
    EXPECT_EQ(types[0].Find("Title")->AsString(), "Kestrel Bookings");
    // A false flag has to be written as a real boolean. Checking the kind first tells it apart
    // from a null or a missing value.
    EXPECT_EQ(types[0].Find("ViewIntern")->GetKind(), JsonNode::Kind::Bool);
    EXPECT_FALSE(types[0].Find("ViewIntern")->AsBool());
    EXPECT_EQ(types[35].Find("ID")->AsString(), "m4b");

    const auto& programs = file.Find("Programs")->Items();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].Find("ID")->AsString(), "Calculator");
    EXPECT_EQ(programs[0].Find("Title")->AsString(), "calc.exe");
    EXPECT_EQ(programs[1].Find("ID")->AsString(), "Calendar");
    EXPECT_EQ(programs[1].Find("Title")->AsString(), "calendar.exe");

    const JsonNode* lastUsed = file.Find("LastUsed");
    // The recent lists are filled up to twenty entries with empty strings even when nothing was
    // used yet, so readers can count on a fixed length.
    for (const char* list : {"Files", "Dirs"}) {
        const auto& entries = lastUsed->Find(list)->Items();
        EXPECT_EQ(entries.size(), 20u) << list;
        for (const JsonNode& entry : entries)
            EXPECT_EQ(entry, JsonNode::String("")) << list;
    }
    // An empty PostSystems is written as null under its key and is not left out. The time that was
    // never set is written as the first day of year 1.
    EXPECT_TRUE(file.Find("PostSystems")->IsNull());
    EXPECT_EQ(file.Find("LastSoftwareUpdateCheck")->AsString(), "0001-01-01T00:00:00Z");
    EXPECT_EQ(file.Find("Play")->Find("ListButtons")->Items().size(), 17u);
    const JsonNode* openLinks = file.Find("Mail")->Find("OpenLinks");
    ASSERT_NE(openLinks, nullptr);
    EXPECT_EQ(*openLinks, JsonNode::Bool(false));
    // Eleven years, from ten before the clock's year 2030 up to 2030 itself.
    EXPECT_EQ(file.Find("Period")->Find("Years")->AsString(),
              "2020 2021 2022 2023 2024 2025 2026 2027 2028 2029 2030");
    EXPECT_EQ(file.Find("CustomColors")->Items().size(), 16u);
    // Compared as text, so a size written as 10.0 would fail although the number is equal.
    EXPECT_EQ(file.Find("Font")->Find("PointSize")->AsNumberText(), "10");
}

// Each save first keeps the file already there under the stamp that file holds. The copy made at
// 12:05 is therefore named 12:00 and has the exact bytes of the first save.
TEST_F(SettingsTest, SaveKeepsTheTenNewestDatedCopies) {
    auto settings = Loaded();
    ASSERT_TRUE(settings->Save());
    const std::string first = Bytes(FileName());

    SetNow(12, 5);
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(DatedCopies(), std::vector<std::string>{"Kestrel_Settings#20300601120000.zip"});
    EXPECT_EQ(Bytes(PathOf("Kestrel_Settings#20300601120000.zip")), first);
    EXPECT_EQ(ReadSettingsFile(FileName()).Find("Saved")->AsString(), "20300601120500");

    // Minutes 10 to 55 give ten saves after those at 12:00 and 12:05. Twelve saves leave eleven
    // older files, stamped 12:00 to 12:50. Only ten copies are kept, so 12:00 is dropped and 12:05
    // is the oldest left.
    for (int minute = 10; minute < 60; minute += 5) {  // twelve saves in all
        SetNow(12, minute);
        ASSERT_TRUE(settings->Save());
    }
    const std::vector<std::string> copies = DatedCopies();
    ASSERT_EQ(copies.size(), 10u);
    EXPECT_EQ(copies.front(), "Kestrel_Settings#20300601120500.zip");
    EXPECT_EQ(copies.back(), "Kestrel_Settings#20300601125000.zip");
}

// Puts a writer in place that always fails. The error has to reach both the caller and the log,
// while the file and the record's stamp stay as the last good save left them.
TEST_F(SettingsTest, FailedWriteIsReturnedAndLoggedAndKeepsThePreviousFile) {
    auto settings = Loaded();
    ASSERT_TRUE(settings->Save());
    const std::string before = Bytes(FileName());

    SetNow(12, 5);
    data::LogCapture log;
    const SettingsWriter previous =
        SetSettingsWriter([](std::string_view, const SettingsFields&) -> data::Status {
            return data::Fail(data::Error("disk full"));
        });
    const data::Status saved = settings->Save();
    // The writer is put back before the first ASSERT, since a failing ASSERT leaves the test at
    // once and later tests would then save through the failing writer.
    SetSettingsWriter(previous);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().Message(), "disk full");
    EXPECT_TRUE(log.Contains("Settings.Save ERROR disk full"));
    EXPECT_EQ(Bytes(FileName()), before);
    // If the stamp moved on to 12:05 here, the next save would name the copy of the 12:00 file
    // after a save that never reached the disk.
    EXPECT_EQ(settings->Saved, "20300601120000");  // the stamp the file on disk holds
}

// Members absent from the file keep their defaults, section by section. Speech.Assist is taken
// from the file, Sound is untouched, and the unknown member Unheard causes no note.
TEST_F(SettingsTest, FileWithoutSoundKeepsTheSoundDefaults) {
    WriteSettingsFile(
        R"({"Saved": "20300101000000", "Unheard": [1, 2], "Speech": {"Assist": false}})");
    auto settings = Loaded();
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_FALSE(settings->Speech.Assist);
    EXPECT_EQ(settings->Sound.Dir, "C:\\windows\\media");
    EXPECT_EQ(settings->Sound.Query, "note");
    EXPECT_EQ(settings->Sound.Announcement, "blib");
    EXPECT_EQ(settings->Sound.MessageReceived, "zap1");
    EXPECT_EQ(settings->Sound.MessageSend, "boip");
    EXPECT_EQ(settings->Sound.Done, "boip");
    EXPECT_EQ(settings->Sound.Error, "axish");
}

// A file that cannot be read leaves a usable record of defaults and one note. Its bytes are not
// lost either: the next save moves them to a dated copy.
TEST_F(SettingsTest, FileThatIsNoZipShowsTheErrorAndSurvivesAsDatedCopy) {
    ASSERT_TRUE(data::SaveFileAtomically(FileName(), "not a settings file"));
    auto settings = Loaded();
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_EQ(asked.size(), 1u);
    const std::string prefix = "Note: ERROR loading " + FileName() + "\n";
    EXPECT_TRUE(asked[0].starts_with(prefix)) << asked[0];
    EXPECT_GT(asked[0].size(), prefix.size());  // the reader's error follows
    EXPECT_EQ(settings->Sound.Query, "note");
    EXPECT_EQ(settings->Programs.size(), 2u);

    SetNow(12, 5);
    ASSERT_TRUE(settings->Save());
    // The unreadable file gave no stamp, so the copy is named after the clock at the time of the
    // save, 12:05, and not after the load at 12:00.
    EXPECT_EQ(Bytes(PathOf("Kestrel_Settings#20300601120500.zip")), "not a settings file");
}

#ifndef _WIN32
// A settings file that was a named pipe hung the start, waiting for a writer.
TEST_F(SettingsTest, APipeAsSettingsFileGivesTheDefaultsAndSaysWhy) {
    // Nobody opens the pipe for writing, so a plain blocking open for reading would never return.
    // The load has to see that it is no regular file before it reads.
    ASSERT_EQ(::mkfifo(FileName().c_str(), 0600), 0);
    auto settings = Loaded();
    const std::vector<std::string> asked = asker_->Asked();
    ASSERT_EQ(asked.size(), 1u);
    // Each layer puts its own step and the file name before the error below it: the note's
    // heading, then load, then read, then the cause.
    EXPECT_EQ(asked[0], "Note: ERROR loading " + FileName() + "\nload " + FileName() + ": read " +
                            FileName() + ": not a regular file");
    EXPECT_EQ(settings->Sound.Query, "note");
}
#endif

// Two saves within one second shared the dated copy's name: the second replaced the first.
TEST_F(SettingsTest, TwoSavesInOneSecondKeepBothDatedCopies) {
    // The clock stays at 12:00:00 for all three saves. The first finds no file to keep, the second
    // and third each keep one, and both copies want the stamp 20300601120000.
    auto settings = Loaded();
    ASSERT_TRUE(settings->Save());
    const std::string first = Bytes(FileName());
    ASSERT_TRUE(settings->Save());
    const std::string second = Bytes(FileName());
    ASSERT_TRUE(settings->Save());
    // The later copy gets " (2)" and yet comes first in the list, because a space sorts before the
    // dot of ".zip".
    EXPECT_EQ(DatedCopies(), (std::vector<std::string>{"Kestrel_Settings#20300601120000 (2).zip",
                                                       "Kestrel_Settings#20300601120000.zip"}));
    EXPECT_EQ(Bytes(PathOf("Kestrel_Settings#20300601120000.zip")), first);
    EXPECT_EQ(Bytes(PathOf("Kestrel_Settings#20300601120000 (2).zip")), second);
}

// Accounts and contacts are kept as JSON nodes, so members this program does not know come back
// unchanged. The sample mixes nested objects, null, a fraction and 18446744073709551615, the
// largest unsigned 64-bit value, which a double could not hold exactly.
TEST_F(SettingsTest, UnknownMembersOfMailAccountsSurviveLoadAndSave) {
    const std::string providers =
        R"([{"ID": "work", "Zeta": {"b": [1, 2.5, "x", null], "a": true}, "Locked": false,)"
        R"( "Port": 993, "Big": 18446744073709551615}])";
    WriteSettingsFile(R"({"Mail": {"Enabled": true, "Providers": )" + providers +
                      R"(, "Contacts": [{"Email": "a@b.be", "New": 1}]}})");
    auto settings = Loaded();
    ASSERT_TRUE(settings->Save());

    JsonNode expected;
    ASSERT_TRUE(data::FromJson(providers, expected));
    const JsonNode file = ReadSettingsFile(FileName());
    // Compared as parsed nodes and not as text, so the spacing of the written file plays no part.
    EXPECT_EQ(*file.Find("Mail")->Find("Providers"), expected);
    EXPECT_EQ(file.Find("Mail")->Find("Contacts")->Items()[0].Find("New")->AsNumberText(), "1");
    ASSERT_NE(settings->DefaultMailProvider(), nullptr);
    EXPECT_EQ(settings->DefaultMailProvider()->Find("ID")->AsString(), "work");
}

// Loading corrects values instead of refusing the file. Each case writes a file over the one
// before and loads it into a new record, so no repair carries over to the next case.
TEST_F(SettingsTest, LoadRepairsValuesOutOfBounds) {
    struct Case {
        int stream;
        bool lowBandwidthBefore;
        int expectedStream;
        bool expectedLowBandwidth;
    };
    // Stream 100 is raised to 240 and leaves the low-bandwidth flag alone. 1080 and 2160 come down
    // to 720 and turn the flag on. 480 is within bounds, and both settings of the flag survive
    // with it.
    const std::vector<Case> cases = {
        {100, false, 240, false}, {1080, false, 720, true}, {2160, false, 720, true},
        {480, false, 480, false}, {480, true, 480, true},
    };
    for (const Case& c : cases) {
        WriteSettingsFile(
            R"({"Play": {"Render": {"AudioFreq": 3000, "VideoFreq": 25000, "Stream": )" +
            std::to_string(c.stream) + R"(, "StreamLowBW": )" +
            (c.lowBandwidthBefore ? "true" : "false") +
            R"(}}, "MediaPlayer": {"Allow": {"Download": true}},)"
            R"( "Manage": {"Duplicates": {"EnableDeleteFiles": true}},)"
            R"( "Font": {"Family": "Arial", "PointSize": 8, "Bold": true}})");
        auto settings = Loaded();
        // The frequencies move to the nearest bound: 3000 up to 4000 and 25000 down to 20000.
        EXPECT_EQ(settings->Play.Render.AudioFreq, 4000);
        EXPECT_EQ(settings->Play.Render.VideoFreq, 20000);
        EXPECT_EQ(settings->Play.Render.Stream, c.expectedStream) << c.stream;
        EXPECT_EQ(settings->Play.Render.StreamLowBW, c.expectedLowBandwidth) << c.stream;
        // The file says true for both of these permissions, yet after a load they are off. Neither
        // can be switched on by editing the file.
        EXPECT_FALSE(settings->MediaPlayer.Allow.Download);
        EXPECT_FALSE(settings->Manage.Duplicates.EnableDeleteFiles);
        // The working fonts are derived from the one stored font: size 8 gives 10 for big and 6
        // for small. Boldness does not come from the file, so normal stays plain although the file
        // says bold.
        EXPECT_EQ(settings->font.big.PointSize, 10);
        EXPECT_EQ(settings->font.small.PointSize, 6);
        EXPECT_FALSE(settings->font.normal.Bold);
        EXPECT_TRUE(settings->font.bold.Bold);
        EXPECT_EQ(settings->font.big.Family, "Arial");
    }
}

// A host of blanks counts as missing, just like a section without the member. Both get the
// default, while other text is kept as it is.
TEST_F(SettingsTest, MapHostIsKeptAndABlankOneGetsTheDefault) {
    WriteSettingsFile(R"({"Visual": {"MapHost": "https://maps.example"}})");
    EXPECT_EQ(Loaded()->Visual.MapHost, "https://maps.example");
    WriteSettingsFile(R"({"Visual": {"MapHost": "  "}})");
    EXPECT_EQ(Loaded()->Visual.MapHost, VisualSettings::kDefaultMapHost);
    WriteSettingsFile(R"({"Visual": {}})");
    EXPECT_EQ(Loaded()->Visual.MapHost, VisualSettings::kDefaultMapHost);
}

// One hundred answers is the last count that is kept. With 101 the whole map is emptied; it is not
// cut back to 100.
TEST_F(SettingsTest, ListButtonAnswersAboveOneHundredAreEmptied) {
    for (const int count : {100, 101}) {
        std::string answers;
        for (int i = 0; i < count; ++i)
            answers += (i ? ", \"" : "\"") + std::to_string(i) + "\": \"a\"";
        WriteSettingsFile(R"({"Play": {"ListButtonAnswers": {)" + answers + "}}}");
        auto settings = Loaded();
        EXPECT_EQ(settings->Play.ListButtonAnswers.size(), count == 100 ? 100u : 0u) << count;
    }
}

// Defaults are filled in list by list and field by field. One stored program keeps the two default
// programs out, Months is kept while its neighbour Quarters gets the default, and a null
// DocumentTypes counts as empty and gets its 36 types.
TEST_F(SettingsTest, OnlyEmptyListsAreSeeded) {
    WriteSettingsFile(R"({"Programs": [{"ID": "Notes", "Title": "notepad.exe"}], "Period":)"
                      R"( {"Months": "M1 M2"}, "DocumentTypes": null})");
    auto settings = Loaded();
    ASSERT_EQ(settings->Programs.size(), 1u);
    EXPECT_EQ(settings->Programs[0].ID, "Notes");
    EXPECT_EQ(settings->Period.Months, "M1 M2");
    EXPECT_EQ(settings->Period.Quarters, "Start Q1 Q2 Q3 Q4 End");
    EXPECT_EQ(settings->DocumentTypes.size(), 36u);
    EXPECT_EQ(settings->LastUsed.Files.size(), 20u);
}

// A list that is too long loses its end: of f0 to f24 the first twenty stay, so f19 is last. A
// short list is filled up instead, here "d" followed by nineteen empty entries.
TEST_F(SettingsTest, RecentListsAreCutToTwentyEntries) {
    std::string files;
    for (int i = 0; i < 25; ++i)
        files += (i ? ", \"f" : "\"f") + std::to_string(i) + "\"";
    WriteSettingsFile(R"({"LastUsed": {"Files": [)" + files + R"(], "Dirs": ["d"]}})");
    auto settings = Loaded();
    ASSERT_EQ(settings->LastUsed.Files.size(), 20u);
    EXPECT_EQ(settings->LastUsed.Files[19], "f19");
    ASSERT_EQ(settings->LastUsed.Dirs.size(), 20u);
    EXPECT_EQ(settings->LastUsed.Dirs[0], "d");
    EXPECT_EQ(settings->LastUsed.Dirs[1], "");
}

TEST_F(SettingsTest, StampFromTheFileCannotLeadTheCopyElsewhere) {
    // The stamp is read from the file: one holding separators must not name a path outside the
    // settings folder.
    WriteSettingsFile(R"({"Saved": "/../../escaped"})");
    auto settings = Loaded();
    SetNow(12, 5);
    ASSERT_TRUE(settings->Save());
    // The unusable stamp is dropped and the copy takes the clock's 12:05 instead, as it does for a
    // file without a readable stamp.
    EXPECT_EQ(DatedCopies(), std::vector<std::string>{"Kestrel_Settings#20300601120500.zip"});
}

TEST_F(SettingsTest, PlayPositionsStoredWhileSavingReachTheFileOrTheNextSave) {
    // Save used to write the record while tasks changed it; it now writes a copy taken under
    // the record's lock.
    auto settings = Loaded();
    std::vector<std::thread> players;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run. Multiplying it by 1000 gives each thread names of its own, 800 in all,
        // which stays below the count at which the positions start afresh.
        players.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                settings->SetPlayPos("file" + std::to_string(t * 1000 + i), 50, 100, false);
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(settings->Save());
    for (std::thread& player : players)
        player.join();
    // Saved once more after the threads have ended, so the file has to hold each position in the
    // record, including those that came too late for the three saves above.
    ASSERT_TRUE(settings->Save());
    // (Similar names share keys: the count is what the record holds.)
    EXPECT_EQ(ReadSettingsFile(FileName()).Find("Play")->Find("Resume")->MemberList().size(),
              settings->Play.Resume.size());
    EXPECT_GT(settings->Play.Resume.size(), 100u);
}

// Read in base 36, "89" is 8 * 36 + 9 = 297, the hash of "abc". The tests below look the entry up
// under this key.
TEST(PlayPositions, KeyIsTheNameHashInBase36) {
    EXPECT_EQ(PlayPosKey("abc"), "89");
    EXPECT_EQ(NameHash(""), 0u);
}

// Of a length of 100, positions 11 to 89 are stored, while 10 and 90 count as the start and the
// end. The flag is kept in the sign, so 11 with the flag set is stored as -11 and read back as 11
// and true.
TEST(PlayPositions, StoredBetweenTheMarginsOnly) {
    auto settings = NewKestrelSettings();
    settings->SetPlayPos("abc", 11, 100, true);
    EXPECT_EQ(settings->Play.Resume["89"], -11);
    EXPECT_EQ(settings->PlayPos("abc"), (PlayPosition{11, true}));
    settings->SetPlayPos("abc", 11, 100, false);
    EXPECT_EQ(settings->PlayPos("abc"), (PlayPosition{11, false}));
    // Storing a position at the margin also removes the older one: the 11 from before must not
    // come back.
    settings->SetPlayPos("abc", 10, 100, false);
    EXPECT_EQ(settings->PlayPos("abc"), (PlayPosition{0, false}));
    settings->SetPlayPos("abc", 89, 100, false);
    EXPECT_EQ(settings->PlayPos("abc"), (PlayPosition{89, false}));
    settings->SetPlayPos("abc", 90, 100, false);
    EXPECT_FALSE(settings->Play.Resume.contains("89"));
    // Without a name there is nothing to look up or store. Reading gives position 0 and writing
    // leaves the map as empty as the call with 90 left it.
    EXPECT_EQ(settings->PlayPos(std::nullopt), (PlayPosition{0, false}));
    settings->SetPlayPos(std::nullopt, 50, 100, false);
    EXPECT_TRUE(settings->Play.Resume.empty());
}

// The map is filled directly, past SetPlayPos, to get above the limit. The next stored position
// then clears all 1001 entries before it adds its own, so one entry is left.
TEST(PlayPositions, MoreThanAThousandEntriesStartAfresh) {
    auto settings = NewKestrelSettings();
    for (int i = 0; i < 1001; ++i)
        settings->Play.Resume["k" + std::to_string(i)] = 20;
    settings->SetPlayPos("abc", 11, 100, false);
    EXPECT_EQ(settings->Play.Resume.size(), 1u);
    EXPECT_EQ(settings->PlayPos("abc"), (PlayPosition{11, false}));
}

// Styles are held by shared pointer, and the checks compare pointers, which shows which object the
// record holds and not just an equal one.
TEST(NoteStyles, GetAndSave) {
    auto settings = NewKestrelSettings();
    auto first = std::make_shared<EditStyle>(DefaultEditStyle("first"));
    auto second = std::make_shared<EditStyle>(DefaultEditStyle("second"));
    settings->SaveStyle(first);
    settings->SaveStyle(second);
    EXPECT_EQ(settings->GetStyle("second"), second);
    EXPECT_EQ(settings->GetStyle("third"), nullptr);

    settings->SaveStyle(second);  // the very style: nothing
    EXPECT_EQ(settings->EditStyles.size(), 2u);
    // An equal style takes the place of the old one in the same slot, so the count stays at two
    // and slot 0 holds the new object.
    auto copy = std::make_shared<EditStyle>(*first);
    settings->SaveStyle(copy);  // equal in every field: replaces
    EXPECT_EQ(settings->EditStyles.size(), 2u);
    EXPECT_EQ(settings->EditStyles[0], copy);
    auto changed = std::make_shared<EditStyle>(*first);
    // One differing field is enough to make it a new entry, even under the same ID. IDs in the
    // list are therefore not unique.
    changed->LineThickness = 5;
    settings->SaveStyle(changed);
    EXPECT_EQ(settings->EditStyles.size(), 3u);
}

TEST(NoteStyles, UsageIsStoredLastAndOlderStylesStillRead) {
    EditStyle style = DefaultEditStyle("invoice");
    style.Usage = "for bills";
    auto text = data::ToCompactJson(style);
    ASSERT_TRUE(text) << text.error().Text();
    std::vector<std::size_t> at;
    for (const char* key : {"\"ID\"", "\"Text\"", "\"Title\"", "\"LineColor\"", "\"LineThickness\"",
                            "\"CornerRadius\"", "\"Usage\""})
        at.push_back(text->find(key));
    // Missing keys are caught before the order is checked. npos is the largest size_t, so a
    // missing Usage, being last, would still look sorted.
    for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_NE(at[i], std::string::npos) << i;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << *text;

    EditStyle back;
    ASSERT_TRUE(data::FromJson(*text, back));
    EXPECT_EQ(back, style);

    // A style written before the usage text had a key of its own.
    EditStyle older;
    // Members absent from older text keep the values of a new EditStyle, and the ones present are
    // read by name.
    ASSERT_TRUE(data::FromJson(R"({"ID": "old", "LineThickness": 7, "CornerRadius": 4})", older));
    EXPECT_EQ(older.ID, "old");
    EXPECT_EQ(older.Usage, "");
    EXPECT_EQ(older.CornerRadius, 4);
}

// Mail counts as enabled only when the general switch is on and at least one account is not
// locked. The default account is one that is not locked, so there is none here.
TEST(MailAccounts, AllLockedMeansNoDefaultAccount) {
    auto settings = NewKestrelSettings();
    ASSERT_TRUE(data::FromJson(R"([{"ID": "a", "Locked": true}, {"ID": "b", "Locked": true}])",
                               settings->Mail.Providers));
    EXPECT_EQ(settings->DefaultMailProvider(), nullptr);
    EXPECT_FALSE(settings->IsEmailEnabled());
    // The new account has no Locked member at all, which counts as not locked.
    settings->Mail.Providers.Items()[1] = JsonNode::Object({{"ID", JsonNode::String("b")}});
    EXPECT_TRUE(settings->IsEmailEnabled());
    settings->Mail.Enabled = false;
    EXPECT_FALSE(settings->IsEmailEnabled());
}

// Nothing is loaded here, so these values come from NewKestrelSettings alone and hold before a
// file has been read.
TEST(SettingsDefaults, NewRecord) {
    auto settings = NewKestrelSettings();
    EXPECT_EQ(settings->Font.Family, "Segoe UI");
    EXPECT_EQ(settings->Font.PointSize, 10);
    EXPECT_TRUE(settings->Mail.Enabled);
    EXPECT_FALSE(settings->Mail.OpenLinks);  // links in received mail are not opened unasked
    EXPECT_EQ(settings->MediaPlayer.Subtitle.Font.Family, "Comic Sans MS");
    EXPECT_EQ(settings->MediaPlayer.OSD.Color.Font, 0x60FF60u);
    EXPECT_EQ(settings->Play.Render.Stream, 720);
    EXPECT_TRUE(settings->MediaPlayer.Allow.Extern);
    EXPECT_FALSE(settings->MediaPlayer.Allow.Download);
}

// The mode is shared by the whole process, so the test turns it off again for those that follow.
// Its first check relies on no earlier test having left it on.
TEST(DebugMode, OffByDefaultAndTurnsTheAssertionsOn) {
    EXPECT_FALSE(IsDebugMode());
    SetDebugMode(true);
    EXPECT_TRUE(data::UseAssert.load());
    SetDebugMode(false);
    EXPECT_FALSE(IsDebugMode());
}

}  // namespace
}  // namespace kestrel
