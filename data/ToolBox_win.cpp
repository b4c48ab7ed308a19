/*
 * Takes the tick count from the Windows call GetTickCount, whose 32-bit count of milliseconds
 * wraps to zero after about 49.7 days.
 */
#include <windows.h>

#include "data/ToolBox.h"

namespace data {

std::uint32_t SystemTickCount() {
    return GetTickCount();
}

}  // namespace data
