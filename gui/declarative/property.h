#pragma once
// The value of a bindable field of a window description: null (the widget keeps its own value), a
// plain value, a binding made by Bind (a data path or an expression over the window's named
// widgets, binders and expressions), or a condition or expression the property follows.
//
//     decl::LineEdit{.Text = decl::Bind("Name")}          // the data binder's field Name
//     decl::PushButton{.Enabled = decl::Bind("cb1.Checked && cb2.Checked")}
//     decl::Label{.Text = "Amount:"}                       // a plain text

#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "data/Error.h"
#include "gui/core/property.h"
#include "gui/declarative/described.h"

namespace gui::decl {

// A validator description (Range): Create gives the toolkit validator.
using Validator = Described<CallCreate, data::Result<std::shared_ptr<gui::Validator>>>;

// A binding: the text of a data path or an expression, and the validator of the bound value.
struct BindData {
    std::string expression;
    Validator validator;
};

// A binding with the first validator given, or none.
inline BindData Bind(std::string expression) {
    return BindData{std::move(expression), {}};
}
inline BindData Bind(std::string expression, Validator validator) {
    return BindData{std::move(expression), std::move(validator)};
}

class Property {
  public:
    Property() = default;
    Property(BindData binding) : value_(std::move(binding)) {}
    // A condition or expression the description's author made: shared, or owned elsewhere (a
    // property of another widget) and then only referred to.
    Property(std::shared_ptr<gui::Condition> condition) : value_(std::move(condition)) {}
    Property(std::shared_ptr<gui::Expression> expression) : value_(std::move(expression)) {}
    Property(gui::Condition* condition) : value_(refer(condition)) {}
    Property(gui::Expression* expression) : value_(refer(expression)) {}
    Property(const char* text) : value_(PropertyValue(std::string(text))) {}
    Property(std::string text) : value_(PropertyValue(std::move(text))) {}
    // Any other plain value: a flag, a number, an image, a time ...
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Property> &&
             !std::is_convertible_v<T, gui::Condition*> &&
             !std::is_convertible_v<T, gui::Expression*> &&
             !std::is_convertible_v<T, std::shared_ptr<gui::Condition>> &&
             !std::is_convertible_v<T, std::shared_ptr<gui::Expression>> &&
             !std::is_convertible_v<T, std::string> && !std::is_same_v<std::decay_t<T>, BindData>)
        Property(T&& value)
        : value_(PropertyValue(std::forward<T>(value))) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    const BindData* Binding() const { return std::get_if<BindData>(&value_); }
    std::shared_ptr<gui::Condition> Condition() const {
        auto* c = std::get_if<std::shared_ptr<gui::Condition>>(&value_);
        return c ? *c : nullptr;
    }
    std::shared_ptr<gui::Expression> Expression() const {
        auto* e = std::get_if<std::shared_ptr<gui::Expression>>(&value_);
        return e ? *e : nullptr;
    }
    // The plain value, or null.
    const PropertyValue* Plain() const { return std::get_if<PropertyValue>(&value_); }

  private:
    template <class T>
    static std::shared_ptr<T> refer(T* p) {
        return std::shared_ptr<T>(std::shared_ptr<T>(), p);
    }

    std::variant<std::monostate, PropertyValue, BindData, std::shared_ptr<gui::Condition>,
                 std::shared_ptr<gui::Expression>>
        value_;
};

}  // namespace gui::decl
