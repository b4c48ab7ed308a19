#include "kestrel/app/Menu.h"
#include "kestrel/app/Play.h"
