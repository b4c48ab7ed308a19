#include "kestrel/tools/core/TwinCheck.h"

#include "data/FileOps.h"
#include "data/Strings.h"

namespace kestrel {

std::optional<std::string> KeepReason(std::string_view path, std::string_view twin,
                                      bool compareContent, DuplicateReader& reader) {
    if (!data::FileExists(twin)) return "the other file is gone: " + std::string(twin);
    if (reader.SameFile(path, twin)) return "both paths are one file: " + std::string(twin);
    if (compareContent) {
        const auto same = data::SameFileContent(path, twin);
        if (!same || !*same) return "the other file differs now: " + std::string(twin);
    }
    return std::nullopt;
}

std::string DeleteQuestion(std::string_view firstLine, const std::vector<std::string>& paths) {
    return std::string(firstLine) + "\n\n" + data::MaxLines(data::JoinLines(paths), "...", 40);
}

}  // namespace kestrel
