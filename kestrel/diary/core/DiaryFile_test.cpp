/*
 * Loads and saves diaries in temporary folders and checks both the bytes on disk and the notes
 * told to the user. A test typically loads through LoadRecorded, which gathers the notes of the
 * load, changes the diary or its folder, saves through SaveRecorded, which returns the notes of
 * the save, and then reads the file back. An empty list of notes stands for a quiet load or save.
 * Broken files are made by hand with Zipped or WriteBytes before the load, as the load is what
 * decides between reading a file and setting it aside.
 */
#include "kestrel/diary/core/DiaryFile.h"

#include <gtest/gtest.h>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "data/Zip.h"
#include "kestrel/diary/core/DiaryPeriods.h"
#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using namespace testing_support;

// Packs one text as the single member of an archive in memory. A failed Finish gives an empty
// string, which would then be written as an empty file, so a case built on it would fail in the
// load and not here.
std::string Zipped(std::string_view member, std::string_view text) {
    data::ZipDeflater deflater{std::string(member)};
    deflater.Write(text);
    auto archive = std::move(deflater).Finish();
    return archive ? *archive : std::string();
}

TEST(DiaryFile, NewFolderGivesAnEmptyDiaryThatTheFirstSaveWrites) {
    TempFolder temp;
    const std::string folder = data::JoinPath(temp.text, "new", "Kestrel");
    std::vector<std::string> notes;
    auto diary = LoadRecorded(folder, notes);
    EXPECT_TRUE(notes.empty());
    // The load makes the folder, both missing levels of it, but leaves the file to the first save.
    EXPECT_TRUE(data::DirExists(folder));
    EXPECT_EQ(diary->Path(), data::JoinPath(folder, "Kestrel.Diary.kst"));
    EXPECT_EQ(diary->DisplayPath(), data::JoinPath(folder, "Kestrel.html"));
    EXPECT_FALSE(data::FileExists(diary->Path()));
    // A diary without a file counts as changed from the start. Without that the save below would
    // have no reason to write, since nothing was edited.
    EXPECT_TRUE(diary->IsChanged());

    EXPECT_TRUE(SaveRecorded(diary.get()).empty());
    EXPECT_EQ(DiaryText(diary->Path()), Tabbed(kEmptyDiary));
}

