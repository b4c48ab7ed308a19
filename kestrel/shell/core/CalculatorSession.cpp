/*
 * Keeps a calculator's title and input in step with a list of named formulas. Choosing a
 * calculation first stores the current one through SaveCurrent and then loads the other, while
 * Rename and SaveCurrent both write through Save into AddCalculation. loaded_ and changed_ link
 * evaluating to saving: Recalculate compares the input with the loaded text, and SaveCurrent skips
 * a calculation that is saved already and unchanged. An empty title means unnamed, and SaveCurrent
 * stores nothing under it.
 */
#include "kestrel/shell/core/CalculatorSession.h"

#include <algorithm>

#include "data/Format.h"
#include "data/Strings.h"

namespace kestrel {

namespace {

std::string TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

void AddCalculation(Calculations& saved, std::string name, std::string formula) {
    // Names differing only in case stay separate entries, since this comparison is exact although
    // the sort ignores case.
    std::erase_if(saved.Items(), [&](const NamedStringValue& entry) { return entry.Name == name; });
    saved.push_back(NamedStringValue{std::move(name), std::move(formula)});
    std::ranges::stable_sort(saved.Items(),
                             [](const NamedStringValue& a, const NamedStringValue& b) {
                                 return data::StringLT(a.Name, b.Name);
                             });
}

std::string JoinCalculatorLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string CalculatorCopyText(double result) {
    return data::ShortestFloatText(result);
}

CalculatorSession::CalculatorSession(data::Calculator& calculator, Calculations& saved)
    : calculator_(calculator), saved_(saved), loaded_(JoinCalculatorLines(calculator.Input)) {}

std::vector<std::string> CalculatorSession::NameList() const {
    std::vector<std::string> names{""};
    for (const NamedStringValue& entry : saved_)
        names.push_back(entry.Name);
    return names;
}

int CalculatorSession::NameIndex() const {
    const std::vector<std::string> names = NameList();
    // Starts behind the empty entry, so the result is one more than the position in saved_.
    for (size_t i = 1; i < names.size(); ++i) {
        if (names[i] == calculator_.Title) return static_cast<int>(i);
    }
    return 0;
}

void CalculatorSession::SaveCurrent() {
    if (calculator_.Title.empty()) return;
    const bool saved = std::ranges::any_of(
        saved_, [&](const NamedStringValue& entry) { return entry.Name == calculator_.Title; });
    if (!saved || changed_) Save();
}

void CalculatorSession::Save() {
    AddCalculation(saved_, calculator_.Title, JoinCalculatorLines(calculator_.Input));
    changed_ = true;  // from now on the saved one follows the input
}

std::optional<std::string> CalculatorSession::Choose(std::string_view name) {
    // Must come before the search: it can add, replace and re-sort entries, and choosing the
    // current name again then loads what was just saved.
    SaveCurrent();
    for (const NamedStringValue& entry : saved_) {
        if (entry.Name == name) {
            calculator_.Title = entry.Name;
            // The input box follows, and its recalculation comes later.
            calculator_.Input = data::SplitLines(entry.Value);
            loaded_ = entry.Value;
            changed_ = false;
            return entry.Value;
        }
    }
    return std::nullopt;
}

// The entry of the former name stays: naming "x" as "y" leaves both in the list. A blank answer
// only clears the title.
void CalculatorSession::Rename(std::string_view answer) {
    calculator_.Title = TrimBlanks(answer);
    if (!calculator_.Title.empty()) Save();
}

void CalculatorSession::Delete() {
    std::erase_if(saved_.Items(),
                  [&](const NamedStringValue& entry) { return entry.Name == calculator_.Title; });
    // Without a title SaveCurrent returns at once, so closing the dialog doesn't bring the deleted
    // entry back.
    calculator_.Title.clear();
}

std::optional<std::string> CalculatorSession::Recalculate(std::string_view inputText) {
    const std::vector<std::string> lines = data::SplitLines(inputText);
    if (lines.empty()) return std::nullopt;
    (void)calculator_.Run(lines);  // a failing line shows its error in its output line
    // Only ever set here, not cleared: after "1" was edited to "7" and saved, going back to "1"
    // must be saved too.
    if (JoinCalculatorLines(lines) != loaded_) changed_ = true;
    return JoinCalculatorLines(calculator_.Output);
}

}  // namespace kestrel
