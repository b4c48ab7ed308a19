#include "kestrel/books/core/Account.h"
