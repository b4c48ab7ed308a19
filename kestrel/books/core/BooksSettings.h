#pragma once
// The program settings that the books read: the period words, the balance's total lines and their
// colour and the program-wide colour labels offered while no books are current. The program points
// them at its settings record; until then (and in tests) BooksConfig() holds them.

#include <functional>
#include <string>

#include "data/List.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

struct BooksSettings {
    std::string PeriodYears;  // default: the current year and the nine before it
    std::string PeriodQuarters = "Start Q1 Q2 Q3 Q4 End";
    std::string PeriodMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    std::string PeriodGroups = "In Out Contract Proposal Doc";
    bool ShowBalanceTotals = false;
    bool GrayBalanceTotals = false;  // total lines of the balance shown in grey
    data::List<ColorLabel> Labels;   // no defaults

    // The defaults, the year words counted from the program's clock.
    static BooksSettings Defaults();
};

// The settings used while no source is set.
BooksSettings& BooksConfig();

// Where the settings in force come from: the program reads them from its settings record at each
// use, so what the Settings tab changes counts at once. An empty source means BooksConfig().
void SetBooksSettingsSource(std::function<BooksSettings()> source);
// The settings in force now.
BooksSettings CurrentBooksSettings();

// The books' part of the program's settings record, read under its lock.
BooksSettings BooksSettingsOf(KestrelSettings& settings);

}  // namespace kestrel
