#include "kestrel/mail/core/Inbox.h"
#include <kestrel/books/Books.h>
