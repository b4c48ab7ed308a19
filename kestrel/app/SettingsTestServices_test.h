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
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {

struct SettingsTestServices {
    TestSpeech speech;
    TestWeather weather;
    ProgramTasks tasks;
    CurrentPaths current;
    TestAreaContext area{kestrelSettings()};
    SettingsPageServices services{
        .speech = speech,
        .weather = weather,
        .sleep = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
        .spawn = tasks.Spawner(),
        .current = current,
        .area = area.Context()};
    ~SettingsTestServices() { tasks.Join(); }
};

}  // namespace kestrel
