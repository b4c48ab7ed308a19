/*
 * Supplies list models and sample data that tests can alter directly. ValueListModel holds loose
 * values and CurrencyModel serves Currency records. Writing to the public values vector notifies
 * nobody, so a test alters the data first and then publishes the matching event.
 */
#pragma once
// Models for the tests of the combo box, the list box and the reflection models.

#include <string>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/Rational.h"
#include "gui/models.h"
#include "gui/reflectmodels.h"

namespace gui::testing {

// A list model over values that the test changes and then publishes.
class ValueListModel : public ListModelBase {
  public:
    std::vector<data::Value> values;
    ValueListModel() = default;
    explicit ValueListModel(std::vector<data::Value> v) : values(std::move(v)) {}
    int ItemCount() const override { return static_cast<int>(values.size()); }
    // An index outside the values throws std::out_of_range; a negative one converts to a huge
    // unsigned index and throws too.
    data::Value Value(int index) const override { return values.at(index); }
    // Turns false only when all four events are without handlers, so a view that has detached from
    // just some of them still shows up here.
    bool HasHandlers() {
        return ItemChanged().HasHandlers() || ItemsInserted().HasHandlers() ||
               ItemsRemoved().HasHandlers() || ItemsReset().HasHandlers();
    }
};

inline std::vector<data::Value> Texts(std::initializer_list<const char*> texts) {
    std::vector<data::Value> values;
    for (const char* t : texts)
        values.emplace_back(t);
    return values;
}

struct Currency {
    std::string Code;
    std::string Name;
    data::Rational Rate;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Code", &Currency::Code),
                          data::Field("Name", &Currency::Name),
                          data::Field("Rate", &Currency::Rate)};
    }
};

// Rates are exact fractions. 2/3 has no finite decimal form, so showing it with a fixed number of
// places needs rounding.
inline std::vector<Currency> Currencies() {
    return {{"EUR", "Euro", data::Rational(1)},
            {"USD", "Dollar", data::Rational(108, 100)},
            {"GBP", "Pound", data::Rational(2, 3)}};
}

// A changing list of currencies.
class CurrencyModel : public ReflectListModelBase<Currency> {
  public:
    bool HasHandlers() {
        return ItemChanged().HasHandlers() || ItemsInserted().HasHandlers() ||
               ItemsRemoved().HasHandlers() || ItemsReset().HasHandlers();
    }
};

}  // namespace gui::testing
