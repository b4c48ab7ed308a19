/*
 * Checks the default chart, the prefix rule for parents, the default labels and the rules that
 * contacts, bank accounts and booking types follow inside an Account. The plain tests work on bare
 * lists. Those on RulesTest share a fixture with books that hold the default chart and a scripted
 * asker: a test pushes the answers it wants given and then reads back what was asked. Lists are
 * filled directly, so a Reload call follows before the books are queried by ID.
 */
#include "kestrel/books/core/MasterData.h"

#include <gtest/gtest.h>

#include <memory>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The IDs are in byte order, where a prefix comes before its extensions: 0, 00, 000, 001, 01. Each
// piece but the last ends with a blank, since adjacent literals are joined without one and two IDs
// would fuse.
const char* const kDefaultIDs =
    "0 00 000 001 01 010 011 0110 0111 012 013 02 020 021 022 023 03 030 031 032 033 04 040 041 "
    "05 050 051 052 053 06 060 061 062 063 064 065 066 067 07 070 0700 0701 0702 071 072 073 074 "
    "075 09 1 10 100 101 11 12 120 121 122 123 124 13 130 131 1310 1311 132 133 14 15 16 160 161 "
    "162 163 164 168 1680 1681 1682 1687 1688 17 170 1700 1701 171 1710 1711 172 173 1730 1731 "
    "1732 174 175 1750 1751 176 178 179 19 2 20 200 201 202 204 21 210 211 212 213 22 220 221 222 "
    "223 23 24 25 250 251 252 26 27 28 280 2800 2801 2808 2809 281 2810 2811 2812 2817 2819 282 "
    "2820 2821 2828 2829 283 2830 2831 2832 2837 2839 284 2840 2841 2848 2849 285 2850 2851 2852 "
    "2857 2859 288 29 290 2900 2901 2906 2907 2909 291 2910 2911 2917 2919 3 30 300 309 31 310 "
    "319 32 320 329 33 330 339 34 340 349 35 350 359 36 360 369 37 370 371 379 4 40 400 401 404 "
    "406 407 409 41 410 411 412 4120 4125 4128 414 416 417 418 419 42 43 430 431 432 433 439 44 "
    "440 441 444 45 450 4500 4505 4508 451 452 4520 4525 4528 453 454 455 456 459 46 47 470 471 "
    "472 473 48 480 488 489 49 490 491 492 493 499 5 50 51 510 5100 5101 511 5110 519 52 520 529 "
    "53 530 531 532 539 54 55 550 5500 5501 5509 56 560 561 57 570 578 58 6 60 600 601 602 603 "
    "604 605 608 609 6090 6091 6094 6095 61 617 618 62 620 6200 6201 6202 6203 6204 621 622 623 "
    "624 6240 6241 63 630 6300 6301 6302 6308 6309 631 6310 6311 632 6320 6321 633 6330 6331 634 "
    "6340 6341 635 6350 6351 636 6360 6361 637 6370 6371 638 6380 6381 64 640 641 642 643 649 65 "
    "650 6500 6501 6502 6503 651 6510 6511 652 653 654 655 656 6560 6561 657 659 66 660 6600 6601 "
    "6602 661 662 6620 66200 66201 6621 66210 66211 663 6630 6631 664 668 669 6690 6691 67 670 "
    "6700 6701 6702 671 6710 6711 6712 672 673 68 680 689 69 690 691 692 6920 6921 693 694 695 "
    "696 697 7 70 700 701 702 703 704 705 708 71 712 713 715 717 7170 7171 72 74 740 741 742 743 "
    "75 750 751 752 753 754 755 756 76 760 7600 7601 761 762 7620 7621 763 7630 7631 764 769 77 "
    "771 7710 7711 7712 773 78 780 789 79 790 791 792 793 794";

TEST(DefaultChart, HoldsTheMinimumChartSortedByID) {
    std::string ids;
    for (const Post& post : DefaultPostList()) {
        // The separator goes in front of each ID but the first, so the joined text has no trailing
        // blank and can be compared whole.
        if (!ids.empty()) ids += ' ';
        ids += post.ID;
        EXPECT_FALSE(post.Title.empty()) << post.ID;
        EXPECT_TRUE(post.Comment.empty()) << post.ID;
    }
    EXPECT_EQ(ids, kDefaultIDs);
    EXPECT_EQ(DefaultPostList().size(), 479u);
    EXPECT_EQ(DefaultPostList()[0].Title, "Niet in de balance opgenomen rechten en verplichtingen");
}

