#include <string>
#include "kestrel/common/core/Ask.h"
#include "kestrel/files/core/FileData.h"
