#pragma once
// What the stand-in engine's variants share (StandInEngine.cpp, compiled once) with the file each
// variant compiles of its own (StandInEngineExports.cpp): the exports a variant may lack.

#include "kestrel/media/core/EngineApi.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#if defined(_WIN32)
#undef STANDIN_EXPORT
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#endif

namespace standin {

// mpv_wait_event's and mpv_free's work.
MpEvent* WaitEvent(void* handle, double timeout);
void FreeText(void* text);
// Whether this variant exports mpv_free: without it the texts handed out are kept and freed with
// the library. Defined by the variant's own file.
bool HasFree();

}  // namespace standin
