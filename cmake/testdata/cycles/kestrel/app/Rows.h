#pragma once
#include "kestrel/app/Tabs.h"
