#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "data/FileSystem.h"
#include "data/ToolBox.h"
#include "data/Utf.h"

namespace data {
namespace {

// Reading a pipe waited for its writer: a books or settings file that was one hung the start.
TEST(FileSystem, ReadingAPipeIsRefusedAtOnce) {
    const std::string name = "\\\\.\\pipe\\kestrel-test-" + std::to_string(RandomNumber());
    HANDLE pipe =
        ::CreateNamedPipeW(Wide(name).c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 512, 512, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const Result<std::string> read = ReadWholeFile(name, 100);
    ::CloseHandle(pipe);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Text(), "read " + name + ": not a regular file");
}

}  // namespace
}  // namespace data
