#include "kestrel/books/core/Account.h"
#include "kestrel/files/core/FileData.h"
