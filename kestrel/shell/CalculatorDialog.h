#pragma once
// The line calculator dialog: one expression a line on the left, their results on the right a
// second after the last keystroke, and named calculations kept in the settings. GUI thread only.

#include "data/Calculator.h"
#include "data/Error.h"

namespace kestrel {

class Asker;
class KestrelSettings;

// The modal dialog over the calculator, owned by the current form; its result code. The named
// calculations are the record's; a name and a deletion are asked through `asker`.
data::Result<int> RunCalcDialog(data::Calculator& calculator, KestrelSettings& settings,
                                Asker& asker);

// The About menu's calculator: a new one named "Calculator", so its input is kept under that name.
void RunCalculator(KestrelSettings& settings, Asker& asker);

}  // namespace kestrel
