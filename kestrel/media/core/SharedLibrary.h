#pragma once
// The engine's library is loaded through the utility library's loader.

#include "data/SharedLibrary.h"

namespace kestrel::media {

using data::SharedLibrary;

}  // namespace kestrel::media
