#pragma once

namespace gui {

class FormBase;

namespace detail {
// Runs the form's layouts that have not placed their children yet, deferred to the end of an
// event or not, so that the form shows laid out.
void LayOutBeforeShow(FormBase& form);
}  // namespace detail

}  // namespace gui
