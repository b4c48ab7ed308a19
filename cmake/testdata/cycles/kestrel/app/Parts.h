#pragma once
#include "kestrel/app/Start.h"
