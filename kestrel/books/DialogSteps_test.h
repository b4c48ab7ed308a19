#pragma once
// Runs one of the books' dialogs as a user meets it: inside an owner form's loop, with the
// test's steps on the shown dialog's fields, and the dialog cancelled if the steps left it open.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "kestrel/common/DialogDriver_test.h"

namespace kestrel::testing {

// `run` runs the dialog with a hook called once it runs; `Fields` finds the dialog's fields
// (`Complete()` when it found them all). The dialog's result, -1 when it could not run.
template <class Fields>
int RunDialogSteps(const std::function<data::Result<int>(std::function<void(gui::Dialog&)>)>& run,
                   const std::function<void(const Fields&)>& steps) {
    bool ran = false;
    data::Result<int> result = -1;
    RunInsideForm([&] {
        result = run([&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                ran = true;
                const Fields fields(shown);
                EXPECT_TRUE(fields.Complete());
                if (fields.Complete()) steps(fields);
                if (::IsWindowVisible(shown.Handle()) && shown.Result() == 0) shown.Cancel();
            });
        });
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(result.has_value());
    return result ? *result : -1;
}

}  // namespace kestrel::testing
