#include "data/Fonts.h"

namespace data {

// Only Windows has a fonts folder of its own.
std::string FontsFolder() {
    return {};
}

}  // namespace data
