#pragma once
// The program's services as the media tests give them to an engine or a screen: the process-wide
// settings record, and the asker and speech the test installs (none installed: nothing is asked
// or spoken), with tasks run at once.

#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel::media::test {

inline const AreaContext& MediaTestContext() {
    static TestAreaContext context(kestrelSettings());
    return context.Context();
}

}  // namespace kestrel::media::test
