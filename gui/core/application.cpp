/*
 * Carries errors from system callbacks to the message loop. KeepError stores them, and
 * RaiseKeptErrors later publishes them to the Panicking handlers or throws the first. The single
 * Application also guards the program's shutdown callback.
 */
#include "gui/core/application.h"

#include <vector>

#include "data/Log.h"

namespace gui {

Application& App() {
    static Application app;
    return app;
}

void Application::Shutdown() {
    if (shutdownDone_) return;
    // Set before the call, so a Shutdown made from inside the callback returns at once.
    shutdownDone_ = true;
    if (shutdown_) shutdown_();
}

data::Error ErrorFromException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const data::Fault& fault) {
        return fault.error();
    } catch (const std::exception& ex) {
        return data::Error(ex.what());
    } catch (...) {
        return data::Error("unknown error");
    }
}

namespace detail {
namespace {
std::vector<std::exception_ptr>& kept() {
    static std::vector<std::exception_ptr> errors;  // GUI thread only
    return errors;
}
}  // namespace

void KeepError(std::exception_ptr e) {
    kept().push_back(std::move(e));
}

bool HasKeptErrors() {
    return !kept().empty();
}

void RaiseKeptErrors() {
    if (kept().empty()) return;
    std::vector<std::exception_ptr> errors;
    // Emptied first, so errors kept while a handler runs wait for the next call and a rethrow
    // leaves none behind.
    errors.swap(kept());
    if (App().Panicking().HasHandlers()) {
        for (auto& e : errors)
            App().PublishPanicking(ErrorFromException(e));
        return;
    }
    for (std::size_t i = 1; i < errors.size(); ++i)
        data::LogLine("gui ERROR " + ErrorFromException(errors[i]).Text());
    std::rethrow_exception(errors.front());
}

}  // namespace detail
}  // namespace gui
