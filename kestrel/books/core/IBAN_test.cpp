/*
 * Tests the parser, the format check and the country table. Complete numbers go through NewIBAN,
 * for their parts or for the message of the check that stops them. The format check is also called
 * directly, for classes that the parser cannot reach, and the table is tested through its lookup
 * alone.
 */
#include "kestrel/books/core/IBAN.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(IBAN, ValidNumberGetsItsPrintFormInUpperCase) {
    auto iban = NewIBAN("be68 5390 0754 7034");
    // An assertion rather than an expectation, because the lines below read the value, which a
    // failed result lacks.
    ASSERT_TRUE(iban) << iban.error().Text();
    EXPECT_EQ(iban->Code, "BE68539007547034");
    EXPECT_EQ(iban->PrintCode, "BE68 5390 0754 7034");
    EXPECT_EQ(iban->CountryCode, "BE");
    EXPECT_EQ(iban->CheckDigits, "68");
    EXPECT_EQ(iban->BBAN, "539007547034");
    ASSERT_NE(iban->Country, nullptr);
    EXPECT_EQ(iban->Country->Length, 16);
}

// 22 characters make five full groups and one of two; 15 make three full groups and one of three.
TEST(IBAN, LastGroupHoldsTheRemainingCharacters) {
    auto iban = NewIBAN("DE89370400440532013000");
    ASSERT_TRUE(iban) << iban.error().Text();
    EXPECT_EQ(iban->PrintCode, "DE89 3704 0044 0532 0130 00");
    auto norway = NewIBAN("NO9386011117947");
    ASSERT_TRUE(norway) << norway.error().Text();
    EXPECT_EQ(norway->PrintCode, "NO93 8601 1117 947");
}

// Each text passes the checks before the one it is meant to fail: the letter O among the German
// digits is a valid character at a valid length, so only the format refuses it. The last literal
// is split because a hex escape would otherwise take in the digits after it.
TEST(IBAN, EachCheckHasItsMessage) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"BE68 5390 0754 7035", "IBAN has incorrect check digits"},
        {"BE6853900754703",
         "IBAN length 15 does not match length 16 specified for country code BE"},
        {"US64SVBKUS6S3300958879", "Unsupported country code US"},
        {"DE89370400440532O13000",
         "BBAN part of IBAN is not formatted according to country specification"},
        {"BE68-5390-0754-7034", "IBAN can contain only alphanumeric characters"},
        {"", "IBAN must start with country code (2 characters) and check digits (2 digits)"},
        {"BEX8539007547034",
         "IBAN must start with country code (2 characters) and check digits (2 digits)"},
        {"BE68\t539007547034", "IBAN can contain only alphanumeric characters"},
        {"BE68\xC2\xA0"
         "539007547034",
         "IBAN can contain only alphanumeric characters"},
    };
    for (const auto& c : cases) {
        auto iban = NewIBAN(c.text);
        ASSERT_FALSE(iban) << c.text;
        EXPECT_EQ(iban.error().Text(), c.error) << c.text;
    }
}

// Called directly because NewIBAN turns letters into capitals first, so L could not match there
// and W only digits.
TEST(IBAN, UpperCasedCodeMeetsNoLowerCaseClass) {
    EXPECT_TRUE(ValidateBasicBankAccountNumber("ab1", "L02F01"));
    EXPECT_FALSE(ValidateBasicBankAccountNumber("AB1", "L02F01"));
    EXPECT_TRUE(ValidateBasicBankAccountNumber("a1", "W02"));
    EXPECT_FALSE(ValidateBasicBankAccountNumber("A1", "W02"));
    EXPECT_TRUE(ValidateBasicBankAccountNumber("Ab", "C02"));
    EXPECT_FALSE(ValidateBasicBankAccountNumber("A", "C02"));
}

// Tries all 676 pairs of capitals. As each goes through the binary search, an entry out of order
// would also lower the count.
TEST(IBAN, CountryTableHasEveryCountryAndConsistentFormats) {
    EXPECT_NE(CountryIBAN("AD"), nullptr);
    EXPECT_NE(CountryIBAN("XK"), nullptr);
    EXPECT_EQ(CountryIBAN("US"), nullptr);
    int count = 0;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            // The closing zero is needed because the array is converted to a string view as a C
            // string.
            const char code[] = {a, b, 0};
            const CountrySettings* country = CountryIBAN(code);
            if (!country) continue;
            ++count;
            int total = 0;
            for (std::size_t i = 0; i + 2 < country->Format.size(); i += 3)
                total += (country->Format[i + 1] - '0') * 10 + (country->Format[i + 2] - '0');
            // MT, for example, has 4 + 5 + 18 = 27 = 31 - 4.
            EXPECT_EQ(total, country->Length - 4) << code;
        }
    }
    EXPECT_EQ(count, 72);
}

}  // namespace
}  // namespace kestrel
