#pragma once
// Properties: named, observable values of a window (its text, enabled state, a check box's
// checked state ...). A property can follow a source: another property, a condition (boolean
// properties), an expression, or a text that names a field of bound data (served by the data
// binder). Boolean properties are conditions themselves.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "data/Error.h"
#include "gui/core/event.h"

namespace gui {

// "read-only property"
inline data::Error ErrPropertyReadOnly() {
    return data::Error("read-only property");
}
// "property not validatable"
inline data::Error ErrPropertyNotValidatable() {
    return data::Error("property not validatable");
}

// Any value; empty for null.
using PropertyValue = std::any;

// Same type and equal. Values of types the toolkit cannot compare never count as equal.
bool propertyValuesEqual(const PropertyValue& a, const PropertyValue& b);

class Condition {
  public:
    virtual ~Condition() = default;
    virtual gui::Event& Changed() = 0;
    virtual bool Satisfied() const = 0;
};

class Expression {
  public:
    virtual ~Expression() = default;
    virtual gui::Event& Changed() = 0;
    virtual PropertyValue Value() const = 0;
};

// What a validator finds wrong with a value: a title and a message ("Number out of allowed
// range", "Please enter a number from 1 to 12."), or a plain error without a title.
class ValidationError {
  public:
    ValidationError(std::string title, std::string message)
        : title_(std::move(title)), message_(std::move(message)), titled_(true) {}
    explicit ValidationError(const data::Error& plain) : message_(plain.Text()) {}
    const std::string& Title() const { return title_; }
    const std::string& Message() const { return message_; }
    // Whether the error carries a title (a plain error does not).
    bool Titled() const { return titled_; }
    // "title - message"; a plain error's text.
    std::string Error() const { return titled_ ? title_ + " - " + message_ : message_; }
    data::Error AsError() const { return data::Error(Error()); }

  private:
    std::string title_, message_;
    bool titled_ = false;
};

// The result of a validation: nothing when the value is valid.
using ValidationResult = std::optional<ValidationError>;

class Validator {
  public:
    virtual ~Validator() = default;
    virtual ValidationResult Validate(const PropertyValue& value) = 0;
};

class WidgetBase;

// Shows validation results to the user: each result of a validation run is handed over with the
// widget whose property was validated, valid results (nothing) included, so that errors that
// went away are taken down.
class ErrorPresenter {
  public:
    virtual ~ErrorPresenter() = default;
    virtual void PresentError(const ValidationResult& error, WidgetBase& widget) = 0;
};

class Property;

// What a property follows. `Other` carries any value that is not a source, which is refused.
struct PropertySource {
    std::variant<std::monostate, std::string, Property*, Condition*, Expression*, PropertyValue>
        source;
    PropertySource() = default;
    PropertySource(std::string path) : source(std::move(path)) {}
    PropertySource(const char* path) : source(std::string(path)) {}
    PropertySource(Property* p) : source(p) {}
    PropertySource(Condition* c) : source(c) {}
    PropertySource(Expression* e) : source(e) {}
    static PropertySource Other(PropertyValue v) {
        PropertySource s;
        s.source = std::move(v);
        return s;
    }
};

class Property {
  public:
    virtual ~Property() = default;
    virtual gui::Event& Changed() = 0;
    virtual PropertyValue Get() const = 0;
    PropertyValue Value() const { return Get(); }
    virtual bool ReadOnly() const = 0;
    virtual data::Status Set(const PropertyValue& value) = 0;
    virtual const PropertySource& Source() const = 0;
    virtual data::Status SetSource(PropertySource source) = 0;
    virtual bool Validatable() const = 0;
    virtual gui::Validator* Validator() const = 0;
    virtual data::Status SetValidator(gui::Validator* validator) = 0;
};

// A read-write (or, without a setter, read-only) property of any value.
class ValueProperty : public Property {
  public:
    ValueProperty(std::function<PropertyValue()> get,
                  std::function<data::Status(const PropertyValue&)> set, gui::Event& changed)
        : get_(std::move(get)), set_(std::move(set)), changed_(changed) {}
    ~ValueProperty() override;
    gui::Event& Changed() override { return changed_; }
    PropertyValue Get() const override { return get_(); }
    bool ReadOnly() const override { return !set_; }
    // Nothing for a value of the same type equal to the current one.
    data::Status Set(const PropertyValue& value) override;
    const PropertySource& Source() const override { return source_; }
    // Follows another property ("source cycle" when that leads back here) or an expression; a
    // text or null attaches nothing; anything else is "invalid source type".
    data::Status SetSource(PropertySource source) override;
    bool Validatable() const override { return !ReadOnly(); }
    gui::Validator* Validator() const override { return validator_; }
    data::Status SetValidator(gui::Validator* validator) override;

  private:
    std::function<PropertyValue()> get_;
    std::function<data::Status(const PropertyValue&)> set_;
    gui::Event& changed_;
    PropertySource source_;
    int sourceChangedHandle_ = -1;
    gui::Validator* validator_ = nullptr;
};

// An integer held by a property value, of any of the integer types bindings use.
bool propertyValueInt(const std::any& value, long long& out);

// The resource name a property value gives: a text, or an integer as its decimal text.
std::optional<std::string> resourceNameOf(const std::any& value);

// A text property: a value that is no text sets the empty text.
std::unique_ptr<ValueProperty> NewTextProperty(std::function<std::string()> get,
                                               std::function<data::Status(const std::string&)> set,
                                               gui::Event& changed);

// A read-write (or read-only) boolean property; it is a condition too.
class BoolProperty : public Property, public Condition {
  public:
    BoolProperty(std::function<bool()> get, std::function<data::Status(bool)> set,
                 gui::Event& changed)
        : get_(std::move(get)), set_(std::move(set)), changed_(changed) {}
    ~BoolProperty() override;
    gui::Event& Changed() override { return changed_; }
    PropertyValue Get() const override { return get_(); }
    bool Satisfied() const override { return get_(); }
    bool ReadOnly() const override { return !set_; }
    // Calls the setter every time, also with the current value. A value that is not a boolean is
    // a programming error.
    data::Status Set(const PropertyValue& value) override;
    data::Status Set(bool value);
    const PropertySource& Source() const override { return source_; }
    // Follows a condition ("source cycle" when it leads back here) or an expression's boolean
    // values; a text or null attaches nothing.
    data::Status SetSource(PropertySource source) override;
    bool Validatable() const override { return false; }
    gui::Validator* Validator() const override { return nullptr; }
    data::Status SetValidator(gui::Validator*) override {
        return data::Fail(ErrPropertyNotValidatable());
    }

  private:
    std::function<bool()> get_;
    std::function<data::Status(bool)> set_;
    gui::Event& changed_;
    PropertySource source_;
    int sourceChangedHandle_ = -1;
};

// Fails with "source cycle" when following `source` through property sources reaches `prop`.
data::Status checkPropertySource(const Property* prop, const PropertySource& source);

}  // namespace gui
