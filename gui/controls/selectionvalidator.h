#pragma once
// Radio buttons bound as a group: every button's "CheckedValue" follows one data path, so the
// checked button's value is what the field takes, and a validator requires a selection.

#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "gui/controls/radiobutton.h"
#include "gui/core/property.h"

namespace gui {

// Fails with "<subject>: A selection is required." while the group has no checked button,
// whatever value it is given. The subject names the group: the title of the group box around it,
// or its buttons' texts (RadioButtonTexts).
class SelectionRequiredValidator : public Validator {
  public:
    SelectionRequiredValidator(const RadioButtonGroup& group, std::string_view subject);
    ValidationResult Validate(const PropertyValue& value) override;
    const std::string& Message() const { return message_; }

  private:
    const RadioButtonGroup& group_;
    std::string message_;
};

// The texts of the group's buttons joined by ", ".
std::string RadioButtonTexts(const RadioButtonGroup& group);

// Binds each button's "CheckedValue" to the data path and gives it the validator (which the
// caller keeps as long as the buttons); the first error ends it.
data::Status BindRadioButtonGroup(const RadioButtonGroup& group, std::string_view dataMember,
                                  Validator& validator);

}  // namespace gui
