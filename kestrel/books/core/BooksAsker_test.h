#pragma once
// What books and their screens made by a test take: the installed asker, so that the asker the
// test installs (ScopedAsker) answers what they ask, with the program's registry, settings record
// and GUI hand-over.

#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

inline Asker& InstalledBooksAsker() {
    static InstalledAsker asker;  // holds nothing: every call goes to the one installed then
    return asker;
}

inline BooksServices InstalledBooksServices() {
    static GuiHandOver gui;  // hands over through the program's one poster
    return {AccountRegistry(), InstalledBooksAsker(), kestrelSettings(), gui};
}

}  // namespace kestrel
