/*
 * Exposes the compile-time KESTREL_SOURCE_DIR macro as a string view.
 */
#include "data/SourceFolder.h"

namespace data {

std::string_view BuildSourceFolder() {
    return KESTREL_SOURCE_DIR;
}

}  // namespace data
