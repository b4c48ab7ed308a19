#pragma once
// The wait of a GUI thread for the engine's worker. The engine draws into a child of a window of
// the GUI thread and may send that window a message while it works; a GUI thread that waited
// without answering would wait for the engine while the engine waits for it.

#include "data/SingleThreaded.h"

namespace kestrel::media {

// Waits for the worker while answering the messages other threads send to this thread's windows
// (and nothing else: posted messages and input stay queued). Windows only; elsewhere the plain
// wait.
data::SingleThreaded::Waiter SentMessagesWait();

}  // namespace kestrel::media
