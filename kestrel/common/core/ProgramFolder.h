#pragma once
// Where the program finds what it ships with: files beside the executable and, below them, the
// "Resource" folder with its "icon", "sound" and "help" folders.

#include <string>
#include <string_view>

namespace kestrel {

// The program folder: the folder part of the program path as the command line gives it (empty
// when it names the program without a folder, so that paths are relative to the current
// folder). Set once at start-up.
void SetProgramDir(std::string_view programPath);
std::string ProgramDir();

std::string ProgramFile(std::string_view name);   // program folder + name
std::string ResourceFile(std::string_view name);  // + "Resource"; empty name: the folder itself
std::string SoundFile(std::string_view name);     // + "Resource" + "sound" (name may be "*.wav")
std::string HelpFile(std::string_view name);      // + "Resource" + "help"; empty name: the folder

}  // namespace kestrel
