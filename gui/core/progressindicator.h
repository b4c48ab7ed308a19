#pragma once
// Progress and an overlay icon on a form's task-bar button, through the shell's ITaskbarList3.

#include <windows.h>

#include <shobjidl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/graphics/icon.h"
#include "win/ole32.h"

namespace gui {

enum PIState : int {
    PINoProgress = 0,
    PIIndeterminate = 1,
    PINormal = 2,
    PIError = 4,
    PIPaused = 8,
};

class ProgressIndicator {
  public:
    ProgressIndicator(HWND hwnd, win::ComPtr<ITaskbarList3> taskbarList3)
        : hwnd_(hwnd), taskbarList3_(std::move(taskbarList3)) {}

    PIState State() const { return state_; }
    // "ITaskbarList3.setprogressState" when the shell refuses; the state stays.
    data::Status SetState(PIState state);
    std::uint32_t Total() const { return total_; }
    // Only stored: the next SetCompleted measures against it.
    void SetTotal(std::uint32_t total) { total_ = total; }
    std::uint32_t Completed() const { return completed_; }
    data::Status SetCompleted(std::uint32_t completed);
    // The icon at the window's DPI (null clears it); a description holding NUL becomes empty.
    data::Status SetOverlayIcon(IconPtr icon, const std::string& description);
    const IconPtr& OverlayIcon() const { return overlayIcon_; }
    const std::string& OverlayIconDescription() const { return overlayIconDescription_; }

  private:
    HWND hwnd_;
    win::ComPtr<ITaskbarList3> taskbarList3_;
    std::uint32_t completed_ = 0, total_ = 0;
    PIState state_ = PINoProgress;
    IconPtr overlayIcon_;
    std::string overlayIconDescription_;
};

// The shell's task-bar list for the window ("CoGetClassObject", "IClassFactory.CreateInstance").
data::Result<std::unique_ptr<ProgressIndicator>> newTaskbarList3(HWND hwnd);

// The registered message "TaskbarButtonCreated".
UINT TaskbarButtonCreatedMessage();

namespace detail {
// Replaces how indicators are made (tests pass a fake task-bar list); null restores the shell's.
using TaskbarListFactory =
    std::function<data::Result<std::unique_ptr<ProgressIndicator>>(HWND hwnd)>;
void setTaskbarListFactory(TaskbarListFactory factory);
data::Result<std::unique_ptr<ProgressIndicator>> makeProgressIndicator(HWND hwnd);
}  // namespace detail

}  // namespace gui
