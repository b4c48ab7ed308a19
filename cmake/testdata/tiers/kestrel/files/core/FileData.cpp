#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/core/Inbox.h"
