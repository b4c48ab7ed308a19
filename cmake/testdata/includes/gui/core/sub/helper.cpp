#include "gui/controls/label.h"
