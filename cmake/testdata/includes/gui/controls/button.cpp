#include "gui/core/window.h"
#include "gui/graphics/brush.h"
