#include "kestrel/mail/core/Inbox.h"
#include "kestrel/common/core/Ask.h"
