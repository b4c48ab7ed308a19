#include "kestrel/app/Start.h"
