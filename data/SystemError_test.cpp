/*
 * Tests how system errors are composed and classified, independent of the platform. Most cases
 * hand in ready-made failures or standard codes, and the last one provokes a real failure by
 * reading a missing file.
 */
#include "data/SystemError.h"

#include <gtest/gtest.h>

#include <string>

#include "data/FileSystem.h"

namespace data {
namespace {

TEST(SystemError, MessageNamesOperationSubjectAndTheSystemsText) {
    // The number and text are made up, which works because this overload looks nothing up.
    const Error error =
        SystemError(SystemFailure{"open", "x.txt", 7, "gone away"}, ErrorKind::NotFound);
    EXPECT_EQ(error.Message(), "open x.txt: gone away");
    EXPECT_EQ(error.Kind(), ErrorKind::NotFound);
    EXPECT_EQ(error.Code(), 7);
    ASSERT_NE(error.System(), nullptr);
    EXPECT_EQ(error.System()->operation, "open");
    EXPECT_EQ(error.System()->subject, "x.txt");
    EXPECT_EQ(error.System()->text, "gone away");

    // An empty subject also leaves out the blank before the colon.
    const Error bare = SystemError(SystemFailure{"random source", "", 1, "no"}, ErrorKind::Failure);
    EXPECT_EQ(bare.Message(), "random source: no");
}

TEST(SystemError, CallersFindTheSystemsReportThroughCauses) {
    const Error cause =
        SystemError(SystemFailure{"read", "a", 5, "refused"}, ErrorKind::AccessDenied);
    // The outer error names no kind, so it takes over that of its cause, and System() reaches
    // through to the report of the cause. An error without any system report answers null.
    const Error outer("load settings", cause);
    EXPECT_EQ(outer.Kind(), ErrorKind::AccessDenied);
    ASSERT_NE(outer.System(), nullptr);
    EXPECT_EQ(outer.System()->text, "refused");
    EXPECT_EQ(Error("plain").System(), nullptr);
}

TEST(SystemError, StandardLibraryCodesGetTheirKinds) {
    struct Case {
        std::errc code;
        ErrorKind kind;
    };
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, ErrorKind::NotFound},
        {std::errc::permission_denied, ErrorKind::AccessDenied},
        {std::errc::file_exists, ErrorKind::Exists},
        {std::errc::timed_out, ErrorKind::Timeout},
        {std::errc::operation_canceled, ErrorKind::Cancelled},
        {std::errc::no_space_on_device, ErrorKind::Failure},
    };
    for (const Case& c : cases) {
        const std::error_code code = std::make_error_code(c.code);
        const Error error = SystemError("copy", "a", code);
        EXPECT_EQ(error.Kind(), c.kind) << code.message();
        // The expected text comes from the code itself, so the test does not depend on the
        // library's wording.
        EXPECT_EQ(error.Message(), "copy a: " + code.message());
        EXPECT_EQ(error.Code(), code.value());
    }
}

TEST(SystemError, TextsCarryNoLineBreakOrFullStop) {
    // Code 2 means a missing file both as errno on Linux and as a Win32 error, so a text is
    // expected on either system.
    const std::string text = SystemErrorText(2);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '.');
}

TEST(SystemError, AMissingFileIsNotFoundWithThePathAsSubject) {
    const std::string path = "no such folder 7f3a/none.txt";
    auto read = ReadWholeFile(path, 100);
    // Must stop here if the read succeeds, as error() is used below.
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Kind(), ErrorKind::NotFound);
    ASSERT_NE(read.error().System(), nullptr);
    EXPECT_EQ(read.error().System()->operation, "open");
    EXPECT_EQ(read.error().System()->subject, path);
    EXPECT_EQ(read.error().Message(), "open " + path + ": " + read.error().System()->text);
}

}  // namespace
}  // namespace data
