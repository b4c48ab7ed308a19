/*
 * Turns a text into an IBAN record, or into the message of the first check that fails. NewIBAN
 * cleans the text, then tests its characters, its start, the country, the length, the domestic
 * format and last the check digits, and each step leans on the ones before it. The country
 * settings sit in one constant table, which CountryIBAN searches and into which the finished
 * record points. The two Validate functions can also be called alone, so they test lengths
 * themselves.
 */
#include "kestrel/books/core/IBAN.h"

#include <array>
#include <string>

namespace kestrel {
namespace {

// Both views refer to string literals, so the table owns nothing and can be built at compile time.
struct CountryEntry {
    std::string_view code;
    // Length counts the whole code but the format only the part after the first four characters.
    // The counts must therefore add up to Length - 4: for BE, 3 + 7 + 2 = 12 = 16 - 4.
    CountrySettings settings;
};

// Sorted by country code, for the binary search.
constexpr std::array kCountries{
    CountryEntry{"AD", {24, "F04F04A12"}},
    CountryEntry{"AE", {23, "F03F16"}},
    CountryEntry{"AL", {28, "F08A16"}},
    CountryEntry{"AT", {20, "F05F11"}},
    CountryEntry{"AZ", {28, "U04A20"}},
    CountryEntry{"BA", {20, "F03F03F08F02"}},
    CountryEntry{"BE", {16, "F03F07F02"}},
    CountryEntry{"BG", {22, "U04F04F02A08"}},
    CountryEntry{"BH", {22, "U04A14"}},
    CountryEntry{"BR", {29, "F08F05F10U01A01"}},
    CountryEntry{"CH", {21, "F05A12"}},
    CountryEntry{"CR", {21, "F03F14"}},
    CountryEntry{"CY", {28, "F03F05A16"}},
    CountryEntry{"CZ", {24, "F04F06F10"}},
    CountryEntry{"DE", {22, "F08F10"}},
    CountryEntry{"DK", {18, "F04F09F01"}},
    CountryEntry{"DO", {28, "U04F20"}},
    CountryEntry{"EE", {20, "F02F02F11F01"}},
    CountryEntry{"ES", {24, "F04F04F01F01F10"}},
    CountryEntry{"FI", {18, "F06F07F01"}},
    CountryEntry{"FO", {18, "F04F09F01"}},
    CountryEntry{"FR", {27, "F05F05A11F02"}},
    CountryEntry{"GB", {22, "U04F06F08"}},
    CountryEntry{"GE", {22, "U02F16"}},
    CountryEntry{"GI", {23, "U04A15"}},
    CountryEntry{"GL", {18, "F04F09F01"}},
    CountryEntry{"GR", {27, "F03F04A16"}},
    CountryEntry{"GT", {28, "A04A20"}},
    CountryEntry{"HR", {21, "F07F10"}},
    CountryEntry{"HU", {28, "F03F04F01F15F01"}},
    CountryEntry{"IE", {22, "U04F06F08"}},
    CountryEntry{"IL", {23, "F03F03F13"}},
    CountryEntry{"IS", {26, "F04F02F06F10"}},
    CountryEntry{"IT", {27, "U01F05F05A12"}},
    CountryEntry{"JO", {30, "U04F04A18"}},
    CountryEntry{"KW", {30, "U04A22"}},
    CountryEntry{"KZ", {20, "F03A13"}},
    CountryEntry{"LB", {28, "F04A20"}},
    CountryEntry{"LC", {32, "U04A24"}},
    CountryEntry{"LI", {21, "F05A12"}},
    CountryEntry{"LT", {20, "F05F11"}},
    CountryEntry{"LU", {20, "F03A13"}},
    CountryEntry{"LV", {21, "U04A13"}},
    CountryEntry{"MC", {27, "F05F05A11F02"}},
    CountryEntry{"MD", {24, "A20"}},
    CountryEntry{"ME", {22, "F03F13F02"}},
    CountryEntry{"MK", {19, "F03A10F02"}},
    CountryEntry{"MR", {27, "F05F05F11F02"}},
    CountryEntry{"MT", {31, "U04F05A18"}},
    CountryEntry{"MU", {30, "U04F02F02F12F03U03"}},
    CountryEntry{"NL", {18, "U04F10"}},
    CountryEntry{"NO", {15, "F04F06F01"}},
    CountryEntry{"PK", {24, "U04A16"}},
    CountryEntry{"PL", {28, "F08F16"}},
    CountryEntry{"PS", {29, "U04A21"}},
    CountryEntry{"PT", {25, "F04F04F11F02"}},
    CountryEntry{"QA", {29, "U04A21"}},
    CountryEntry{"RO", {24, "U04A16"}},
    CountryEntry{"RS", {22, "F03F13F02"}},
    CountryEntry{"SA", {24, "F02A18"}},
    CountryEntry{"SC", {31, "U04F02F02F16U03"}},
    CountryEntry{"SE", {24, "F03F16F01"}},
    CountryEntry{"SI", {19, "F05F08F02"}},
    CountryEntry{"SK", {24, "F04F06F10"}},
    CountryEntry{"SM", {27, "U01F05F05A12"}},
    CountryEntry{"ST", {25, "F08F11F02"}},
    CountryEntry{"TL", {23, "F03F14F02"}},
    CountryEntry{"TN", {24, "F02F03F13F02"}},
    CountryEntry{"TR", {26, "F05A01A16"}},
    CountryEntry{"UA", {29, "F06A19"}},
    CountryEntry{"VG", {24, "U04F16"}},
    CountryEntry{"XK", {20, "F04F10F02"}},
};

// The three tests compare plain ASCII ranges, so the locale has no say and a byte outside ASCII
// belongs to none of them.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The table uses only the classes A, F and U; the others serve formats passed in directly. An
// unknown class letter matches no character, so its format is refused.
bool InClass(char cls, char c) {
    switch (cls) {
        case 'A':
            return IsDigit(c) || IsUpper(c) || IsLower(c);
        case 'B':
            return IsDigit(c) || IsUpper(c);
        case 'C':
            return IsUpper(c) || IsLower(c);
        case 'F':
            return IsDigit(c);
        case 'L':
            return IsLower(c);
        case 'U':
            return IsUpper(c);
        case 'W':
            return IsDigit(c) || IsLower(c);
        default:
            return false;
    }
}

// The blank goes before every fourth character except the first, so a length of 16 leaves no blank
// at the end and a length of 15 ends in a group of three.
std::string GroupsOfFour(std::string_view code) {
    std::string print;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i > 0 && i % 4 == 0) print += ' ';
        print += code[i];
    }
    return print;
}

}  // namespace

