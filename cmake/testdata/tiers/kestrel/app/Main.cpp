#include "kestrel/mail/MailScreen.h"
#include "kestrel/books/core/Account.h"
