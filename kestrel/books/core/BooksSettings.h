#pragma once
// The program settings that the books read: the period words, the balance's total lines and the
// program-wide colour labels offered while no books are current. The program's settings record
// fills this at load time; until then it holds the defaults.

#include <string>

#include "data/List.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

struct BooksSettings {
    std::string PeriodYears;  // default: the current year and the nine before it
    std::string PeriodQuarters = "Start Q1 Q2 Q3 Q4 End";
    std::string PeriodMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    std::string PeriodGroups = "In Out Contract Proposal Doc";
    bool ShowBalanceTotals = false;
    data::List<ColorLabel> Labels;  // no defaults

    // The defaults, the year words counted from the program's clock.
    static BooksSettings Defaults();
};

// The settings in force; the program replaces them when its settings are loaded.
BooksSettings& BooksConfig();

}  // namespace kestrel
