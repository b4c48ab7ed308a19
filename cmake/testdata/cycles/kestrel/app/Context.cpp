#include "kestrel/app/Context.h"
#include "kestrel/app/Window.h"
