#include "win/gdiplus.h"

#include <array>

namespace win {

std::string GpStatusString(int status) {
    static constexpr std::array<const char*, 22> names = {
        "Ok",
        "GenericError",
        "InvalidParameter",
        "OutOfMemory",
        "ObjectBusy",
        "InsufficientBuffer",
        "NotImplemented",
        "Win32Error",
        "WrongState",
        "Aborted",
        "FileNotFound",
        "ValueOverflow",
        "AccessDenied",
        "UnknownImageFormat",
        "FontFamilyNotFound",
        "FontStyleNotFound",
        "NotTrueTypeFont",
        "UnsupportedGdiplusVersion",
        "GdiplusNotInitialized",
        "PropertyNotFound",
        "PropertyNotSupported",
        "ProfileNotFound",
    };
    if (status < 0 || status >= static_cast<int>(names.size())) return "Unknown Status Value";
    return names[status];
}

}  // namespace win
