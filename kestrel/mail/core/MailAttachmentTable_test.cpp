/*
 * Checks the size texts and the row order as plain functions, then runs the table against real
 * files in a temporary folder. A ScriptedAsker stands for the user: a test pushes the answers
 * before calling a command, and Asked then gives the questions and notes in order. Most of the
 * file tests compare the row list, the folder's contents and that record, since a command has to
 * keep the first two in step.
 */
#include "kestrel/mail/core/MailAttachmentTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/mail_attachment_test.h"

namespace kestrel::mail {
namespace {

using AttachmentAnswers = std::vector<ScriptedAsker::Answer>;

// The defaults describe an ordinary attachment, so a test spells out only what differs. Rows are
// compared whole, size and usage included.
MailAttachment AttachmentRow(std::string id, std::string ext, std::uint64_t size = 0,
                             std::string usage = "attachment") {
    return {.ID = std::move(id), .Ext = std::move(ext), .Size = size, .Usage = std::move(usage)};
}

// Keeps the row order, so one comparison checks both which files are listed and how they are
// sorted.
std::vector<std::string> AttachmentRowNames(const Mail& mail) {
    std::vector<std::string> names;
    for (const MailAttachment& row : mail.attachments)
        names.push_back(AttachmentFileName(row.ID, row.Ext));
    return names;
}

TEST(MailAttachmentSizeText, LinesUpBytesWithTheUnitsByWholeUnits) {
    struct Case {
        std::uint64_t bytes, perKB;
        const char* text;
    };
    // The pairs sit on either side of each switch: 10239 is the last plain count for 1024, and
    // 10485759 is one byte short of 10 Mb, its remainder dropped to give 10239 Kb. The largest
    // 64-bit value would overflow if the limit were multiplied out. The rows with 1000 show that
    // the limits follow the given kilobyte.
    const Case cases[] = {
        {0, 1024, "0   "},
        {10239, 1024, "10239   "},
        {10240, 1024, "10 Kb"},
        {10485759, 1024, "10239 Kb"},
        {10485760, 1024, "10 Mb"},
        {10ull << 30, 1024, "10 Gb"},
        {10ull << 40, 1024, "10 Tb"},
        {10ull << 50, 1024, "10 Pb"},
        {~0ull, 1024, "16383 Pb"},
        {9999, 1000, "9999   "},
        {10000, 1000, "10 Kb"},
        {9999999, 1000, "9999 Kb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailAttachmentSizeText(c.bytes, c.perKB), c.text) << c.bytes << " / " << c.perKB;
}

TEST(MailAttachmentOrder, EveryColumnInBothOrdersWithNamesAscendingOnTies) {
    // Type, size and usage each have two pairs of equal values, so every one of those columns has
    // ties to settle.
    const std::vector<MailAttachment> rows{
        AttachmentRow("b", "pdf", 30, "attachment"), AttachmentRow("A", "pdf", 10, "inline"),
        AttachmentRow("c", "jpg", 10, "inline"), AttachmentRow("email", "txt", 5, "text"),
        AttachmentRow("a2", "jpg", 30, "attachment")};
    struct Case {
        MailAttachmentColumn column;
        data::SortOrder order;
        std::vector<std::string> names;
    };
    // Type descending runs txt, pdf, jpg, yet A.pdf stays before b.pdf and a2.jpg before c.jpg.
    // Usage differs because type is its second key: ascending, c.jpg goes before A.pdf among the
    // inline rows, and descending turns that pair round.
    const Case cases[] = {
        {MailAttachmentColumn::Name,
         data::SortAscending,
         {"A.pdf", "a2.jpg", "b.pdf", "c.jpg", "email.txt"}},
        {MailAttachmentColumn::Name,
         data::SortDescending,
         {"email.txt", "c.jpg", "b.pdf", "a2.jpg", "A.pdf"}},
        {MailAttachmentColumn::Type,
         data::SortAscending,
         {"a2.jpg", "c.jpg", "A.pdf", "b.pdf", "email.txt"}},
        {MailAttachmentColumn::Type,
         data::SortDescending,
         {"email.txt", "A.pdf", "b.pdf", "a2.jpg", "c.jpg"}},
        {MailAttachmentColumn::Size,
         data::SortAscending,
         {"email.txt", "A.pdf", "c.jpg", "a2.jpg", "b.pdf"}},
        {MailAttachmentColumn::Size,
         data::SortDescending,
         {"a2.jpg", "b.pdf", "A.pdf", "c.jpg", "email.txt"}},
        {MailAttachmentColumn::Usage,
         data::SortAscending,
         {"a2.jpg", "b.pdf", "c.jpg", "A.pdf", "email.txt"}},
        {MailAttachmentColumn::Usage,
         data::SortDescending,
         {"email.txt", "A.pdf", "c.jpg", "b.pdf", "a2.jpg"}},
    };
    for (const Case& c : cases) {
        // Every case starts from the unsorted rows, as Sort rearranges the mail's own list and a
        // stable sort could carry over the order of the case before.
        Mail mail;
        mail.attachments = rows;
        ScriptedAsker asker;
        MailAttachmentTable table(mail, asker);
        table.Sort(static_cast<int>(c.column), c.order);
        EXPECT_EQ(AttachmentRowNames(mail), c.names)
            << static_cast<int>(c.column) << " " << c.order;
        EXPECT_EQ(table.SortedColumn(), static_cast<int>(c.column));
        EXPECT_EQ(table.SortOrder(), c.order);
    }
}

// std::stable_sort has undefined behaviour with a comparison that breaks these rules, so they are
// checked directly on rows chosen to tie.
TEST(MailAttachmentOrder, IsAStrictWeakOrderInBothOrders) {
    // The first two rows differ only in letter case and tie in every column, so neither may go
    // before the other. The last one has an empty extension and usage.
    const std::vector<MailAttachment> rows{
        AttachmentRow("x", "pdf", 1, "inline"), AttachmentRow("X", "pdf", 1, "inline"),
        AttachmentRow("x", "jpg", 2, "text"), AttachmentRow("y", "pdf", 1, "attachment"),
        AttachmentRow("a", "", 0, "")};
    for (int column = 0; column < kMailAttachmentColumnCount; ++column) {
        for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
            for (const MailAttachment& a : rows) {
                EXPECT_FALSE(MailAttachmentBefore(column, order, a, a));
                for (const MailAttachment& b : rows) {
                    const bool ab = MailAttachmentBefore(column, order, a, b);
                    EXPECT_FALSE(ab && MailAttachmentBefore(column, order, b, a));
                    // Tries all 125 triples of the five rows for each column and order: a before b
                    // and b before c must put a before c.
                    for (const MailAttachment& c : rows) {
                        if (ab && MailAttachmentBefore(column, order, b, c)) {
                            EXPECT_TRUE(MailAttachmentBefore(column, order, a, c));
                        }
                    }
                }
            }
        }
    }
}

TEST(MailAttachmentMessageFiles, AreTheMessagesOwnFilesInAnyCase) {
    for (const char* name : {"email.txt", "EMAIL.TXT", "email.HTML", "MIME.txt"})
        EXPECT_TRUE(IsMessageFile(name)) << name;
    // These come close without matching: no extension, a further extension, and a mix of two
    // listed names.
    for (const char* name : {"email", "photo.jpg", "email.txt.bak", "mime.html"})
        EXPECT_FALSE(IsMessageFile(name)) << name;
}

// A mail whose folder lies in a temporary folder of its own, with files written into it.
class MailAttachmentTableTest : public ::testing::Test {
  protected:
    // The mail gets a subfolder, which leaves room beside it for files from outside and for
    // spotting a rename that climbs out.
    MailAttachmentTableTest() {
        mail_.dir = folder_ / "mail";
        std::filesystem::create_directories(mail_.dir);
    }
    // Takes a full path, for files outside the mail's folder as well; WriteInMail takes a bare
    // name.
    void Write(const std::string& path, std::size_t size) {
        const data::PathParts parts = data::SplitPath(path);
        testing::WriteMailFile(parts.Folder, std::string(data::PathName(path)), size);
    }
    void WriteInMail(const std::string& name, std::size_t size) {
        testing::WriteMailFile(mail_.dir, name, size);
    }
    std::vector<std::string> FolderNames() const { return testing::MailFolderNames(mail_.dir); }

    // The order of these members matters: they are built from top to bottom, and scoped_ is made
    // from asker_.
    TemporaryFolder folder_{"mail-attachments"};
    Mail mail_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped_{asker_};
};

TEST_F(MailAttachmentTableTest, AddFileTakesSizeAndUsageFromTheFolderAndListsOnce) {
    WriteInMail("email.txt", 12);
    WriteInMail("report.pdf", 2048);
    // The kilobyte is fixed here so that the size text does not depend on the program's setting.
    MailAttachmentTable table(mail_, *asker_, {.bytesPerKB = 1024});
    EXPECT_TRUE(table.AddFile(data::JoinPath(mail_.dir, "email.txt")));
    EXPECT_TRUE(table.AddFile(data::JoinPath(mail_.dir, "report.pdf")));
    // Refused although the folder differs, because report.pdf is listed already and only name and
    // extension are compared.
    EXPECT_FALSE(table.AddFile("elsewhere/report.pdf"));
    // No such file was written, so the row is added with size 0 and no usage.
    EXPECT_TRUE(table.AddFile(data::JoinPath(mail_.dir, "gone.doc")));
    ASSERT_EQ(mail_.attachments,
              (std::vector<MailAttachment>{AttachmentRow("email", "txt", 12, "text"),
                                           AttachmentRow("report", "pdf", 2048, "attachment"),
                                           AttachmentRow("gone", "doc", 0, "")}));
    EXPECT_EQ(table.Text(1, 0), "report");
    EXPECT_EQ(table.Text(1, 1), "pdf");
    // 2048 is below 10 * 1024, so the plain count is shown with its three blanks.
    EXPECT_EQ(table.Text(1, 2), "2048   ");
    EXPECT_EQ(table.Text(1, 3), "attachment");
    EXPECT_EQ(table.FilePath(1), data::JoinPath(mail_.dir, "report.pdf"));
    // A row whose file is missing has no icon, and rename and delete leave it alone.
    EXPECT_EQ(table.FilePath(2), "");
    EXPECT_FALSE(table.Rename(2));
    EXPECT_FALSE(table.Delete(2));
    // Both commands stop at the empty path, before any question or note.
    EXPECT_TRUE(asker_->Asked().empty());
    // The folder "x" is ignored here as well, and the second call finds nothing left to remove.
    EXPECT_TRUE(table.RemoveFile("x/gone.doc"));
    EXPECT_FALSE(table.RemoveFile("x/gone.doc"));
    EXPECT_EQ(table.RowCount(), 2);
}

TEST_F(MailAttachmentTableTest, AddFolderFilesListsTheFilesTakenInOnePass) {
    WriteInMail("email.txt", 4);
    WriteInMail("MIME.txt", 9);
    WriteInMail("scan.pdf", 5000);
    // A folder among the files, which must never become a row.
    std::filesystem::create_directories(std::filesystem::path(mail_.dir) / "Message");
    // Listed with size 1 while the file has 5000 bytes, to show that a row already there is not
    // refreshed.
    mail_.attachments = {AttachmentRow("scan", "pdf", 1)};
    MailAttachmentTable table(mail_, *asker_);
    // Only email.txt counts: MIME.txt is turned down by the filter, scan.pdf is listed and Message
    // is a folder.
    EXPECT_EQ(table.AddFolderFiles([](std::string_view name) { return name != "MIME.txt"; }), 1);
    table.Sort(0, data::SortAscending);
    EXPECT_EQ(mail_.attachments,
              (std::vector<MailAttachment>{AttachmentRow("email", "txt", 4, "text"),
                                           AttachmentRow("scan", "pdf", 1)}));
    // Without a filter MIME.txt is the one file still missing from the list.
    EXPECT_EQ(table.AddFolderFiles(), 1);
    EXPECT_EQ(table.RowCount(), 3);

    // A picture the message's HTML shows is inline, another one an attachment.
    std::ofstream(std::filesystem::path(mail_.dir) / "email.html")
        << "<p><img src=\"logo.png\"></p>";
    WriteInMail("logo.png", 7);
    WriteInMail("other.png", 7);
    // The three new ones are email.html, logo.png and other.png.
    EXPECT_EQ(table.AddFolderFiles(), 3);
    // By name the rows are now email.txt, email.html, logo, MIME, other, scan. The two email rows
    // tie and keep their earlier order, and MIME sorts as if in small letters, which puts logo at
    // 2 and other at 4.
    table.Sort(0, data::SortAscending);
    EXPECT_EQ(table.Text(1, 3), "text");
    EXPECT_EQ(table.Text(2, 0), "logo");
    EXPECT_EQ(table.Text(2, 3), "inline");
    EXPECT_EQ(table.Text(4, 0), "other");
    EXPECT_EQ(table.Text(4, 3), "attachment");
}

TEST_F(MailAttachmentTableTest, AddCopiesChosenFilesAndRefusesANameTheFolderHolds) {
    WriteInMail("report.pdf", 1);
    const std::string outside = folder_ / "outside";
    std::filesystem::create_directories(outside);
    Write(data::JoinPath(outside, "report.pdf"), 7);
    Write(data::JoinPath(outside, "photo.png"), 9);
    // A single answer holding both paths, as the file chooser is asked once. The name that clashes
    // comes first, to show that the next file is still copied.
    asker_->Push(std::vector<std::string>{data::JoinPath(outside, "report.pdf"),
                                          data::JoinPath(outside, "photo.png")});
    MailAttachmentTable table(mail_, *asker_);
    EXPECT_TRUE(table.Add());
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"InputFiles: File to add to email",
                                                         "Note: !file already exists"}));
    // The report.pdf in the folder has no row: a refused copy does not list the file that was in
    // its way.
    EXPECT_EQ(AttachmentRowNames(mail_), std::vector<std::string>{"photo.png"});
    // The size of the copy now in the mail's folder.
    EXPECT_EQ(mail_.attachments[0].Size, 9u);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"photo.png", "report.pdf"}));

    // A dropped file goes the same way: refused once its name is taken.
    EXPECT_FALSE(table.CopyIntoFolder(data::JoinPath(outside, "photo.png")));
    EXPECT_EQ(asker_->Asked().back(), "Note: !file already exists");
    EXPECT_EQ(table.RowCount(), 1);
}

