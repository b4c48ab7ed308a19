/*
 * Tests the address editor without any dialogs: ScriptedFinder stands in for the contact finder
 * and ScriptedAsker answers the confirmations and records the messages. The fixture builds one
 * header with contacts on both sides, and most tests construct an editor on it, run commands and
 * compare the rows as AddressRows prints them. The header passed in and the editor's own copy are
 * checked separately, since only Accept may carry changes from one to the other. The last test
 * covers the cell colours, which need no editor.
 */
#include "kestrel/mail/core/MailAddressEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// Joins usage and name, the first two columns, so a row reads like "To Carl" and one comparison
// checks order, side and contact.
std::vector<std::string> AddressRows(const MailAddressEditor& editor) {
    std::vector<std::string> rows;
    for (int row = 0; row < editor.RowCount(); ++row)
        rows.push_back(editor.Text(row, 0) + " " + editor.Text(row, 1));
    return rows;
}

// The finder as the editor meets it: what it was asked, and the contact it answers with.
struct ScriptedFinder {
    struct Asked {
        std::string name, usage;
        std::vector<std::string> usages;
        // Lets a test compare the whole list of recorded searches at once.
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    FoundContact answer;

    FindContact Run() {
        // The lambda keeps a pointer to this finder, so the finder must outlive the editor. The
        // answer is read at each call, so a test can change it after the editor is built.
        return [this](std::string_view name, std::string_view usage,
                      const std::vector<std::string>& usages) -> data::Result<FoundContact> {
            asked.push_back({std::string(name), std::string(usage), usages});
            return answer;
        };
    }
};

class MailAddressEditorTest : public ::testing::Test {
  protected:
    // Ann is both From and To, and Bob both Reply-To and CC, so each of them must appear in two
    // rows.
    MailAddressEditorTest() {
        who_.From = ann_;
        who_.ReplyTo = bob_;
        who_.To = {ann_, carl_};
        who_.CC = {bob_};
    }
    // The edit callback stays empty, so with these options Edit gives false for every row.
    MailAddressEditorOptions Options() { return {.find = finder_.Run()}; }

