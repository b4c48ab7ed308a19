#include "kestrel/app/Play.h"
#include <kestrel/app/Menu.h>
