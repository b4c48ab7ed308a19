#pragma once
// Models for the tests of the combo box, the list box and the reflection models.

#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/Rational.h"
#include "gui/core/models.h"
#include "gui/core/reflectmodels.h"
#include "win/win.h"

namespace gui::testing {

// A list model over values that the test changes and then publishes.
class ValueListModel : public ListModelBase {
  public:
    std::vector<data::Value> values;
    ValueListModel() = default;
    explicit ValueListModel(std::vector<data::Value> v) : values(std::move(v)) {}
    int ItemCount() const override { return static_cast<int>(values.size()); }
    data::Value Value(int index) const override { return values.at(index); }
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

// The strings of a system list control, read with its count, length and text messages
// (CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT or the LB_ ones).
inline std::vector<std::string> ControlItemTexts(HWND control, UINT countMessage,
                                                 UINT lengthMessage, UINT textMessage) {
    std::vector<std::string> texts;
    const auto count = ::SendMessageW(control, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = ::SendMessageW(control, lengthMessage, i, 0);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(control, textMessage, i, reinterpret_cast<LPARAM>(text.data()));
        texts.push_back(win::Narrow(text.c_str()));
    }
    return texts;
}

}  // namespace gui::testing
