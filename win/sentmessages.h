#pragma once
// Waiting on the GUI thread for a background thread that may send one of this thread's windows a
// message meanwhile: a wait that answered nothing would wait for the thread while the thread
// waits for it.

#include <functional>

namespace win {

// Returns once `done` holds, answering the messages other threads send to this thread's windows
// until then (and nothing else: posted messages and input stay queued). `done` is asked again
// at least every 10 ms.
void AnswerSentMessagesUntil(const std::function<bool()>& done);

}  // namespace win
