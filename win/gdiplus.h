#pragma once
// Names of the GDI+ status codes.

#include <string>

namespace win {

// "Ok" for 0 ... "ProfileNotFound" for 21; "Unknown Status Value" for anything else.
std::string GpStatusString(int status);

}  // namespace win
