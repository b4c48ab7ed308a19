/*
 * Supplies an empty Waiter, so callers need no platform check.
 */
#include "kestrel/media/core/GuiWait.h"

namespace kestrel::media {

data::SingleThreaded::Waiter SentMessagesWait() {
    return {};
}

}  // namespace kestrel::media
