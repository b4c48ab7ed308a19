#include "gui/controls/button.h"
#include "gui/graphics/brush.h"
