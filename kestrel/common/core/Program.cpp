/*
 * Checks and orders program shortcuts and builds the commands that start them or open the regional
 * settings. Validate normalises the ID in place before it looks at the path. The commands are only
 * put together here; running them is left to the caller.
 */
#include "kestrel/common/core/Program.h"

#include <algorithm>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

namespace {

// Adds a backslash only where the folder lacks a closing separator; an empty folder gives the bare
// name.
std::string InSystemFolder(std::string_view systemFolder, std::string_view name) {
    std::string path(systemFolder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + std::string(name);
}

}  // namespace

bool Validate(Program& program, Asker& asker) {
    if (data::IsBlank(program.ID)) {
        asker.Note("Missing program.ID");
        return false;
    }
    std::vector<std::string> words;
    std::string word;
    // Anything but ASCII letters, digits and '_' ends a word, so "My-App (x64)" becomes "My App
    // x64".
    for (char c : program.ID) {
        const bool wordChar =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (wordChar) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // word.
            word.clear();
        }
    }
    // An ID that ends in a word character leaves its last word still to be added.
    if (!word.empty()) words.push_back(std::move(word));
    program.ID = data::JoinWords(words);
    if (program.ID.size() > kMaxProgramIDLength) {
        asker.Note("Invalid program.ID (max 40 long)");
        return false;
    }
    // Title holds the program's path, which is looked up on disk below.
    if (data::IsBlank(program.Title)) {
        asker.Note("Missing program.Path");
        return false;
    }
    if (data::FileExists(program.Title)) return true;
    return asker.Confirm("Program [" + program.Title + "] not found, Save shortcut anyway");
}

void SortPrograms(std::vector<Program>& programs) {
    std::stable_sort(programs.begin(), programs.end(), [](const Program& a, const Program& b) {
        if (a.ID != b.ID) return data::StringCompare(a.ID, b.ID, true) < 0;
        return data::StringCompare(a.Title, b.Title, true) < 0;
    });
}

bool IsProgramPath(std::string_view path) {
    // Lowered in a copy, so that "SETUP.EXE" counts as a program too.
    std::string lower(path);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return data::StringEndsWith(lower, ".exe");
}

// An .exe is itself the program of the command; any other file becomes the argument of "open".
ViewCommand ProgramCommand(const Program& program) {
    if (IsProgramPath(program.Title)) return ViewCommand{"", program.Title, {}};
    return ViewCommand{"open", "", {program.Title}};
}

ViewCommand RegionalSettingsCommand(std::string_view systemFolder) {
    // For "C:\Windows\System32" the first argument is
    // "C:\Windows\System32\shell32.dll,Control_RunDLL" and the second the path of intl.cpl in that
    // folder.
    return ViewCommand{"",
                       InSystemFolder(systemFolder, "rundll32.exe"),
                       {InSystemFolder(systemFolder, "shell32.dll") + ",Control_RunDLL",
                        RegionalSettingsFile(systemFolder)}};
}

std::string RegionalSettingsFile(std::string_view systemFolder) {
    return InSystemFolder(systemFolder, "intl.cpl");
}

}  // namespace kestrel
