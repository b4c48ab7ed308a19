/*
 * Holds the one AreaHooks object, made on the first call.
 */
#include "kestrel/app/AreaHooks.h"

namespace kestrel {

AreaHooks& Hooks() {
    static AreaHooks hooks;
    return hooks;
}

}  // namespace kestrel
