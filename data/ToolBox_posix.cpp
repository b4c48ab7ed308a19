/*
 * Counts milliseconds on the steady clock and lets the cast keep the low 32 bits.
 */
#include <chrono>

#include "data/ToolBox.h"

namespace data {

std::uint32_t SystemTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace data
