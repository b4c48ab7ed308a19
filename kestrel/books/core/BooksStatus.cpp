/*
 * Builds status line texts from plain values, with no state of its own. Each text names its
 * subject, then "#", then the company or a fallback word.
 */
#include "kestrel/books/core/BooksStatus.h"

#include "data/Strings.h"

namespace kestrel {

std::string BalanceStatusText(const BalanceStatus& balance) {
    if (!balance.CompanyID) {
        return "PERIOD # none";
    }
    // Only the lengths are compared: "2024" (4) against "2024Q1" (6) means the balance is of a
    // narrower period than the bookings, and this text leaves out the folder counts. Equal lengths
    // fall through to PERIOD, even if the IDs differ.
    if (balance.PeriodID.size() < balance.BalanceID.size()) {
        return data::JoinWords({"BOOKING", "#", *balance.CompanyID, balance.BalanceID});
    }
    std::vector<std::string> parts = {
        data::JoinWords({"PERIOD", "#", *balance.CompanyID, balance.BalanceID})};
    if (balance.Dir) {
        AppendDirCounts(parts, *balance.Dir);
    }
    return JoinStatusParts(parts);
}

std::string PeriodsStatusText(const std::vector<std::string>& openCompanyIDs) {
    std::string companies;
    for (const auto& id : openCompanyIDs) {
        companies += (companies.empty() ? "" : ", ") + id;
    }
    return data::JoinWords({"PERIODS", "#", companies});
}

std::string MasterDataStatusText(MasterDataTab tab, const std::optional<std::string>& companyID) {
    switch (tab) {
        case MasterDataTab::PostTypes:
            return TitledStatusText("POST types", companyID, "default");
        case MasterDataTab::BookingTypes:
            return TitledStatusText("BOOKING types", companyID, "none");
        case MasterDataTab::DocumentTypes:
            return "Document types # system";
        case MasterDataTab::Styles:
            return TitledStatusText("LABELS", companyID, "system");
    }
    // Reached only by a value outside the enumerators, which gets an empty text.
    return {};
}

}  // namespace kestrel
