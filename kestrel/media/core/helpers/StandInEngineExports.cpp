// The stand-in engine's exports that a variant may lack: built with STANDIN_WITHOUT_WAIT_EVENT or
// STANDIN_WITHOUT_FREE it lacks that export. The rest of the engine is compiled once for all
// variants (StandInEngine.cpp).

#include "kestrel/media/core/helpers/StandInEngine.h"

#ifndef STANDIN_WITHOUT_WAIT_EVENT
STANDIN_EXPORT MpEvent* mpv_wait_event(void* handle, double timeout) {
    return standin::WaitEvent(handle, timeout);
}
#endif

#ifndef STANDIN_WITHOUT_FREE
STANDIN_EXPORT void mpv_free(void* text) {
    standin::FreeText(text);
}
#endif

bool standin::HasFree() {
#ifdef STANDIN_WITHOUT_FREE
    return false;
#else
    return true;
#endif
}
