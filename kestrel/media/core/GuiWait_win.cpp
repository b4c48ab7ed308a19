#include <windows.h>

#include <algorithm>
#include <chrono>

#include "kestrel/media/core/GuiWait.h"

namespace kestrel::media {

data::SingleThreaded::Waiter SentMessagesWait() {
    return
        [](const std::function<bool()>& finished, std::chrono::steady_clock::time_point deadline) {
            while (!finished()) {
                const auto left = deadline - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero()) return finished();
                // Wakes for a sent message, or after a millisecond to look at the worker again.
                const auto wait = std::min<std::chrono::milliseconds>(
                    std::chrono::milliseconds(1),
                    std::chrono::duration_cast<std::chrono::milliseconds>(left));
                MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()),
                                            QS_SENDMESSAGE, 0);
                MSG message;
                // Looking for sent messages answers them; nothing is taken from the queue.
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
            return true;
        };
}

}  // namespace kestrel::media
