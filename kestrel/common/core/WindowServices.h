#pragma once
// What the common windows that read the settings and ask the user take: the settings record (the
// font, the markdown and link choices) and the asker. An area hands its context; a test of the
// common area hands the two it made.

#include "kestrel/common/core/AreaContext.h"

namespace kestrel {

struct WindowServices {
    WindowServices(KestrelSettings& settings, Asker& asker) : settings(settings), asker(asker) {}
    // Not explicit: an area passes its context as it is.
    WindowServices(const AreaContext& area)  // NOLINT(google-explicit-constructor)
        : settings(area.settings), asker(area.asker) {}

    KestrelSettings& settings;
    Asker& asker;
};

}  // namespace kestrel
