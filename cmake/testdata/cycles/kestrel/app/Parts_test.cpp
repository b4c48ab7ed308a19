#include "kestrel/app/Parts.h"
#include "kestrel/app/Parts_test.h"