    ContactRef ann_ = Contact("Ann", "ann@x.org"), bob_ = Contact("Bob", "bob@x.org"),
               carl_ = Contact("Carl", "carl@x.org"), dora_ = Contact("Dora", "dora@x.org");
    MailWho who_;
    ScriptedFinder finder_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    // Declared after asker_ because members are initialised in declaration order and this one
    // takes asker_.
    ScopedAsker scoped_{asker_};
};

TEST_F(MailAddressEditorTest, ListsEachContactOncePerSideWithItsFirstUsage) {
    MailAddressEditor editor(who_, Options(), *asker_);
    EXPECT_EQ(AddressRows(editor), (std::vector<std::string>{"From Ann", "Reply-To Bob", "To Ann",
                                                             "To Carl", "CC Bob"}));
    EXPECT_EQ(editor.Text(1, 2), "bob@x.org");
    // Row 9 lies past the five rows, so the text is empty instead of an out-of-bounds read.
    EXPECT_EQ(editor.Text(9, 1), "");
    EXPECT_EQ(editor.At(-1), nullptr);
}

TEST_F(MailAddressEditorTest, DeletingTheFromRowClearsOnlyTheFromAndKeepsTheHeaderUntilAccepted) {
    MailAddressEditor editor(who_, Options(), *asker_);
    // The refused confirmation leaves row 0 as Ann's From row, which is why the second Delete can
    // use the same row number.
    asker_->Push(false);
    EXPECT_FALSE(editor.Delete(0));
    asker_->Push(true);
    EXPECT_TRUE(editor.Delete(0));
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Remove: Ann", "Confirm: Remove: Ann"}));
    // Ann keeps her To row, because the removal names the usage of the deleted row.
    EXPECT_EQ(AddressRows(editor),
              (std::vector<std::string>{"Reply-To Bob", "To Ann", "To Carl", "CC Bob"}));
    EXPECT_EQ(editor.Who().From, nullptr);
    EXPECT_EQ(editor.Who().To, (MailContacts{ann_, carl_}));
    // The caller's header is untouched, and without a sender it stays so.
    EXPECT_EQ(who_.From, ann_);
    // The fixture's header is the target here, so a failed Accept that still wrote would clear its
    // From.
    EXPECT_FALSE(editor.Accept(who_));
    EXPECT_EQ(asker_->Asked().back(), "Note: ![From] missing");
    EXPECT_EQ(who_.From, ann_);
}

TEST_F(MailAddressEditorTest, AcceptNeedsASenderAndAnyRecipient) {
    struct Case {
        std::string usage;  // the one recipient's, or empty for none
        std::string note;
    };
    const Case cases[] = {{"BCC", ""}, {"CC", ""}, {"To", ""}, {"", "Note: ![To] missing"}};
    for (const Case& c : cases) {
        MailWho header{.From = ann_};
        // A new asker for each case keeps the recorded messages from adding up across the loop.
        auto asker = std::make_shared<ScriptedAsker>();
        MailAddressEditor editor(header, Options(), *asker);
        if (!c.usage.empty()) {
            EXPECT_TRUE(editor.File(dora_, c.usage));
        }
        // An empty note means that Accept should succeed, so the same field gives both the
        // expected result and the expected message.
        EXPECT_EQ(editor.Accept(header), c.note.empty()) << c.usage;
        EXPECT_EQ(asker->Asked(),
                  c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
        if (c.note.empty()) {
            EXPECT_EQ(header.Tos(false), editor.Who().Tos(false));
        }
    }
}

TEST_F(MailAddressEditorTest, TheFinderFilesUnderTheUsageChosen) {
    MailAddressEditor editor(who_, Options(), *asker_);
    // Carl is already a To recipient, so filing him under CC tests a move within one side.
    finder_.answer = {.contact = carl_, .usage = "CC"};
    EXPECT_TRUE(editor.Insert());
    finder_.answer = {.contact = dora_, .usage = "Sender"};
    EXPECT_TRUE(editor.AddFrom());
    finder_.answer = {.contact = dora_, .usage = "BCC"};
    EXPECT_TRUE(editor.AddTo());
    // The default answer holds a null contact, as when nobody was chosen.
    finder_.answer = {};
    EXPECT_FALSE(editor.AddTo());
    using Asked = ScriptedFinder::Asked;
    // Four searches are recorded for three filings, because the one that ended without a contact
    // was still asked. "To" is proposed even where CC or BCC was then chosen.
    EXPECT_EQ(finder_.asked,
              (std::vector<Asked>{{"", "To", {"From", "Sender", "Reply-To", "To", "CC", "BCC"}},
                                  {"", "From", {"From", "Sender", "Reply-To"}},
                                  {"", "To", {"To", "CC", "BCC"}},
                                  {"", "To", {"To", "CC", "BCC"}}}));
    // Carl moved from To to CC.
    EXPECT_EQ(AddressRows(editor),
              (std::vector<std::string>{"From Ann", "Sender Dora", "Reply-To Bob", "To Ann",
                                        "CC Bob", "CC Carl", "BCC Dora"}));
    // An unknown usage and a null contact are both turned down before the header is touched.
    EXPECT_FALSE(editor.File(dora_, "XX"));
    EXPECT_FALSE(editor.File(nullptr, "To"));
}

TEST_F(MailAddressEditorTest, EditRunsTheContactDialogOnTheSharedRecord) {
    MailAddressEditor editor(who_, {.edit = [](MailContact& contact) -> data::Result<bool> {
                                 contact.Name = "Carl Jr";
                                 return true;
                             }},
                             *asker_);
    // Row 3 is Carl's To row, after From Ann, Reply-To Bob and To Ann.
    EXPECT_TRUE(editor.Edit(3));
    // The new name is visible through the fixture's own reference, so the dialog was given the
    // shared record and not a copy.
    EXPECT_EQ(carl_->Name, "Carl Jr");
    EXPECT_FALSE(editor.Edit(7));
}

TEST(MailAddressCellLook, JunkIsGreyElseTheLabelsColoursOutsideTheUsageColumn) {
    // Knows just two ids; "plain" has a white background so that the rule for dropping white can
    // be tested.
    const MailLabelLookup labels = [](std::string_view id) -> std::optional<MailLabelColours> {
        if (id == "red") return MailLabelColours{.text = 1, .background = 2};
        if (id == "plain") return MailLabelColours{.text = 3, .background = kMailWhite};
        return std::nullopt;
    };
    // Has a label with known colours as well, to show that junk wins over it.
    MailContact junk{.Label = "red", .Junk = true};
    // The spaces and the text after "#" must be gone before the lookup, which matches "red"
    // exactly.
    MailContact red{.Label = " red # Family"};
    MailContact plain{.Label = "plain"};
    EXPECT_EQ(MailAddressCellLook(junk, 1, labels), (MailCellLook{.text = kMailGrey}));
    EXPECT_EQ(MailAddressCellLook(junk, 0, labels), MailCellLook{});
    EXPECT_EQ(MailAddressCellLook(red, 2, labels), (MailCellLook{.text = 1, .background = 2}));
    EXPECT_EQ(MailAddressCellLook(red, 0, labels), MailCellLook{});
    // The text colour 3 is kept while the white background is left unset.
    EXPECT_EQ(MailAddressCellLook(plain, 3, labels), (MailCellLook{.text = 3}));
    EXPECT_EQ(MailAddressCellLook(MailContact{}, 1, labels), MailCellLook{});
}

}  // namespace
}  // namespace kestrel::mail