TEST(DiaryFile, RoundTripKeepsTimesAmountsKeyOrderAndLinks) {
    TempFolder temp;
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    // Two trees are built, a > b in the diary's own topic and x > y > z in the entry's, so that
    // the parent links can be checked at more than one depth after the load.
    diary->Topic.Topics.push_back(Topic("a"));
    diary->Topic.Topics[0]->Topics.push_back(Topic("b"));
    // The half second and the +01:00 offset are both easy to lose: a time stored as whole seconds
    // or turned into UTC would not give back this text.
    auto when = data::Time::ParseRFC3339("2024-03-05T14:03:00.5+01:00");
    ASSERT_TRUE(when);
    auto entry = NewDiaryEntry(*when);
    entry->Where = "Gent";
    entry->topic.ID = "Mar 5 Tue";
    entry->topic.What = "# Walk\n\"quoted\" <b>";
    auto value = std::make_unique<DiaryValue>();
    value->ID = "walk";
    value->quantity = {0.1, "km"};
    entry->topic.Values.push_back(std::move(value));
    entry->topic.Topics.push_back(Topic("x"));
    entry->topic.Topics[0]->Topics.push_back(Topic("y"));
    entry->topic.Topics[0]->Topics[0]->Topics.push_back(Topic("z"));
    diary->AddEntry(std::move(entry));
    diary->Option.ByMonth = true;
    EXPECT_TRUE(SaveRecorded(diary.get()).empty());
    const std::string first = DiaryText(diary->Path());
    EXPECT_NE(first.find(Tabbed(R"(
        {
            "When": "2024-03-05T14:03:00.5+01:00",
            "Where": "Gent",
            "ID": "Mar 5 Tue",
            "What": "# Walk\n\"quoted\" \u003cb\u003e",
            "Values": [
                {
                    "CID": "",
                    "ID": "walk",
                    "Amount": 0.1,
                    "Unit": "km"
                }
            ],
            "Topics": [
                {
                    "ID": "x",)")),
              std::string::npos)
        << first;

    // The same notes vector serves both loads, so the check that follows covers the first load as
    // well.
    auto loaded = LoadRecorded(temp.text, notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(loaded->Entries.size(), 1u);
    DiaryEntry& read = *loaded->Entries[0];
    EXPECT_EQ(read.When.RFC3339(), "2024-03-05T14:03:00.5+01:00");
    EXPECT_EQ(read.When.Offset(), 3600);
    // Exact comparison is meant: 0.1 written as the short text 0.1 must parse back to the very
    // same double.
    EXPECT_EQ(read.topic.Values[0]->quantity.Amount, 0.1);
    // Links are not in the file, so the load has to set them again. The topic held by an entry
    // points to that entry and has no parent, while the topics below it point to the topic above
    // them.
    EXPECT_EQ(read.topic.entry, &read);
    EXPECT_EQ(read.topic.parent, nullptr);
    const DiaryTopic& x = *read.topic.Topics[0];
    const DiaryTopic& z = *x.Topics[0]->Topics[0];
    EXPECT_EQ(x.parent, &read.topic);
    // z hangs under y, so two steps up must arrive at x.
    EXPECT_EQ(z.parent->parent, &x);
    EXPECT_EQ(loaded->Topic.Topics[0]->Topics[0]->parent, loaded->Topic.Topics[0].get());
    EXPECT_TRUE(loaded->Option.ByMonth);

    EXPECT_TRUE(SaveRecorded(loaded.get()).empty());
    // Saving what was just loaded must give the same text to the byte; a key order or number
    // format that drifted from save to save would show here.
    EXPECT_EQ(DiaryText(loaded->Path()), first);

    // A list that held topics and was emptied is written [], one never filled stays null.
    loaded->Retire(loaded->Topic.Topics[0]->Delete(0));
    // Topic b was handed to Retire when it was taken out, so a now has a list without elements,
    // which must stay distinct from a null list.
    EXPECT_TRUE(SaveRecorded(loaded.get()).empty());
    const std::string emptied = DiaryText(loaded->Path());
    EXPECT_NE(emptied.find(Tabbed(R"("ID": "a",
                "What": "",
                "Values": null,
                "Topics": [])")),
              std::string::npos)
        << emptied;
}

TEST(DiaryFile, KeysAreReadWithoutRegardToCaseAndNullListsAreEmpty) {
    TempFolder temp;
    const std::string path = DiaryFilePath(temp.text);
    // The keys come in lower, upper and mixed case, one key is unknown and one list is null. None
    // of these may count as an error, hence the empty notes below.
    WriteBytes(path,
               Zipped("Kestrel.json", R"({"topic": {"id": "Root", "TOPICS": [null, {"Id": "a"}]},
        "entries": null, "option": {"byyear": true, "showtime": true}, "unknown": 1})"));
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(diary->Topic.ID, "Root");
    ASSERT_EQ(diary->Topic.Topics.size(), 1u);  // the null element dropped
    EXPECT_EQ(diary->Topic.Topics[0]->parent, &diary->Topic);
    // A null list in the file stays null in memory and does not turn into an empty one, so a later
    // save can write null again.
    EXPECT_TRUE(diary->Entries.IsNull());
    // ByDay is absent from the file and so keeps its default of false.
    EXPECT_TRUE(diary->Option.ByYear && diary->Option.ShowTime && !diary->Option.ByDay);
}

TEST(DiaryFile, TheNextSaveWritesTheTreeTitlesInTimeOrder) {
    TempFolder temp;
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    // Added out of order and with an ID of their own, so that both the sorting and the rewriting
    // of the titles can be seen in the file.
    for (int day : {7, 5, 6}) {
        diary->AddEntry(NewDiaryEntry(data::Time::Date(2024, 3, day, 10)))->topic.ID = "typed";
    }
    DiaryOption option;
    option.ByMonth = true;
    // Building the periods sorts diary->Entries in place and replaces each ID. The result is held
    // in a variable because the entries' filter links point into it, and it must outlive the save.
    auto periods = MakeTimePeriods(diary->Entries, option, TestNow());
    EXPECT_TRUE(SaveRecorded(diary.get()).empty());
    auto loaded = LoadRecorded(temp.text, notes);
    std::vector<std::string> ids;
    for (const auto& entry : loaded->Entries)
        ids.push_back(entry->topic.ID);
    // The month node already shows year and month, so a title holds the day and its name: 5 March
    // 2024 was a Tuesday, giving "5 Tue". The order 7, 5, 6 has become 5, 6, 7.
    EXPECT_EQ(ids, (std::vector<std::string>{"5 Tue", "6 Wed", "7 Thu"}));
}

// An unreadable diary used to stay marked changed and be overwritten at shutdown by the empty
// diary read from it: it is now set aside under its dated name before anything is written.
TEST(DiaryFile, UnreadableFileIsSetAsideAndToldAndTheNewDiaryStartsEmpty) {
    // A valid archive with nothing in it: the four-byte end record signature and 18 zero bytes
    // make up the 22 bytes of the smallest zip file.
    const std::string emptyArchive("PK\x05\x06" + std::string(18, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last case is well-formed JSON whose Topic can be read before Entries proves to be a
    // string. It checks that a load failing halfway leaves nothing of what it had read: the ID
    // "kept" must not survive.
    const Case cases[] = {
        {"text file", "this is a text file\n"},
        {"malformed JSON", Zipped("Kestrel.json", R"({"Topic": {"ID": )")},
        {"no member", emptyArchive},
        {"field of the wrong kind", Zipped("Kestrel.json", R"({"Topic": {"ID": "kept"},
            "Entries": "none"})")},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string path = DiaryFilePath(temp.text);
        // The stamp in the name is fixed, so this relies on the load running with a clock that
        // stands at 2024-06-10 12:00:00.
        const std::string copy = data::JoinPath(temp.text, "Kestrel.Diary#20240610120000.kst");
        WriteBytes(path, c.bytes);
        std::vector<std::string> notes;
        auto diary = LoadRecorded(temp.text, notes);
        // Asserted, not expected, because the lines below index into the list.
        ASSERT_EQ(notes.size(), 1u) << c.name;
        const auto lines = data::SplitLines(notes[0]);
        ASSERT_EQ(lines.size(), 3u) << c.name << ": " << notes[0];
        EXPECT_EQ(lines[0], "Note: !ERROR loading " + path) << c.name;
        // The middle line is the reason, which differs by case; it must merely be there.
        EXPECT_FALSE(lines[1].empty()) << c.name;
        EXPECT_EQ(lines[2], "The file was set aside as " + copy) << c.name;
        EXPECT_EQ(FileBytes(copy), c.bytes) << c.name;
        EXPECT_FALSE(data::FileExists(path)) << c.name;
        EXPECT_TRUE(diary->Topic.ID.empty() && diary->Entries.IsNull()) << c.name;

        EXPECT_TRUE(SaveRecorded(diary.get()).empty()) << c.name;
        // The save must go to the freed path and leave the copy as it was.
        EXPECT_EQ(FileBytes(copy), c.bytes) << c.name;
        EXPECT_EQ(DiaryText(path), Tabbed(kEmptyDiary)) << c.name;
    }
}

// A dated copy from earlier the same second used to stop the setting aside, leaving the diary
// unwritable: the copy now takes the next free name, the earlier one untouched.
TEST(DiaryFile, UnreadableFileIsSetAsideBesideAnEarlierCopyOfTheSameStamp) {
    TempFolder temp;
    const std::string path = DiaryFilePath(temp.text);
    const std::string earlier = data::JoinPath(temp.text, "Kestrel.Diary#20240610120000.kst");
    // The number goes between the stamp and the extension, so the copy keeps its file type.
    const std::string copy = data::JoinPath(temp.text, "Kestrel.Diary#20240610120000 (2).kst");
    WriteBytes(path, "not a zip");
    WriteBytes(earlier, "an earlier copy");
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    ASSERT_EQ(notes.size(), 1u);
    const auto lines = data::SplitLines(notes[0]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "The file was set aside as " + copy);
    // The original has been moved away, so saving to its path can no longer destroy anything.
    EXPECT_TRUE(diary->Writable());
    EXPECT_EQ(FileBytes(copy), "not a zip");
    EXPECT_EQ(FileBytes(earlier), "an earlier copy");
}

TEST(DiaryFile, UnreadableFileThatCannotBeSetAsideIsNeverWrittenOver) {
    TempFolder temp;
    const std::string path = DiaryFilePath(temp.text);
    WriteBytes(path, "not a zip");
    // Every dated name the file could take is taken.
    for (int n = 1; n <= 1000; ++n) {
        // The first name has no number, the next are " (2)", " (3)" and so on to " (1000)". The
        // loop has to cover as many names as the load tries; one free name and the file would be
        // set aside after all.
        const std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
        WriteBytes(data::JoinPath(temp.text, "Kestrel.Diary#20240610120000" + suffix + ".kst"),
                   "an earlier copy");
    }
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    ASSERT_EQ(notes.size(), 1u);
    const auto lines = data::SplitLines(notes[0]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].starts_with("The file could not be set aside")) << lines[2];
    EXPECT_FALSE(diary->Writable());
    // Refusing to write is silent: the user was told at the load, and the save adds no second
    // note.
    EXPECT_TRUE(SaveRecorded(diary.get()).empty());
    EXPECT_EQ(FileBytes(path), "not a zip");
    EXPECT_EQ(FileBytes(data::JoinPath(temp.text, "Kestrel.Diary#20240610120000.kst")),
              "an earlier copy");
}

TEST(DiaryFile, FolderThatCannotBeMadeIsToldOnceAndNothingIsWritten) {
    TempFolder temp;
    // A plain file stands where a parent folder is needed, so making the folder fails whatever the
    // user's rights are.
    const std::string blocker = data::JoinPath(temp.text, "file");
    WriteBytes(blocker, "a file where the folder would be");
    const std::string folder = data::JoinPath(blocker, "Kestrel");
    std::vector<std::string> notes;
    auto diary = LoadRecorded(folder, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with("Note: !ERROR loading " + DiaryFilePath(folder) + "\n"))
        << notes[0];
    EXPECT_TRUE(diary->Topic.Topics.IsNull() && diary->Entries.IsNull());
    // An edit gives the save something to write, so the quiet result below comes from the failed
    // load and not from an unchanged diary.
    diary->Topic.Insert(0, Topic("a"));
    EXPECT_TRUE(SaveRecorded(diary.get()).empty());
    EXPECT_EQ(FileBytes(blocker), "a file where the folder would be");
}

TEST(DiaryFile, FailedSaveIsToldAndTheDiaryStaysChanged) {
    TempFolder temp;
    const std::string folder = data::JoinPath(temp.text, "Kestrel");
    std::vector<std::string> notes;
    auto diary = LoadRecorded(folder, notes);
    // The load made this folder and put no file in it. Taking it away leaves the save without a
    // place to write.
    ASSERT_TRUE(data::RemovePath(folder));
    const auto saveNotes = SaveRecorded(diary.get());
    ASSERT_EQ(saveNotes.size(), 1u);
    EXPECT_TRUE(saveNotes[0].starts_with("Note: !ERROR saving " + diary->Path() + "\n"))
        << saveNotes[0];
    // Staying changed is what lets a later save try again; clearing the mark after a failure would
    // lose the edits.
    EXPECT_TRUE(diary->IsChanged());
    EXPECT_TRUE(SaveRecorded(nullptr).empty());  // no diary: nothing
}

}  // namespace
}  // namespace kestrel
