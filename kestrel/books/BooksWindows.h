#pragma once
// What the books' windows read and ask, until the books take both from the program context: the
// program's settings record and the installed asker.

#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

inline WindowServices BooksWindows() {
    static InstalledAsker asker;  // holds nothing: it hands each question to the installed asker
    return {kestrelSettings(), asker};
}

}  // namespace kestrel