// A parent need not be one character shorter: 60001 and 6000 both fall back to 600, as the chart
// has neither of them. 6 has only itself as a match, which does not count, and 8 has no prefix in
// the chart at all.
TEST(DefaultChart, ParentsAndCategories) {
    Posts chart = DefaultPosts();
    const struct {
        const char* id;
        const char* parent;
    } cases[] = {{"60001", "600"}, {"6000", "600"}, {"600", "60"},
                 {"60", "6"},      {"6", ""},       {"8", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PostsParentID(chart, c.id), c.parent) << c.id;
    const std::vector<Post> tops = Categories(chart);
    std::string ids;
    for (const Post& post : tops)
        ids += post.ID;
    // The IDs are joined without separators, so this stands for eight top posts, 0 to 7; a longer
    // ID among them would show up as extra digits.
    EXPECT_EQ(ids, "01234567");
    // The default chart has no post 6000; once it has one, 6000 is the parent of 60001.
    chart.push_back(std::make_unique<Post>(Post{"6000", "", ""}));
    // Moves the appended 6000 from the end to its place between 600 and 601, where it is the last
    // prefix of 60001 that the scan meets.
    SortPosts(chart);
    EXPECT_EQ(PostsParentID(chart, "60001"), "6000");
    // Children reads only the ID of the post it is given, so a post outside the chart will do.
    Post six{"6", "", ""};
    const auto children = Children(chart, six);
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.front()->ID, "60");
}

TEST(MasterData, ParentIgnoresLetterCase) {
    Posts chart = Posts::Empty();
    chart.push_back(std::make_unique<Post>(Post{"ab", "", ""}));
    // The parent comes back in the chart's spelling, not in that of the ID asked for.
    EXPECT_EQ(PostsParentID(chart, "ABC"), "ab");
    EXPECT_EQ(PostsParentID(chart, "ab"), "");
}

// The order matters beyond this test: AskLabelPicksClearsOrKeeps picks from the same list by
// index.
TEST(MasterData, DefaultLabels) {
    const data::List<ColorLabel> labels = DefaultLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].Text(), "aankoop# factuur");
    EXPECT_EQ(labels[0].TextColor, 200u);
    EXPECT_EQ(labels[1].TextColor, 13107200u);
    EXPECT_EQ(labels[2].LabelColor, 11862015u);
}

class RulesTest : public ::testing::Test {
  protected:
    RulesTest()
        : books_(InstalledBooksAsker(), nullptr, "/data/Shop", "Shop"),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_) {
        // The list is assigned behind the books' back, so ReloadPosts has to follow.
        books_.Posts = DefaultPosts();
        books_.ReloadPosts();
    }
    // The reference stays good when more contacts are added, because the list owns each contact
    // through a pointer; a test may hold two at once. The local pointer is empty after the move,
    // hence the return through back().
    Contact& AddContact(std::string id) {
        auto contact = std::make_unique<Contact>();
        contact->ID = std::move(id);
        books_.Contacts.push_back(std::move(contact));
        books_.ReloadContacts();
        return *books_.Contacts.back();
    }

    Account books_;
    std::shared_ptr<ScriptedAsker> asker_;
    // Declared after asker_, which its constructor takes: members are initialised in the order of
    // declaration.
    ScopedAsker scoped_;
};

TEST_F(RulesTest, CompanyBankAccountBecomesAPostOnce) {
    // Leaves 478 posts, so the 479 expected below means that exactly one was added.
    std::erase_if(books_.Posts.Items(), [](const auto& post) { return post->ID == "5501"; });
    books_.ReloadPosts();
    Contact& delta = AddContact("DELTA");
    delta.Banks = {Bank{"5501", "Current account", "", 0}, Bank{"", "No post", "", 0}};
    books_.CompanyID = "delta";
    EXPECT_EQ(books_.MyCompany(), &delta);
    books_.ReloadMyBankAccounts();
    // The second call is the point of the test: it must find the post made by the first and not
    // add another.
    books_.ReloadMyBankAccounts();
    int found = 0;
    for (const auto& post : books_.Posts) {
        if (post->ID != "5501") continue;
        ++found;
        EXPECT_EQ(post->Title, "Current account (DELTA)");
        EXPECT_EQ(post->Comment, "company bank account");
    }
    EXPECT_EQ(found, 1);
    // The bank without an ID has added no post.
    EXPECT_EQ(books_.Posts.size(), 479u);
    ASSERT_NE(books_.PostByID("5501"), nullptr);
    EXPECT_EQ(PostsParentID(books_.Posts, "5501"), "550");
    // A post derived from a bank account does not count as a change by the user.
    EXPECT_FALSE(books_.IsChanged());

    // An account booked on a post of the chart retitles that post.
    delta.Banks = {Bank{"5500", "Savings", "", 0}};
    books_.ReloadMyBankAccounts();
    EXPECT_EQ(books_.PostByID("5500")->Title, "Savings (DELTA)");
    EXPECT_EQ(books_.PostByID("5500")->Comment, "");
    // The count also shows that 5501 stays in the chart although the company no longer has that
    // account.
    EXPECT_EQ(books_.Posts.size(), 479u);
}

