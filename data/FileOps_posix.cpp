#include "data/FileOps.h"

namespace data {

// Natively no file carries a hidden attribute: a leading dot hides it.
void SetFileHidden(std::string_view, bool) {}

}  // namespace data