// The comparison is case-sensitive, so "be" finds nothing. The pointer leads into the constant
// table: it stays valid for the whole run and must not be freed.
const CountrySettings* CountryIBAN(std::string_view countryCode) {
    std::size_t low = 0, high = kCountries.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        // Entries before low are smaller than the code and those from high on are not, so the loop
        // ends at the first entry that is not smaller. An entry out of order could be missed.
        if (kCountries[mid].code < countryCode) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // For "US" the search stops at "VG", so equality must be tested; for "ZZ" it stops past the
    // last entry, so the bound comes first.
    if (low < kCountries.size() && kCountries[low].code == countryCode)
        return &kCountries[low].settings;
    return nullptr;
}

// One position runs through the number while the format's items are used up. For "F03F07F02" it
// passes characters 0 to 2, 3 to 9 and 10 to 11 and must then stand at the end, 12.
data::Status ValidateBasicBankAccountNumber(std::string_view bban, std::string_view format) {
    const auto refuse = [] {
        return data::Fail("BBAN part of IBAN is not formatted according to country specification");
    };
    std::size_t pos = 0;
    // Written as i + 2 because size() - 2 would wrap around for a format shorter than two
    // characters.
    for (std::size_t i = 0; i + 2 < format.size(); i += 3) {
        const char cls = format[i];
        const int count = (format[i + 1] - '0') * 10 + (format[i + 2] - '0');
        for (int n = 0; n < count; ++n, ++pos) {
            if (pos >= bban.size() || !InClass(cls, bban[pos])) return refuse();
        }
    }
    // Characters left over after the last item make the number too long.
    if (pos != bban.size()) return refuse();
    return {};
}

// Moves the first four characters to the end, reads letters as two digits and needs remainder 1
// modulo 97. "BE68539007547034" becomes 539007547034 11 14 68, which leaves 1. Lower-case letters
// are refused, so the code must come in upper case.
data::Status ValidateCheckDigits(std::string_view code) {
    // Without this test substr(4) would throw for a shorter code.
    if (code.size() < 4) return data::Fail("IBAN check digits validation failed");
    const std::string moved = std::string(code.substr(4)) + std::string(code.substr(0, 4));
    // The remainder digit by digit: the number may have any length.
    int remainder = 0;
    // The remainder is at most 96, so the value before the modulo is at most 969 and cannot
    // overflow.
    const auto add = [&remainder](int digit) { remainder = (remainder * 10 + digit) % 97; };
    for (const char c : moved) {
        if (IsDigit(c)) {
            add(c - '0');
        } else if (IsUpper(c)) {
            // E gives 14, added as 1 and then 4, because each call shifts the number by only one
            // decimal place.
            const int value = c - 'A' + 10;
            add(value / 10);
            add(value % 10);
        } else {
            return data::Fail("IBAN check digits validation failed");
        }
    }
    if (remainder != 1) return data::Fail("IBAN has incorrect check digits");
    return {};
}

data::Result<IBAN> NewIBAN(std::string_view text) {
    IBAN iban;
    for (const char c : text) {
        // Only the plain blank is dropped; a tab stays in and fails the character check below.
        if (c == ' ') continue;
        iban.Code += IsLower(c) ? static_cast<char>(c - 32) : c;
    }
    for (const char c : iban.Code) {
        if (!IsDigit(c) && !IsUpper(c))
            return data::Fail("IBAN can contain only alphanumeric characters");
    }
    const std::string& code = iban.Code;
    // Only digits and capitals are left here, so "not a digit" means a capital letter. The size
    // test comes first to protect the indexes; it also catches an empty text, which passes the
    // loop above.
    if (code.size() < 4 || IsDigit(code[0]) || IsDigit(code[1]) || !IsDigit(code[2]) ||
        !IsDigit(code[3])) {
        return data::Fail(
            "IBAN must start with country code (2 characters) and check digits (2 digits)");
    }
    iban.CountryCode = code.substr(0, 2);
    iban.CheckDigits = code.substr(2, 2);
    iban.Country = CountryIBAN(iban.CountryCode);
    if (!iban.Country) return data::Fail("Unsupported country code " + iban.CountryCode);
    if (static_cast<int>(code.size()) != iban.Country->Length) {
        return data::Fail("IBAN length " + std::to_string(code.size()) + " does not match length " +
                          std::to_string(iban.Country->Length) + " specified for country code " +
                          iban.CountryCode);
    }
    iban.BBAN = code.substr(4);
    if (auto status = ValidateBasicBankAccountNumber(iban.BBAN, iban.Country->Format); !status)
        return data::Fail(status.error());
    // Takes the whole code, since the country letters and the check digits enter the remainder
    // too.
    if (auto status = ValidateCheckDigits(code); !status) return data::Fail(status.error());
    iban.PrintCode = GroupsOfFour(code);
    return iban;
}

}  // namespace kestrel
