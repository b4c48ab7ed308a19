#pragma once
// The toolkit's set-up for the program, before the first window is built: the calling thread
// becomes the GUI thread, its stack is grown up front, the program's HTTP user agent is set and
// the toolkit's focus, interaction and validation-error effects are made.

namespace kestrel {

// Runs on the thread that is to be the GUI thread. Repeated calls put the effects, made at the
// first call, in place again.
void InitGui();

}  // namespace kestrel
