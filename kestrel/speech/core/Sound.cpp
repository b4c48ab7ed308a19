/*
 * Collects sound files from folders into a map keyed by file name, derives the sorted choices from
 * that map, and runs the dialogue that replaces the user's folder. Both the map and the dialogue
 * list a folder through the same helper, so they agree on what counts as a sound.
 */
#include "kestrel/speech/core/Sound.h"

#include <algorithm>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {
namespace {

constexpr std::string_view kSoundPattern = "*.wav";

data::Strings SoundPaths(std::string_view dir) {
    data::Strings paths;
    for (const auto& name : data::FileWildcard(dir, kSoundPattern)) {
        paths.push_back(data::JoinPath({dir, name}));
    }
    return paths;
}

// Assignment overwrites an existing ID, so the folder added last wins; the user's folder must
// therefore come after the program's.
void AddSounds(std::string_view dir, SoundMap& sounds) {
    for (const auto& path : SoundPaths(dir))
        sounds[data::SplitPath(path).Name] = path;
}

}  // namespace

SoundMap SoundFiles(std::string_view programSoundDir, std::string_view userSoundDir) {
    SoundMap sounds;
    AddSounds(programSoundDir, sounds);
    if (!data::StringIsEmpty(userSoundDir)) AddSounds(userSoundDir, sounds);
    return sounds;
}

data::Strings SoundFileIDs(const SoundMap& sounds) {
    data::Strings ids;
    for (const auto& [id, path] : sounds)
        ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(), data::StringLT);
    // Inserted after sorting, so that its first place does not depend on the comparison.
    ids.insert(ids.begin(), "");
    return ids;
}

bool SelectSoundDirectory(std::string& soundDir, Asker& asker) {
    if (!data::StringIsEmpty(soundDir) &&
        !asker.Confirm("Replace sound directory\r\n" + soundDir)) {
        return false;
    }
    std::string chosen = asker.Dir("Use sound directory", "");
    // Cancelling, choosing the current folder again or naming a missing one ends without a message
    // and leaves soundDir as it was.
    if (data::StringIsEmpty(chosen) || chosen == soundDir || !data::PathExists(chosen)) {
        return false;
    }
    data::Strings paths = SoundPaths(chosen);
    if (paths.empty() &&
        !asker.Confirm("This directory does not contain any sound files.\r\nAre you Sure")) {
        return false;
    }
    soundDir = chosen;
    // The empty entry becomes a blank line between the message and the paths.
    paths.insert(paths.begin(),
                 {"new sounds are available for selection (after program restart)", ""});
    asker.Note(paths.Join("\r\n"));
    return true;
}

}  // namespace kestrel
