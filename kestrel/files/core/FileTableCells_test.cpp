/*
 * Checks the table's display rules by building small rows by hand and comparing texts, colours,
 * icons, the default row and the deletion question with fixed results. A helper supplies a plain
 * row, and a test then changes just the facts its rule depends on. Many cases set two rules
 * against each other, so they pin the order in which the rules are applied as well as their
 * results.
 */
#include "kestrel/files/core/FileTableCells.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The shown date and the modification time are the same moment, 2024-03-01 09:15:00, which the
// date texts and age colours below count from. The other facts keep their defaults: the file
// exists and no flag is set.
FileRowFacts Row(std::string id, std::string ext) {
    FileRowFacts row;
    row.key.ID = std::move(id);
    row.key.ext = std::move(ext);
    row.key.date = data::Time::Date(2024, 3, 1, 9, 15, 0);
    row.modified = row.key.date;
    return row;
}

TEST(FileTableCells, TheBooksFileShowsDataBaseInGreen) {
    auto books = Row("Accounting", "bookings.kst");
    books.key.title = "Kestrel books";
    EXPECT_EQ(FileCellText(FileColumn::Description, books, 1024), "DataBase");
    // A default time will do for now here, as the style reads it only for the Date column.
    EXPECT_EQ(FileCellStyle(FileColumn::Name, books, {}).text, (CellColor{0, 100, 0}));
    EXPECT_EQ(FileCellStyle(FileColumn::Label, books, {}).text, (CellColor{0, 100, 0}));
}

TEST(FileTableCells, AStampedNameShowsItsColons) {
    // The dots in the time part of the ID come out as colons in the Name column. The size text
    // follows from 10240 / 1024 = 10.
    auto scan = Row("2024-03-01 09.15.00 scan", "pdf");
    scan.key.size = 10240;
    scan.key.title = "Document";
    EXPECT_EQ(FileCellText(FileColumn::Name, scan, 1024), "2024-03-01 09:15:00 scan");
    EXPECT_EQ(FileCellText(FileColumn::Type, scan, 1024), "pdf");
    EXPECT_EQ(FileCellText(FileColumn::Size, scan, 1024), "10 Kb");
    EXPECT_EQ(FileCellText(FileColumn::Date, scan, 1024), "2024-03-01 09:15:00");
    EXPECT_EQ(FileCellText(FileColumn::Description, scan, 1024), "Document");
}

TEST(FileTableCells, Styles) {
    const data::Time now = data::Time::Date(2024, 3, 1, 20, 0, 0);
    // The books file would be green and a hidden one tinted, yet vanished overrules both: red text
    // and no background.
    auto vanished = Row("Accounting", "bookings.kst");
    vanished.exists = false;
    vanished.hidden = true;
    EXPECT_EQ(FileCellStyle(FileColumn::Name, vanished, now),
              (CellStyle{CellColor{200, 0, 0}, std::nullopt}));

    auto hidden = Row("x", "jpg");
    hidden.hidden = true;
    // The geotag colours the name and the hidden flag the background, so both show in the Name
    // cell. The Size cell has no rule of its own and keeps the background alone.
    hidden.geoTagged = true;
    EXPECT_EQ(FileCellStyle(FileColumn::Name, hidden, now),
              (CellStyle{CellColor{200, 0, 200}, CellColor{255, 240, 240}}));
    EXPECT_EQ(FileCellStyle(FileColumn::Size, hidden, now),
              (CellStyle{std::nullopt, CellColor{255, 240, 240}}));

    auto dated = Row("x", "txt");
    EXPECT_EQ(FileCellStyle(FileColumn::Date, dated, now).text,
              (CellColor{0, 100, 0}));  // 10.75 hours
    // Roughly 447 hours after the change: past the 12 for green, within the 720 for blue.
    EXPECT_EQ(FileCellStyle(FileColumn::Date, dated, data::Time::Date(2024, 3, 20)).text,
              (CellColor{0, 0, 200}));
    // About 1,455 hours, beyond both limits, so the text colour stays unset.
    EXPECT_EQ(FileCellStyle(FileColumn::Date, dated, data::Time::Date(2024, 5, 1)).text,
              std::nullopt);

    auto labelled = Row("x", "txt");
    labelled.key.label = "urgent#today";
    // The white background of the label is treated as none, so the expected style has its text
    // colour only.
    labelled.labelStyle = CellStyle{CellColor{1, 2, 3}, CellColor{255, 255, 255}};
    EXPECT_EQ(FileCellStyle(FileColumn::Description, labelled, now),
              (CellStyle{CellColor{1, 2, 3}, std::nullopt}));

    auto unbooked = Row("x", "pdf");
    unbooked.unbooked = true;
    // The Type column's blue replaces the grey of an unbooked file, while Size still shows the
    // grey.
    unbooked.viewIntern = true;
    EXPECT_EQ(FileCellStyle(FileColumn::Size, unbooked, now).text, (CellColor{128, 128, 128}));
    EXPECT_EQ(FileCellStyle(FileColumn::Type, unbooked, now).text, (CellColor{0, 0, 200}));
}

TEST(FileTableCells, Icons) {
    struct Case {
        const char* id;
        const char* ext;
        bool video;
        FileIcon icon;
    };
    // Several cases hold the order of the tests: a "gif" flagged as video stays a photo, and
    // "MIME.txt" is mail where "notes.txt" is text.
    const Case cases[] = {
        {"a", "jpg", false, FileIcon::Photo},     {"a", "mkv", true, FileIcon::Video},
        {"a", "gif", true, FileIcon::Photo},      {"a", "m4b", false, FileIcon::Sound},
        {"a", "url", false, FileIcon::NextTrack}, {"email", "html", false, FileIcon::Mail},
        {"MIME", "txt", false, FileIcon::Mail},   {"notes", "txt", false, FileIcon::Text},
        {"a", "pdf", false, FileIcon::Book},      {"a", "ics", false, FileIcon::Calendar},
        {"a", "exe", false, FileIcon::Own},       {"a", "", false, FileIcon::Own},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileRowIcon(c.id, c.ext, c.video), c.icon) << c.id << "." << c.ext;
}

TEST(FileTableCells, DefaultFileRow) {
    // The html file stands last on purpose: the result 2 shows that it is preferred to the txt
    // file at 0, and also to the last used photo at 1.
    const std::vector<ListedFile> mail{{"email", "txt"}, {"photo", "jpg"}, {"email", "html"}};
    EXPECT_EQ(DefaultFileRow(mail, true, "photo", "jpg"), 2u);
    EXPECT_EQ(DefaultFileRow(mail, false, "photo", "jpg"), 1u);
    EXPECT_EQ(DefaultFileRow({{"email", "txt"}}, true, "", ""), 0u);
    // A matching extension is not enough: "photo.jpg" does not stand in for "other.jpg".
    EXPECT_EQ(DefaultFileRow(mail, false, "other", "jpg"), std::nullopt);
}

TEST(FileTableCells, DeleteDirQuestion) {
    EXPECT_EQ(DeleteDirQuestion("Old", 3, 2),
              "Permanently delete directory \"Old\", including 3 files and 2 subdirectories");
    EXPECT_EQ(DeleteDirQuestion("Old", 3, 0),
              "Permanently delete directory \"Old\", including 3 files");
    EXPECT_EQ(DeleteDirQuestion("Old", 0, 0), "Permanently delete empty directory \"Old\"");
    EXPECT_EQ(DeleteDirQuestion("Old", 0, 1),
              "Permanently delete directory \"Old\", including 0 files and 1 subdirectories");
}

}  // namespace
}  // namespace kestrel
