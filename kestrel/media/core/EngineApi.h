#pragma once
// The media engine's client interface as this program uses it: the records the engine hands back
// from its event wait and the C functions looked up by name in the engine library. Shared by the
// binding and by the stand-in engine the tests load, so both agree on one layout.

#include <array>
#include <cstdint>
#include <string_view>

extern "C" {

// One event as the engine returns it; it stays valid until the next wait on the same handle.
struct MpEvent {
    std::int32_t eventID;    // see MpEventID
    std::int32_t errID;      // the engine's error code for the event
    std::uint64_t userData;  // the reply identifier; always 0 here
    void* data;              // the event's detail record, or null
};

// The detail of a log-message event.
struct MpLogMessage {
    const char* prefix;
    const char* level;
    const char* text;
    std::int32_t logLevel;  // 10 fatal, 20 error, 30 warn, 40 info, 50 v, 60 debug, 70 trace
};

// The detail of a property-change event.
struct MpPropertyChange {
    const char* name;
    std::int32_t format;  // see MpFormat
    void* data;           // the value in that format, or null
};

using MpCreateFn = void* (*)();
using MpInitializeFn = int (*)(void* handle);
using MpDestroyFn = void (*)(void* handle);
using MpCommandFn = int (*)(void* handle, const char** words);
using MpCommandStringFn = int (*)(void* handle, const char* line);
using MpSetOptionStringFn = int (*)(void* handle, const char* name, const char* value);
using MpGetPropertyStringFn = char* (*)(void* handle, const char* name);
using MpSetPropertyStringFn = int (*)(void* handle, const char* name, const char* value);
using MpSetPropertyAsyncFn = int (*)(void* handle, std::uint64_t reply, const char* name,
                                     int format, void* data);
using MpObservePropertyFn = int (*)(void* handle, std::uint64_t reply, const char* name,
                                    int format);
using MpUnobservePropertyFn = int (*)(void* handle, std::uint64_t reply);
using MpWaitEventFn = MpEvent* (*)(void* handle, double timeout);
using MpRequestLogMessagesFn = int (*)(void* handle, const char* level);
using MpFreeFn = void (*)(void* text);
using MpWakeupFn = void (*)(void* handle);
using MpErrorStringFn = const char* (*)(int error);
}

namespace kestrel::media {

enum MpEventID : std::int32_t {
    kEventNone = 0,
    kEventShutdown = 1,
    kEventLogMessage = 2,
    kEventSetPropertyReply = 4,
    kEventPlaybackRestart = 21,  // a seek (or the start of a file) has ended: playback goes on
    kEventPropertyChange = 22,
};

enum MpFormat : std::int32_t {
    kFormatText = 1,
    kFormatFlag = 3,
    kFormatInt64 = 4,
    kFormatDouble = 5,
};

// The export names, in the order of the bound functions. The last three are optional: the one that
// gives back the texts that property reads return, the one that ends an event wait at once, and
// the one that names an error code.
inline constexpr std::array<std::string_view, 16> kEngineExports = {
    "mpv_create",
    "mpv_initialize",
    "mpv_destroy",
    "mpv_command",
    "mpv_command_string",
    "mpv_set_option_string",
    "mpv_get_property_string",
    "mpv_set_property_string",
    "mpv_set_property_async",
    "mpv_observe_property",
    "mpv_unobserve_property",
    "mpv_wait_event",
    "mpv_request_log_messages",
    "mpv_free",
    "mpv_wakeup",
    "mpv_error_string",
};
inline constexpr std::size_t kRequiredExports = 13;

// The engine library's file name in the resource folder.
inline constexpr std::string_view kEngineFileName = "qvn-mp.dll";

}  // namespace kestrel::media
