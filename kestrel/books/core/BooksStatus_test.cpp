/*
 * Pins the status texts character for character, including the spacing between parts and the
 * fallback words used when there is no company.
 */
#include "kestrel/books/core/BooksStatus.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(BooksStatus, BalanceTexts) {
    constexpr std::int64_t kKb = 1024;
    EXPECT_EQ(BalanceStatusText({}), "PERIOD # none");
    // The bookings' period has 4 characters and the balance's 6, so the shorter one selects the
    // BOOKING form.
    EXPECT_EQ(BalanceStatusText({.CompanyID = "QVN", .BalanceID = "2024Q1", .PeriodID = "2024"}),
              "BOOKING # QVN 2024Q1");
    // Equal period lengths select the PERIOD form with the folder counts. "2024" appears once,
    // from the balance, as the folder's own ID is not repeated, and 1024 bytes read as "1.00 Kb".
    EXPECT_EQ(
        BalanceStatusText({.CompanyID = "QVN",
                           .BalanceID = "2024",
                           .PeriodID = "2024",
                           .Dir = StatusDir{.ID = "2024", .Dirs = 4, .Files = 1, .Size = kKb}}),
        "PERIOD # QVN 2024   Dirs:4   Files:1 1.00 Kb");
}

TEST(BooksStatus, PeriodsTexts) {
    EXPECT_EQ(PeriodsStatusText({"QVN", "ACME"}), "PERIODS # QVN, ACME");
    // With no open books the text ends right at "#", without a trailing space.
    EXPECT_EQ(PeriodsStatusText({}), "PERIODS #");
}

TEST(BooksStatus, MasterDataTexts) {
    struct Case {
        MasterDataTab tab;
        std::optional<std::string> companyID;
        const char* text;
    };
    // Document types show "system" even with a company given, while the other tabs switch from
    // their own fallback word to the company's ID.
    const Case cases[] = {
        {MasterDataTab::PostTypes, std::nullopt, "POST types # default"},
        {MasterDataTab::PostTypes, "QVN", "POST types # QVN"},
        {MasterDataTab::BookingTypes, std::nullopt, "BOOKING types # none"},
        {MasterDataTab::BookingTypes, "QVN", "BOOKING types # QVN"},
        {MasterDataTab::DocumentTypes, "QVN", "Document types # system"},
        {MasterDataTab::Styles, std::nullopt, "LABELS # system"},
        {MasterDataTab::Styles, "QVN", "LABELS # QVN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MasterDataStatusText(c.tab, c.companyID), c.text)
            << static_cast<int>(c.tab) << " " << c.companyID.value_or("-");
    }
}

}  // namespace
}  // namespace kestrel
