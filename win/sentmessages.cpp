#include "win/sentmessages.h"

#include <windows.h>

namespace win {

void AnswerSentMessagesUntil(const std::function<bool()>& done) {
    while (!done()) {
        // Wakes for a sent message, or after 10 ms to ask again.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        // Looking for sent messages answers them; nothing is taken from the queue.
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace win
