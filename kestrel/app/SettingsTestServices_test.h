#pragma once
// What the Settings page takes of the program in the tests that build it whole: the recorded
// speech and weather, real sleeps, current values and tasks of its own, joined before the speech
// and the weather go, which the tasks reach.

#include <chrono>
#include <thread>

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {

struct SettingsTestServices {
    TestAreaContext area{kestrelSettings()};
    TestSpeech speech;
    TestWeather weather;
    ProgramTasks tasks;
    CurrentPaths current;
    SettingsPageServices services{
        .area = area.Context(),
        .speech = speech,
        .weather = weather,
        .sleep = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
        .spawn = tasks.Spawner(),
        .current = current};
    // The books groups show the program's current books.
    SettingsTestServices() { area.Context().books = &AccountRegistry(); }
    ~SettingsTestServices() { tasks.Join(); }
};

}  // namespace kestrel
