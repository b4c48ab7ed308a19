/*
 * Builds Error values for failed system calls. The overloads that take a plain code look up its
 * text and, unless the caller gives one, its kind, then meet in the first function, which composes
 * the message. The std::error_code overload brings its own text and kind, because the meaning of
 * its number depends on its category.
 */
#include "data/SystemError.h"

#include <utility>

namespace data {

Error SystemError(SystemFailure failure, ErrorKind kind) {
    std::string message = failure.operation;
    if (!failure.subject.empty()) {
        message += ' ';
        message += failure.subject;
    }
    message += ": ";
    message += failure.text;
    // The message must be finished before this line, since the failure it was read from is moved
    // away here.
    return Error(std::move(message), kind, std::move(failure));
}

Error SystemError(std::string_view operation, std::string_view subject, long code) {
    return SystemError(operation, subject, code, SystemErrorKind(code));
}

Error SystemError(std::string_view operation, std::string_view subject, long code, ErrorKind kind) {
    return SystemError(
        SystemFailure{std::string(operation), std::string(subject), code, SystemErrorText(code)},
        kind);
}

Error LastSystemError(std::string_view operation, std::string_view subject) {
    // The code is read before any string is built, as an allocation could overwrite it.
    return SystemError(operation, subject, LastSystemCode());
}

Error SystemError(std::string_view operation, std::string_view subject,
                  const std::error_code& code) {
    ErrorKind kind = ErrorKind::Failure;
    // Comparing with std::errc tests equivalence, so codes of different categories can match.
    if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
        kind = ErrorKind::NotFound;
    else if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        kind = ErrorKind::AccessDenied;
    else if (code == std::errc::file_exists)
        kind = ErrorKind::Exists;
    else if (code == std::errc::timed_out)
        kind = ErrorKind::Timeout;
    else if (code == std::errc::operation_canceled)
        kind = ErrorKind::Cancelled;
    return SystemError(
        SystemFailure{std::string(operation), std::string(subject), code.value(), code.message()},
        kind);
}

}  // namespace data
