/*
 * Ties the buttons of one radio group to a single data path and refuses the field while none is
 * checked. The validator ignores the value it is handed and asks the buttons themselves, through a
 * reference, so the group must outlive it.
 */
#include "gui/controls/selectionvalidator.h"

#include "gui/core/translation.h"

namespace gui {

SelectionRequiredValidator::SelectionRequiredValidator(const RadioButtonGroup& group,
                                                       std::string_view subject)
    : group_(group),
      message_(std::string(subject) + ": " + Translate("A selection is required.", {"gui"})) {}

ValidationResult SelectionRequiredValidator::Validate(const PropertyValue&) {
    for (RadioButton* button : group_.Buttons())
        if (button->Checked()) return std::nullopt;
    return ValidationError(data::Error(message_));
}

std::string RadioButtonTexts(const RadioButtonGroup& group) {
    std::string texts;
    for (RadioButton* button : group.Buttons()) {
        // The separator depends on the result so far, so leading empty texts add none: "", "A",
        // "B" gives "A, B".
        if (!texts.empty()) texts += ", ";
        texts += button->Text();
    }
    return texts;
}

data::Status BindRadioButtonGroup(const RadioButtonGroup& group, std::string_view dataMember,
                                  Validator& validator) {
    for (RadioButton* button : group.Buttons()) {
        Property* checkedValue = button->Property("CheckedValue");
        // Buttons bound before a failing one stay bound.
        if (auto s = checkedValue->SetSource(std::string(dataMember)); !s) return s;
        if (auto s = checkedValue->SetValidator(&validator); !s) return s;
    }
    return {};
}

}  // namespace gui
