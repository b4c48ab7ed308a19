#pragma once
// Errors of the toolkit with fixed texts, shared by its windows.

#include <string_view>

#include "data/Error.h"
#include "data/Log.h"

namespace gui {

// A property was given a value of a type it cannot take.
inline data::Error ErrInvalidType() {
    return data::Error("invalid type");
}

// A step of a window procedure that failed for reasons outside the program (a window that could
// not be moved or sized, a font or brush that could not be made) is logged and the program goes
// on; programming errors stay faults.
inline void LogFailure(std::string_view step, const data::Status& status) {
    if (!status) data::Log(step, "failed:", status.error());
}

}  // namespace gui
