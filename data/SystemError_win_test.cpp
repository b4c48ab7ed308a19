/*
 * Checks the Windows classification for plain Win32 codes and for HRESULTs, then the path from the
 * thread's last error to a complete Error.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "data/SystemError.h"

namespace data {
namespace {

TEST(SystemErrorWin, Win32CodesAndTheirHRESULTsGetTheirKinds) {
    struct Case {
        long code;
        ErrorKind kind;
    };
    // E_ACCESSDENIED and the wrapped ERROR_CANCELLED must give the same kinds as the plain codes.
    // E_FAIL belongs to another facility and stays a Failure.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, ErrorKind::NotFound},
        {ERROR_PATH_NOT_FOUND, ErrorKind::NotFound},
        {ERROR_ACCESS_DENIED, ErrorKind::AccessDenied},
        {static_cast<long>(E_ACCESSDENIED), ErrorKind::AccessDenied},
        {ERROR_ALREADY_EXISTS, ErrorKind::Exists},
        {ERROR_FILE_EXISTS, ErrorKind::Exists},
        {WAIT_TIMEOUT, ErrorKind::Timeout},
        {ERROR_CANCELLED, ErrorKind::Cancelled},
        {static_cast<long>(HRESULT_FROM_WIN32(ERROR_CANCELLED)), ErrorKind::Cancelled},
        {ERROR_DISK_FULL, ErrorKind::Failure},
        {static_cast<long>(E_FAIL), ErrorKind::Failure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemErrorKind(c.code), c.kind) << c.code;
}

TEST(SystemErrorWin, TheLastErrorIsDescribedBySystem) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    // Follows SetLastError directly, since other system calls may change the value.
    const Error error = LastSystemError("open", "C:\\x");
    EXPECT_EQ(error.Kind(), ErrorKind::AccessDenied);
    EXPECT_EQ(error.Code(), ERROR_ACCESS_DENIED);
    ASSERT_NE(error.System(), nullptr);
    EXPECT_FALSE(error.System()->text.empty());
    // ERROR_ACCESS_DENIED is 5, so this text would mean that the system's description was not
    // found.
    EXPECT_NE(error.System()->text, "system error 5");
    EXPECT_EQ(error.Message(), "open C:\\x: " + error.System()->text);
}

}  // namespace
}  // namespace data
