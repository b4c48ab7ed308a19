#pragma once
// The one way to raise a fault from a call that no caller expects to fail (building a window
// part, say): its value, or a data::Fault with its error.

#include <type_traits>
#include <utility>

#include "data/Error.h"

namespace data {

template <class T>
requires(!std::is_void_v<T>) T Must(Result<T> result) {
    if (!result) throw Fault(std::move(result.error()));
    return std::move(*result);
}
inline void Must(const Status& status) {
    if (!status) throw Fault(status.error());
}

}  // namespace data
