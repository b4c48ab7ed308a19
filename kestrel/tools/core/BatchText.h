#pragma once
// The batch files of the file tools' command mode: a command template filled for each checked
// file, one line per ";" of the template, then "pause", written in the top folder of the job. The
// values are made safe for cmd: a name can't split a command, end a quoted text or expand a
// variable.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"

namespace kestrel {

// A placeholder's name without its "@" and the text that replaces it.
using TemplateValues = std::vector<std::pair<std::string, std::string>>;

// The lines of a template for one file: split at ";" first, each piece filled in one pass (a value
// is never searched for placeholders again) and trimmed. In a value every "%" is doubled; a value
// outside the template's own double quotes that holds a blank or one of & | < > ^ ( ) , ; = is
// put between double quotes. An unknown "@name@" stays as it is.
std::vector<std::string> FillCommandLines(std::string_view commandTemplate,
                                          const TemplateValues& values);

// The values of a found file: nr, file, fileDir, fileID, fileIDE (lower-case extension), fileExt.
TemplateValues SearchTemplateValues(int number, std::string_view path);
// The values of a planned rename: nr, from*, to* (as for a found file, by "from" and "to").
TemplateValues RenameTemplateValues(int number, std::string_view from, std::string_view to);

// Where a job's batch file goes: its top folder and the description as an identifier, ".bat".
std::string BatchFilePath(std::string_view topDir, std::string_view description);
// The file's bytes: the lines and "pause", CR LF between them and no line end after the last.
std::string BatchFileContent(std::vector<std::string> lines);
// Writes the batch file; the error names the path.
[[nodiscard]] data::Status WriteBatchFile(std::string_view path,
                                          const std::vector<std::string>& lines);

}  // namespace kestrel
