#pragma once
// The application record: the names that place the settings folder, the settings store the windows
// save their state in, the active form, the error path of the message loop and the program's
// orderly close.

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "data/Error.h"
#include "gui/core/event.h"

namespace gui {

class FormBase;
class Settings;

class Application {
  public:
    const std::string& OrganizationName() const { return organizationName_; }
    void SetOrganizationName(std::string name) { organizationName_ = std::move(name); }
    const std::string& ProductName() const { return productName_; }
    void SetProductName(std::string name) { productName_ = std::move(name); }

    // The store windows save their state in; not owned, null until the program sets it.
    gui::Settings* Settings() const { return settings_; }
    void SetSettings(gui::Settings* settings) { settings_ = settings; }

    // The form Windows last activated; null while none of the program's forms is active.
    FormBase* ActiveForm() const { return activeForm_; }
    void SetActiveForm(FormBase* form) { activeForm_ = form; }

    // Errors raised inside window procedures and queued work are kept and raised again after the
    // message is dispatched. With a handler attached here, the message loop hands each such error
    // to the handlers and goes on; without one, the error leaves the form's Run.
    ErrorEvent& Panicking() { return panicking_.Event(); }
    void PublishPanicking(const data::Error& error) { panicking_.Publish(error); }

    // The program's orderly close (saving its data). It runs at most once: when Windows ends the
    // session, before the session ends, or when the program calls Shutdown after its main loop.
    void SetShutdown(std::function<void()> shutdown) { shutdown_ = std::move(shutdown); }
    void Shutdown();

  private:
    std::string organizationName_, productName_;
    gui::Settings* settings_ = nullptr;
    FormBase* activeForm_ = nullptr;
    ErrorEventPublisher panicking_;
    std::function<void()> shutdown_;
    bool shutdownDone_ = false;
};

Application& App();

// The error held by an exception: a Fault's error, an exception's text, or "unknown error".
data::Error ErrorFromException(std::exception_ptr e);

namespace detail {
// Keeps an error caught at a window-procedure or queue boundary until the loop raises it.
void KeepError(std::exception_ptr e);
bool HasKeptErrors();
// Hands the kept errors to the Panicking handlers, or rethrows the first one (logging the others)
// when there is no handler.
void RaiseKeptErrors();
}  // namespace detail

// The barrier at every entry from the system (window, subclass, timer and hook procedures,
// enumeration callbacks, COM methods): returns what `f` returns; an exception it throws is kept
// for the message loop's error path and `failed` is returned, so none crosses a system frame.
template <class R, class F>
R AtSystemEntry(R failed, F&& f) noexcept {
    try {
        return std::forward<F>(f)();
    } catch (...) {
        detail::KeepError(std::current_exception());
        return failed;
    }
}

}  // namespace gui
