#include "kestrel/app/Tabs.h"
#include "kestrel/app/Menu.h"
#include "kestrel/app/Rows.h"
