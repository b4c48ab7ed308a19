/*
 * Answers the system-code questions of data/SystemError.h from errno values: strerror_r gives the
 * text, and a switch gives the kind.
 */
#include <cerrno>
#include <cstring>

#include "data/SystemError.h"

namespace data {

std::string SystemErrorText(long code) {
    char buffer[256] = {};
    // The GNU strerror_r, which may answer a static text instead of filling the buffer.
    const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    if (!text || !*text) return "system error " + std::to_string(code);
    return text;
}

ErrorKind SystemErrorKind(long code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::NotFound;
        case EACCES:
        case EPERM:
            return ErrorKind::AccessDenied;
        case EEXIST:
            return ErrorKind::Exists;
        case ETIMEDOUT:
            return ErrorKind::Timeout;
        case ECANCELED:
            return ErrorKind::Cancelled;
        default:
            return ErrorKind::Failure;
    }
}

long LastSystemCode() {
    return errno;
}

}  // namespace data
