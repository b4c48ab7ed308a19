#pragma once
// The photos under data/testdata/exif (made by its make-fixtures script), for the tests of the
// EXIF reader and the image helpers.

#include <string>
#include <string_view>

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SourceFolder.h"

namespace data::testing {

inline std::string PhotoFixturePath(std::string_view name) {
    return JoinPath(BuildSourceFolder(), "data", "testdata", "exif", name);
}

// The fixture's bytes; empty when it cannot be read.
inline std::string PhotoFixture(std::string_view name) {
    auto content = ReadWholeFile(PhotoFixturePath(name), 1 << 20);
    return content ? *content : std::string();
}

}  // namespace data::testing
