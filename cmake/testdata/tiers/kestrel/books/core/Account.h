#include "kestrel/files/core/FileData.h"
#include "kestrel/common/core/Ask.h"
#include <string>
