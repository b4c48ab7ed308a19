#pragma once
// The downloader stand-in as the stream import's tests run it: its path beside the test program,
// and the environment variables it reads (its argument log, its gate), which the programs a test
// starts inherit.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "win/win.h"

namespace kestrel::testing {

// Sets an environment variable that started programs inherit, for the life of the object.
class InheritedVariable {
  public:
    InheritedVariable(const wchar_t* name, std::string_view value) : name_(name) {
        ::SetEnvironmentVariableW(name_, win::Wide(value).c_str());
    }
    ~InheritedVariable() { ::SetEnvironmentVariableW(name_, nullptr); }
    InheritedVariable(const InheritedVariable&) = delete;
    InheritedVariable& operator=(const InheritedVariable&) = delete;

  private:
    const wchar_t* name_;
};

// The stand-in downloader, built beside the test program.
inline std::string DownloaderStandIn() {
    wchar_t path[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    const data::PathParts parts = data::SplitPath(win::Narrow(std::wstring_view(path, length)));
    return parts.Folder + parts.Separator + "kestrel_media_downloader_standin.exe";
}

// The arguments of each run the stand-in logged in `log`: one a line, a blank line after a run.
inline std::vector<std::vector<std::string>> LoggedDownloaderRuns(const std::string& log) {
    std::vector<std::vector<std::string>> runs(1);
    for (const std::string& line : data::SplitLines(data::ReadWholeFileOrEmpty(log, 100000))) {
        if (!line.empty()) {
            runs.back().push_back(line);
        } else if (!runs.back().empty()) {
            runs.emplace_back();
        }
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

}  // namespace kestrel::testing
