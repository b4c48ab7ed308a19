/*
 * Keeps the program folder behind a mutex and builds the paths of shipped files from it.
 * SetProgramDir has to run before the path functions give useful results.
 */
#include "kestrel/common/core/ProgramFolder.h"

#include <mutex>

#include "data/Path.h"

namespace kestrel {
namespace {

std::mutex programDirLock;
std::string programDir;

}  // namespace

void SetProgramDir(std::string_view programPath) {
    std::lock_guard lock(programDirLock);
    programDir = data::SplitPath(programPath).Folder;
}

std::string ProgramDir() {
    // The lock covers just the copy, so joining paths happens outside it and callers own their
    // string.
    std::lock_guard lock(programDirLock);
    return programDir;
}

std::string ProgramFile(std::string_view name) {
    return data::JoinPath(ProgramDir(), name);
}

std::string ResourceFile(std::string_view name) {
    return data::JoinPath(ProgramDir(), "Resource", name);
}

std::string SoundFile(std::string_view name) {
    return data::JoinPath(ProgramDir(), "Resource", "sound", name);
}

std::string HelpFile(std::string_view name) {
    return data::JoinPath(ProgramDir(), "Resource", "help", name);
}

}  // namespace kestrel
