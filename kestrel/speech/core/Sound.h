#pragma once
// The sound files the cues play: every .wav file of the program's sound folder and of the user's
// sound folder, known by its name without the extension (the sound ID).

#include <map>
#include <string>
#include <string_view>

#include "data/Lists.h"

namespace kestrel {

class Asker;

// Sound ID to full path. A user file replaces a program file of the same ID. Only names ending in
// ".wav" in lower case count; a folder that can't be listed gives nothing.
using SoundMap = std::map<std::string, std::string>;
SoundMap SoundFiles(std::string_view programSoundDir, std::string_view userSoundDir);

// The IDs for the sound choosers: the empty ID (no sound) first, then every ID in natural order,
// ignoring case.
data::Strings SoundFileIDs(const SoundMap& sounds);

// Lets the user choose a new sound folder, asking before it replaces the current one and when the
// chosen folder holds no sounds, through `asker`. True when `soundDir` changed; the new sounds
// count from the next start.
bool SelectSoundDirectory(std::string& soundDir, Asker& asker);

}  // namespace kestrel
