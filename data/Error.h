#pragma once
// The one error type of the code base, returned beside results: Result<T> holds either a value or
// an Error; Status is a Result without a value. Both must be looked at by the caller.

#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace data {

// What kind of failure an error reports, for the few callers that act on the kind.
enum class ErrorKind {
    Failure,     // anything not listed below
    NotFound,    // a file, entry or key that does not exist
    EndOfInput,  // input ended before a complete value
    Timeout,
    Cancelled,
    AccessDenied,  // the system refused the access (rights, a locked file)
    Exists,        // something to be created is already there
};

// What the operating system reported about a failed call, kept beside the error's message
// (data/SystemError.h builds these errors).
struct SystemFailure {
    std::string operation;  // the call or step: "open", "SetParent"
    std::string subject;    // what it acted on (a path, a window class); may be empty
    long code = 0;          // errno, the Win32 error code or the HRESULT
    std::string text;       // the system's own description of the code
};

class Error {
  public:
    Error() = default;
    explicit Error(std::string message, ErrorKind kind = ErrorKind::Failure, long code = 0)
        : message_(std::move(message)), kind_(kind), code_(code) {}
    // An error reported by the operating system; its code is the system's code.
    Error(std::string message, ErrorKind kind, SystemFailure failure)
        : message_(std::move(message)),
          kind_(kind),
          code_(failure.code),
          system_(std::make_shared<const SystemFailure>(std::move(failure))) {}
    // An error with the error that caused it, e.g. Error("load settings", ioError).
    Error(std::string message, const Error& cause)
        : message_(std::move(message)),
          kind_(cause.kind_),
          code_(cause.code_),
          cause_(std::make_shared<const Error>(cause)) {}

    const std::string& Message() const { return message_; }
    ErrorKind Kind() const { return kind_; }
    // The operating system's error number, when the error came from it; 0 otherwise.
    long Code() const { return code_; }
    const Error* Cause() const { return cause_.get(); }
    bool IsNotFound() const { return kind_ == ErrorKind::NotFound; }
    // What the system reported, from this error or the nearest cause that has it; null when the
    // failure did not come from a system call.
    const SystemFailure* System() const {
        for (const Error* error = this; error; error = error->Cause()) {
            if (error->system_) return error->system_.get();
        }
        return nullptr;
    }

    // The message followed by its causes: "load settings: open x.zip: not found".
    std::string Text() const {
        std::string text = message_;
        for (const Error* cause = Cause(); cause; cause = cause->Cause()) {
            text += ": ";
            text += cause->message_;
        }
        return text;
    }

  private:
    std::string message_;
    ErrorKind kind_ = ErrorKind::Failure;
    long code_ = 0;
    std::shared_ptr<const Error> cause_;
    std::shared_ptr<const SystemFailure> system_;
};

template <class T>
class [[nodiscard]] Result : public std::expected<T, Error> {
  public:
    using std::expected<T, Error>::expected;
    Result(const std::expected<T, Error>& other) : std::expected<T, Error>(other) {}
    Result(std::expected<T, Error>&& other) : std::expected<T, Error>(std::move(other)) {}
};

using Status = Result<void>;

// Builds the failing side of a Result: `return Fail("open ", path);`.
template <class... Parts>
[[nodiscard]] std::unexpected<Error> Fail(const Parts&... parts) {
    std::string message;
    (message.append(std::string_view(parts)), ...);
    return std::unexpected<Error>(Error(std::move(message)));
}
[[nodiscard]] inline std::unexpected<Error> Fail(Error error) {
    return std::unexpected<Error>(std::move(error));
}

// A fault: a failure that no caller expects (a broken invariant, a failed assertion). It unwinds
// to the top of the GUI run loop or of a worker task, where it is recorded and shown; it never
// crosses a window procedure or a thread boundary.
class Fault : public std::exception {
  public:
    explicit Fault(Error error) : error_(std::move(error)), what_(error_.Text()) {}
    const Error& error() const { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    Error error_;
    std::string what_;
};

[[noreturn]] inline void Panic(std::string message) {
    throw Fault(Error(std::move(message)));
}
[[noreturn]] inline void Panic(const Error& error) {
    throw Fault(error);
}

}  // namespace data
