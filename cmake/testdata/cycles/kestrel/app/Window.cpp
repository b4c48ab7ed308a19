#include "kestrel/app/Window.h"
#include "kestrel/app/Context.h"
