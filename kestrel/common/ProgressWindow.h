#pragma once
// The progress window of long jobs, "Busy with …": the job's text above a bar. The job runs on a
// task of its own and reports with ProgressUpdate; the window refreshes ten times a second and
// closes when the job ends. The window has no buttons: its close box ends the wait early, and
// the job then runs on.

#include <functional>
#include <string_view>

#include "data/Time.h"

namespace kestrel {

class KestrelSettings;

// Shows the window modal to the current form, in the big font of `settings`, runs `process` and
// returns when the window has closed. On the GUI thread. After an early close ProgressBusy() is
// still true: callers take that as a cancelled job; so it is when the window can't be made and
// the job never ran.
void ShowProgress(KestrelSettings& settings, std::string_view title, std::string_view action,
                  data::Duration remaining, std::function<void()> process);

}  // namespace kestrel
