#pragma once
// The user's program shortcuts: a short ID (the text of its entry in the Run menu) and the path of
// a program, or of any file or address to open.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {

class Asker;

struct Program {
    std::string ID;     // letters, digits, '_' and single blanks, at most 40 bytes
    std::string Title;  // the program, file or address
    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &Program::ID), data::Field("Title", &Program::Title)};
    }
    bool operator==(const Program&) const = default;
};

inline constexpr std::size_t kMaxProgramIDLength = 40;

// Checks and normalises a shortcut: the ID's characters other than ASCII letters, digits and '_'
// separate words, joined by single blanks ("Notepad++" becomes "Notepad"). Refusals are told with
// the asker: "Missing program.ID", "Invalid program.ID (max 40 long)", "Missing program.Path"; a
// path that names no existing file asks whether to save the shortcut anyway. On a refusal the ID
// may already be normalised: the caller keeps a copy to put back.
bool Validate(Program& program, Asker& asker);

// Orders the shortcuts as every start does: by ID in natural order with letter case folded, equal
// IDs by their paths.
void SortPrograms(std::vector<Program>& programs);

// Whether a path names a program that is started itself (it ends with ".exe" as a name: letter
// case and trailing blanks and dots don't count) rather than opened by the shell.
bool IsProgramPath(std::string_view path);

// What triggering a shortcut starts: the program without arguments, or the shell's "open" verb.
ViewCommand ProgramCommand(const Program& program);

// The command that opens the system's regional settings (date and currency formats), with the
// system folder as the system reports it.
ViewCommand RegionalSettingsCommand(std::string_view systemFolder);
// The file the regional settings tab stands for.
std::string RegionalSettingsFile(std::string_view systemFolder);

}  // namespace kestrel