TEST_F(RulesTest, ContactIndexIgnoresCaseAndTheLaterContactWins) {
    Contact& first = AddContact("Delta");
    Contact& second = AddContact("DELTA");
    EXPECT_EQ(books_.ContactByID("delta"), &second);
    EXPECT_NE(books_.ContactByID("delta"), &first);
    EXPECT_TRUE(books_.IsContactID("DeLtA"));
    // No reload follows here, and ContactByBank still finds the new number.
    second.Banks = {Bank{"", "", "BE68 5390 0754 7034", 0}};
    EXPECT_EQ(books_.ContactByBank("BE68 5390 0754 7034"), &second);
    // The number is compared with its blanks, so the compact form finds nothing. Numbers should be
    // kept in the print form that ValidateAndFormatBankAccount gives them.
    EXPECT_EQ(books_.ContactByBank("BE68539007547034"), nullptr);
}

// Each case breaks one rule: a title of one blank counts as empty, the long ID has 21 characters
// against a limit of 20, 600 is a post of the default chart, and factuur belongs to the type added
// above.
TEST_F(RulesTest, BookingTypeChecksReportTheFirstFailure) {
    auto existing = std::make_unique<BookingType>();
    existing->ID = "factuur";
    existing->Title = "x";
    books_.BookingTypes.push_back(std::move(existing));
    books_.ReloadBookingTypes();
    const struct {
        const char* id;
        const char* title;
        const char* warning;
    } cases[] = {
        {"", "t", "!Empty BookingType.ID"},
        {"x", " ", "!Empty BookingType.Title"},
        {"two words", "t", "!Invalid BookingType.ID (single word, max 20 long)"},
        {"abcdefghijklmnopqrstu", "t", "!Invalid BookingType.ID (single word, max 20 long)"},
        {"600", "t", "!Invalid BookingType.ID (already used as Post.ID)"},
        {"factuur", "t", "!Invalid BookingType.ID (already used by other BookingType)"},
    };
    for (const auto& c : cases) {
        BookingType type;
        type.ID = c.id;
        type.Title = c.title;
        EXPECT_FALSE(ValidateBookingType(type, &books_, *asker_)) << c.id;
        // The asker keeps every question, so back() is the one this case raised.
        EXPECT_EQ(asker_->Asked().back(), std::string("Note: ") + c.warning);
    }
    BookingType ok{"verkoop", "sales", "", {}, "", ""};
    EXPECT_TRUE(ValidateBookingType(ok, &books_, *asker_));
    // The stored type passes although its ID is in the list: a type is no duplicate of itself,
    // while a second record with that ID failed above.
    EXPECT_TRUE(ValidateBookingType(*books_.BookingTypes[0], &books_, *asker_));
    BookingType post{"600", "t", "", {}, "", ""};
    // Without books there is no chart to clash with, so the ID 600 passes.
    EXPECT_TRUE(ValidateBookingType(post, nullptr, *asker_));
}

TEST_F(RulesTest, BankAccountNumbersAreCheckedAsIBAN) {
    Bank bank{"", "", "be68 5390 0754 7034", 0};
    EXPECT_TRUE(bank.ValidateAndFormatBankAccount(nullptr));
    EXPECT_EQ(bank.Number, "BE68 5390 0754 7034");
    // One digit differs from the valid number. The last account digit weighs 1000000 in the IBAN
    // check, which is 27 modulo 97, so the remainder becomes 28 where 1 is required.
    Bank wrong{"", "", "BE68 5390 0754 7035", 0};
    EXPECT_FALSE(wrong.ValidateAndFormatBankAccount(nullptr));
    asker_->Push(true);
    EXPECT_TRUE(wrong.ValidateAndFormatBankAccount(asker_.get()));
    // Confirming stores the number as it was typed.
    EXPECT_EQ(wrong.Number, "BE68 5390 0754 7035");
    EXPECT_EQ(asker_->Asked().back(),
              "Confirm: IBAN has incorrect check digits\nStore wrong number: BE68 5390 0754 7035");
}

TEST_F(RulesTest, AskLabelPicksClearsOrKeeps) {
    const data::List<ColorLabel> labels = DefaultLabels();
    std::string label = "bank# rekening uittreksel";
    // Index 2 is the second label, because the empty entry comes first.
    asker_->Push(Selection{"verkoop# factuur", 2});
    AskLabel(*asker_, "LABEL booking 700 DELTA", labels, label);
    EXPECT_EQ(label, "verkoop# factuur");
    asker_->Push(Selection{"", -1});  // cancelled
    AskLabel(*asker_, "LABEL booking 700 DELTA", labels, label);
    EXPECT_EQ(label, "verkoop# factuur");
    asker_->Push(Selection{"typed", -1});
    AskLabel(*asker_, "LABEL booking 700 DELTA", labels, label);
    EXPECT_EQ(label, "verkoop# factuur");
    // Same empty text as the cancelled answer above; only index 0 against -1 tells clearing from
    // cancelling.
    asker_->Push(Selection{"", 0});
    AskLabel(*asker_, "LABEL booking 700 DELTA", labels, label);
    EXPECT_EQ(label, "");
}

}  // namespace
}  // namespace kestrel
