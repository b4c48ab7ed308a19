#pragma once
// The line calculator dialog: one expression a line on the left, their results on the right a
// second after the last keystroke, and named calculations kept in the settings. GUI thread only.

#include "data/Calculator.h"
#include "data/Error.h"

namespace kestrel {

// The modal dialog over the calculator, owned by the current form; its result code.
data::Result<int> RunCalcDialog(data::Calculator& calculator);

// The About menu's calculator: a new one named "Calculator", so its input is kept under that name.
void RunCalculator();

}  // namespace kestrel
