/*
 * Drives the progress and overlay icon of a window's task-bar button. makeProgressIndicator asks
 * an installed factory first and otherwise has the shell's COM class object create the list. Each
 * setter calls the shell before it stores anything, so after a failure the getters still answer
 * the last accepted values.
 */
#include "gui/core/progressindicator.h"

#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

const CLSID kTaskbarList = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kTaskbarList3 = {
    0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

// A function-local static, constructed on first use, so a factory can be set at any point of the
// program's start. It starts empty, which selects the shell's list.
detail::TaskbarListFactory& factory() {
    static detail::TaskbarListFactory f;
    return f;
}

}  // namespace

UINT TaskbarButtonCreatedMessage() {
    // Registering the same name gives the same id throughout the session, so one lookup is enough.
    static const UINT id = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
    return id;
}

// COM must be initialized on the calling thread, or CoGetClassObject fails and its error is
// returned.
data::Result<std::unique_ptr<ProgressIndicator>> newTaskbarList3(HWND hwnd) {
    win::ComPtr<IClassFactory> classFactory;
    if (auto s = win::CheckHRESULT("CoGetClassObject",
                                   ::CoGetClassObject(kTaskbarList, CLSCTX_ALL, nullptr,
                                                      IID_IClassFactory, classFactory.putVoid()));
        !s)
        return std::unexpected(s.error());
    win::ComPtr<ITaskbarList3> list;
    if (auto s =
            win::CheckHRESULT("IClassFactory.CreateInstance",
                              classFactory->CreateInstance(nullptr, kTaskbarList3, list.putVoid()));
        !s)
        return std::unexpected(s.error());
    return std::make_unique<ProgressIndicator>(hwnd, std::move(list));
}

namespace detail {
void setTaskbarListFactory(TaskbarListFactory f) {
    factory() = std::move(f);
}
data::Result<std::unique_ptr<ProgressIndicator>> makeProgressIndicator(HWND hwnd) {
    if (factory()) return factory()(hwnd);
    return newTaskbarList3(hwnd);
}
}  // namespace detail

data::Status ProgressIndicator::SetState(PIState state) {
    if (auto s =
            win::CheckHRESULT("ITaskbarList3.setprogressState",
                              taskbarList3_->SetProgressState(hwnd_, static_cast<TBPFLAG>(state)));
        !s)
        return s;
    state_ = state;
    return {};
}

// With a total of 200, a completed value of 50 fills a quarter of the bar.
data::Status ProgressIndicator::SetCompleted(std::uint32_t completed) {
    if (auto s = win::CheckHRESULT("ITaskbarList3.SetProgressValue",
                                   taskbarList3_->SetProgressValue(hwnd_, completed, total_));
        !s)
        return s;
    completed_ = completed;
    return {};
}

data::Status ProgressIndicator::SetOverlayIcon(IconPtr icon, const std::string& description) {
    HICON h = icon ? icon->handleForDPI(static_cast<int>(win::GetDpiForWindow(hwnd_))) : nullptr;
    // The shell reads the text up to the first NUL, so a description holding one is passed as
    // empty instead of cut short.
    std::wstring text =
        description.find('\0') == std::string::npos ? win::Wide(description) : std::wstring();
    if (auto s = win::CheckHRESULT("ITaskbarList3.SetOverlayIcon",
                                   taskbarList3_->SetOverlayIcon(hwnd_, h, text.c_str()));
        !s)
        return s;
    overlayIcon_ = std::move(icon);
    overlayIconDescription_ = description;
    return {};
}

}  // namespace gui