TEST_F(MailAttachmentTableTest, RenameKeepsTheExtensionAndRefusesWhatWouldLeaveTheName) {
    WriteInMail("Report.pdf", 3);
    WriteInMail("other.pdf", 3);
    // A folder with the extension in its name, so that the answer "folder" runs into it and not
    // into a file.
    std::filesystem::create_directories(std::filesystem::path(mail_.dir) / "folder.pdf");
    struct Case {
        std::string answer, note;
    };
    // In turn: a change of letter case only, a step up with either slash, a leading blank, the
    // name of a file and the name of a folder.
    const Case refusals[] = {
        {"report", "Attachment not renamed"},
        {"..\\x", "Attachment not renamed"},
        {"../x", "Attachment not renamed"},
        {" spaced", "Attachment not renamed"},
        {"other", "Attachment [other.pdf] already exists"},
        {"folder", "Directory with same name [folder.pdf] already exists"},
    };
    for (const Case& c : refusals) {
        // Row and asker are new for each case, so the record holds just that case's question and
        // note.
        mail_.attachments = {AttachmentRow("Report", "pdf", 3)};
        auto asker = std::make_shared<ScriptedAsker>(AttachmentAnswers{c.answer});
        MailAttachmentTable table(mail_, *asker);
        EXPECT_FALSE(table.Rename(0)) << c.answer;
        EXPECT_EQ(asker->Asked(),
                  (std::vector<std::string>{"Question: Rename attachment [Report] to",
                                            "Note: " + c.note}))
            << c.answer;
        EXPECT_EQ(AttachmentRowNames(mail_), std::vector<std::string>{"Report.pdf"});
        EXPECT_EQ(FolderNames(),
                  (std::vector<std::string>{"Report.pdf", "folder.pdf", "other.pdf"}));
        // The place beside the mail's folder where "../x" would have put the file.
        EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x.pdf"));
    }

    mail_.attachments = {AttachmentRow("Report", "pdf", 3), AttachmentRow("other", "pdf", 3)};
    int released = 0;
    MailAttachmentTable table(mail_, *asker_, {.releaseViewer = [&] { ++released; }});
    // By name "other" goes before "Report", so the row to rename is number 1. The sort is also the
    // one Rename repeats afterwards.
    table.Sort(0, data::SortAscending);
    // A blank inside the name is fine; only one at its edge was refused above.
    asker_->Push(std::string("zz final"));
    EXPECT_TRUE(table.Rename(1));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(asker_->Asked().back(),
              "Note: Renamed attachment\nFrom  [Report.pdf]\nTo  [zz final.pdf]");
    // The renamed row has been sorted in again under its new name.
    EXPECT_EQ(AttachmentRowNames(mail_), (std::vector<std::string>{"other.pdf", "zz final.pdf"}));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"folder.pdf", "other.pdf", "zz final.pdf"}));
}

