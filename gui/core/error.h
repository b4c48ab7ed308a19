#pragma once
// Errors of the toolkit with fixed texts, shared by its windows.

#include "data/Error.h"

namespace gui {

// A property was given a value of a type it cannot take.
inline data::Error ErrInvalidType() {
    return data::Error("invalid type");
}

}  // namespace gui
