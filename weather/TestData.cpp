#include "weather/TestData.h"

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SourceFolder.h"

namespace weather {

namespace {

std::string ReadTestFile(std::string_view name) {
    auto text = data::ReadWholeFile(data::JoinPath(TestDataFolder(), name), 1 << 20);
    return text ? *text : std::string();  // a missing file fails the test that reads it
}

}  // namespace

std::string TestDataFolder() {
    return data::JoinPath(data::BuildSourceFolder(), "weather", "testdata");
}

std::string RecordedForecast() {
    return ReadTestFile("forecast.json");
}

std::string RecordedCurrent() {
    return ReadTestFile("current.json");
}

}  // namespace weather
