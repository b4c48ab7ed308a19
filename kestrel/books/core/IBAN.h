#pragma once
// International bank account numbers: parsing, the country formats and the MOD 97-10 check. Bank
// accounts of bookings and contacts are kept in the print form (groups of four) when they pass.

#include <string>
#include <string_view>

#include "data/Error.h"

namespace kestrel {

// The IBAN length of a country and the format of its domestic part: items of one class letter and
// a two-digit count ("F03F07F02": 3 digits, 7 digits, 2 digits).
struct CountrySettings {
    int Length = 0;
    std::string_view Format;
};

struct IBAN {
    std::string Code;       // the input without blanks, in upper case
    std::string PrintCode;  // Code in groups of four characters separated by blanks
    std::string CountryCode;
    std::string CheckDigits;
    const CountrySettings* Country = nullptr;
    std::string BBAN;  // Code from its fifth character on
};

// The settings of a two-letter country code; null for a country the table lacks.
const CountrySettings* CountryIBAN(std::string_view countryCode);

// Parses and checks a number; the error text tells the first check that failed.
data::Result<IBAN> NewIBAN(std::string_view text);

// The domestic part against its country's format.
data::Status ValidateBasicBankAccountNumber(std::string_view bban, std::string_view format);
// The check digits of a whole code (ISO 7064 MOD 97-10).
data::Status ValidateCheckDigits(std::string_view code);

}  // namespace kestrel