TEST_F(MailAttachmentTableTest, DeleteAsksForTheMessagesOwnFilesOnly) {
    WriteInMail("email.txt", 1);
    WriteInMail("photo.jpg", 1);
    mail_.attachments = {AttachmentRow("email", "txt", 1, "text"),
                         AttachmentRow("photo", "jpg", 1)};
    MailAttachmentTable table(mail_, *asker_);
    // The first answer declines, so the file and its row must both stay.
    asker_->Push(false);
    EXPECT_FALSE(table.Delete(0));
    EXPECT_EQ(AttachmentRowNames(mail_), (std::vector<std::string>{"email.txt", "photo.jpg"}));
    asker_->Push(true);
    EXPECT_TRUE(table.Delete(0));
    // Row 0 is photo.jpg by now, since the list moved up. It needs no answer, which is why the
    // record below holds two questions for three calls.
    EXPECT_TRUE(table.Delete(0));
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{
                                   "Confirm: Are you sure?\nThis file is not a mail attachment!",
                                   "Confirm: Are you sure?\nThis file is not a mail attachment!"}));
    EXPECT_TRUE(mail_.attachments.empty());
    // No remove callback was given, so the files went through the program's own delete.
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(MailAttachmentTableTest, AFailedDeleteKeepsItsRowAndShowsTheError) {
    WriteInMail("held.doc", 1);
    mail_.attachments = {AttachmentRow("held", "doc", 1)};
    // The callback replaces the program's delete and fails without touching the disk, like a file
    // held open elsewhere.
    MailAttachmentTable table(
        mail_, *asker_, {.remove = [](std::string_view path) -> data::Status {
            return std::unexpected(
                data::Error("remove " + std::string(data::PathName(path)) + ": file in use",
                            data::ErrorKind::AccessDenied));
        }});
    EXPECT_FALSE(table.Delete(0));
    // One note and no question, as held.doc is not one of the message's own files. The leading "!"
    // is put before the error's text by Delete.
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: !remove held.doc: file in use"});
    EXPECT_EQ(AttachmentRowNames(mail_), std::vector<std::string>{"held.doc"});
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"held.doc"});
}

}  // namespace
}  // namespace kestrel::mail
