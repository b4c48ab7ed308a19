#include <gui/core/window.h>
#include <windows.h>
