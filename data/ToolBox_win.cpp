#include <windows.h>

#include "data/ToolBox.h"

namespace data {

std::uint32_t TickCount() {
    return GetTickCount();
}

}  // namespace data
