#include "kestrel/books/core/Account.h"
#include "kestrel/mail/MailScreen.h"
