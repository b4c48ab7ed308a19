#pragma once
#include "kestrel/app/Window.h"
