#include <kestrel/books/Books.h>
#include "kestrel/mail/core/Inbox.h"
