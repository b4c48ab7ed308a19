/*
 * Runs errno values through LastSystemError and compares kind, code and message, with ENOSPC as
 * the example of a code without a kind of its own.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "data/SystemError.h"

namespace data {
namespace {

TEST(SystemErrorPosix, ErrnoValuesGetTheirKindsAndTexts) {
    struct Case {
        int code;
        ErrorKind kind;
    };
    const Case cases[] = {
        {ENOENT, ErrorKind::NotFound},     {ENOTDIR, ErrorKind::NotFound},
        {EACCES, ErrorKind::AccessDenied}, {EPERM, ErrorKind::AccessDenied},
        {EEXIST, ErrorKind::Exists},       {ETIMEDOUT, ErrorKind::Timeout},
        {ECANCELED, ErrorKind::Cancelled}, {ENOSPC, ErrorKind::Failure},
    };
    for (const Case& c : cases) {
        // Set directly before the call, so that nothing in between can replace it.
        errno = c.code;
        const Error error = LastSystemError("open", "/x");
        EXPECT_EQ(error.Kind(), c.kind) << c.code;
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_EQ(error.Message(), std::string("open /x: ") + std::strerror(c.code));
    }
}

}  // namespace
}  // namespace data
