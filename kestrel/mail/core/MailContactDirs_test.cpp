/*
 * Checks two sides of the contact table's display. The first test builds a real folder tree under
 * a temporary folder, ties it to an account and asks the table for a row's folder and for a
 * folder's row. The second calls the cell functions directly on one contact, changing its label
 * and junk mark between the checks, so each expectation depends on the changes above it.
 */
#include "kestrel/mail/core/MailContactTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

TEST(MailContactDirs, AContactAndItsCorrespondentFolderFindEachOther) {
    TemporaryFolder folder("contact-dirs");
    MailModel model;
    MailAccount account{.Name = "Work"};
    account.MailsDirName = folder / "mails";
    model.AddProvider(std::move(account));
    const std::string smith = folder / "mails/Smith";
    const std::string mail = folder / "mails/Smith/2024-03-05 14.07.09 Offer";
    // Creates the parent Smith as well, which the expectation for row 1 relies on; no folder is
    // made for Ann, so row 0 gives an empty text.
    std::filesystem::create_directories(mail);
    std::filesystem::create_directories(folder / "mails/Smith/notes");
    // The same folder name outside the account's mails folder, which must not lead back to a row.
    std::filesystem::create_directories(folder / "other/Smith");

    MailContactList list;
    // Two contacts share the name Smith under different addresses, so one folder fits two rows and
    // the lookup has to settle on one.
    list.Replace({Contact("Ann", "ann@x.org"), Contact("Smith", "js@x.org"),
                  Contact("Smith", "j.smith@y.org")});
    MailContactRegistry registry;
    MailContactTable table({.list = list, .registry = registry, .model = &model});
    table.ResetRows({});
    // The row numbers below hold only with Ann in row 0, hence the assertion that stops the test.
    ASSERT_EQ(table.At(0)->Name, "Ann");
    EXPECT_EQ(table.DirOf(0), "");
    EXPECT_EQ(table.DirOf(1), smith);
    struct Case {
        std::string dir;
        int row;
    };
    // The notes folder lies at the same depth as the mail folder and is just as empty; the name
    // alone tells them apart, and it gives no row.
    const Case cases[] = {
        {smith, 1},  // the first row of the two of that name
        {mail, 1},   // a mail folder stands for its correspondent folder
        {folder / "mails/Smith/notes", -1},
        {folder / "other/Smith", -1},
        {folder / "mails", -1},
        {folder / "mails/Nobody", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.RowOfDir(c.dir), c.row) << c.dir;
}

// The stamps and counts are printed: a test of both platforms.
TEST(MailContactCells, TextsAndLooks) {
    MailContact junk{.Name = "Spam", .Email = "s@x", .Recv = 0, .Label = " 2 #Red"};
    junk.Since = data::Time::Date(2024, 3, 5, 14, 7, 9, 0, data::Time::Zone::UTC);
    junk.Junk = true;
    junk.Sent = 4;
    // Knows the bare IDs "2" and "w" only, so the label " 2 #Red" finds its colours just when the
    // title is cut off and the blanks are trimmed.
    const MailLabelLookup labels = [](std::string_view id) -> std::optional<MailLabelColours> {
        if (id == "2") return MailLabelColours{.text = 7, .background = 9};
        if (id == "w") return MailLabelColours{.text = 5, .background = kMailWhite};
        return std::nullopt;
    };
    EXPECT_EQ(MailContactCellText(junk, 2), "2024-03-05 14:07:09");
    EXPECT_EQ(MailContactCellText(junk, 3), "");
    EXPECT_EQ(MailContactCellText(junk, 5), "4");
    EXPECT_EQ(MailContactCellText(junk, 8), "");
    EXPECT_EQ(MailContactCellStyle(junk, 0, labels).text, kMailGrey);
    EXPECT_EQ(MailContactCellStyle(junk, 1, labels).text, kMailGrey);
    // Junk greys columns 0, 1 and 6, while column 5 keeps the default look and column 7 takes the
    // label's colours.
    EXPECT_EQ(MailContactCellStyle(junk, 5, labels), MailCellLook{});
    EXPECT_EQ(MailContactCellStyle(junk, 6, labels).text, kMailGrey);
    EXPECT_EQ(MailContactCellStyle(junk, 7, labels), (MailCellLook{.text = 7, .background = 9}));
    junk.Label = "w#White";
    // The label's white background comes out as the default background; only its text colour
    // remains.
    EXPECT_EQ(MailContactCellStyle(junk, 7, labels), (MailCellLook{.text = 5}));
    junk.Label = "q#Unknown";
    EXPECT_EQ(MailContactCellStyle(junk, 7, labels), MailCellLook{});
    junk.Junk = false;
    EXPECT_EQ(MailContactCellStyle(junk, 0, labels), MailCellLook{});
    EXPECT_EQ(MailContactColumnLookOf(5).width, 40);
    EXPECT_EQ(MailContactColumnLookOf(0).title, "Name");
}

}  // namespace
}  // namespace kestrel::mail
