#pragma once
// The asker that books made by a test take: the installed one, so that the asker the test
// installs (ScopedAsker) answers what the books ask.

#include "kestrel/common/core/InstalledServices.h"

namespace kestrel {

inline Asker& InstalledBooksAsker() {
    static InstalledAsker asker;  // holds nothing: every call goes to the one installed then
    return asker;
}

}  // namespace kestrel
