/*
 * Records the first thread that checks in as the GUI thread and, with assertions on, panics when
 * another thread checks in later. The recorded id and the switch live in data; the mutex here
 * settles which first call wins.
 */
#include "win/assert.h"

#include <mutex>
#include <thread>

#include "data/Assert.h"
#include "data/Error.h"
#include "data/Log.h"
#include "data/SingleThreaded.h"

namespace win {

// One switch and one GUI thread for the whole program: data's.
void SetUseAssert(bool on) {
    data::UseAssert.store(on);
}
bool UseAssert() {
    return data::UseAssert.load();
}

void CheckMessageThread() {
    const std::thread::id current = std::this_thread::get_id();
    std::thread::id gui = data::GuiThreadId();
    // A default id names no thread, so it stands for "not yet recorded".
    if (gui == std::thread::id()) {
        static std::mutex recording;
        std::lock_guard lock(recording);
        // Read again under the lock: two threads may both have found no id above, and the second
        // must see the first one's record and go on to the check.
        gui = data::GuiThreadId();
        if (gui == std::thread::id()) {
            data::SetGuiThreadId(current);
            return;
        }
    }
    if (data::UseAssert.load() && gui != current) {
        static constexpr const char* text = "assert failed: win.CheckMessageThread";
        data::LogLine(text);
        data::Panic(text);
    }
}

bool IsMessageThread() {
    return data::IsGuiThread();
}

void ResetMessageThreadForTest() {
    data::SetGuiThreadId({});
}

}  // namespace win
