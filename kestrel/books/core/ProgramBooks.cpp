// The program's one books registry, whose books ask through the asker installed at each call.

#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/InstalledServices.h"

namespace kestrel {

BooksRegistry& AccountRegistry() {
    static InstalledAsker asker;
    static BooksRegistry registry(asker);
    return registry;
}

std::shared_ptr<Account> CurrentAccount() {
    return AccountRegistry().Current();
}

}  // namespace kestrel
