#pragma once
// What the calculator dialog does with its calculator and the saved calculations, apart from the
// controls: the saved list kept unique by name and sorted, the name list it offers, choosing,
// naming and deleting a calculation, evaluating the input and the text that "Copy" copies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Calculator.h"
#include "data/List.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

using Calculations = data::List<NamedStringValue>;

// Replaces the entry of that name (exact comparison) or adds it, then sorts by name in the
// natural order that ignores case.
void AddCalculation(Calculations& saved, std::string name, std::string formula);

// Lines joined by CR LF, as saved and as shown in the boxes.
std::string JoinCalculatorLines(const std::vector<std::string>& lines);

// The result as "Copy" puts it on the clipboard: the shortest decimal text that reads back as the
// same number, never in exponent form.
std::string CalculatorCopyText(double result);

class CalculatorSession {
  public:
    // Both outlive the session; `saved` is the settings' list.
    CalculatorSession(data::Calculator& calculator, Calculations& saved);

    // The empty entry, then every saved name.
    std::vector<std::string> NameList() const;
    // The entry of the calculator's name in NameList, 0 (the empty entry) when it isn't saved.
    int NameIndex() const;

    // Saves the input under the calculator's name, when it has one, unless the input is still the
    // one loaded and a calculation of that name is saved already: an untouched calculation never
    // overwrites a saved one.
    void SaveCurrent();
    // An entry was chosen: saves the current calculation, then loads the chosen one. The formula
    // for the input box, when a saved calculation was chosen.
    std::optional<std::string> Choose(std::string_view name);
    // The answer to "Name for this calculation": names and saves the calculation; an empty
    // answer leaves it unnamed.
    void Rename(std::string_view answer);
    // Removes the saved calculation of the current name; the calculation stays, unnamed.
    void Delete();

    // Evaluates the input box's text; the text for the output box, or nothing for an empty
    // input.
    std::optional<std::string> Recalculate(std::string_view inputText);

  private:
    void Save();

    data::Calculator& calculator_;
    Calculations& saved_;
    // The input as it was loaded into the box; evaluating another input makes it changed.
    std::string loaded_;
    bool changed_ = false;
};

}  // namespace kestrel
