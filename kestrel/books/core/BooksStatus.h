#pragma once
// The books' texts of the main window's status line, which their tabs hand the window: the
// Balance and Bills tabs' record and the texts of the Periods and master data tabs.

#include <optional>
#include <string>
#include <vector>

#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {

// The Balance and Bills tabs.
struct BalanceStatus {
    std::optional<std::string> CompanyID{};  // none without current books
    std::string BalanceID{};                 // the balance model's period
    std::string PeriodID{};                  // the bookings model's period
    std::optional<StatusDir> Dir{};          // the current folder
};

std::string BalanceStatusText(const BalanceStatus& balance);
// The company IDs of every open books, in the registry's order.
std::string PeriodsStatusText(const std::vector<std::string>& openCompanyIDs);

// The master data tabs; `companyID` is the current books' (none without books).
enum class MasterDataTab { PostTypes, BookingTypes, DocumentTypes, Styles };
std::string MasterDataStatusText(MasterDataTab tab, const std::optional<std::string>& companyID);

}  // namespace kestrel
