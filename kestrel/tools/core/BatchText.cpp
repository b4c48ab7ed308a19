/*
 * Turns a command template and one file's values into batch lines, and lines into a file.
 * SearchTemplateValues and RenameTemplateValues list the placeholders, FillCommandLines replaces
 * them, and WriteBatchFile stores what BatchFileContent joins.
 */
#include "kestrel/tools/core/BatchText.h"

#include <algorithm>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel {

namespace {

// The value as cmd reads it back: percent signs doubled, and outside quotes, quoted when it holds
// a character that ends or splits an argument.
std::string SafeValue(std::string_view value, bool insideQuotes) {
    std::string safe;
    bool needsQuotes = false;
    for (char c : value) {
        // In a batch file cmd reads "%%" as one percent sign, while a single one could start a
        // variable.
        if (c == '%') safe += '%';
        safe += c;
        if (std::string_view(" \t&|<>^(),;=").find(c) != std::string_view::npos) needsQuotes = true;
    }
    // Inside the template's quotes a second pair would end the quoted text early, so only the
    // percent signs are treated there.
    if (insideQuotes || !needsQuotes) return safe;
    return "\"" + safe + "\"";
}

// Copies the line from left to right and jumps over each placeholder it fills, so a filled value
// is never read again.
std::string FillLine(std::string_view line, const TemplateValues& values) {
    std::string filled;
    bool insideQuotes = false;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '@') {
            const std::size_t end = line.find('@', at + 1);
            if (end != std::string_view::npos) {
                const std::string_view name = line.substr(at + 1, end - at - 1);
                const auto value = std::find_if(values.begin(), values.end(),
                                                [&](const auto& v) { return v.first == name; });
                if (value != values.end()) {
                    filled += SafeValue(value->second, insideQuotes);
                    at = end + 1;
                    continue;
                }
            }
        }
        // Only the template's own quotes switch the state; quotes added by SafeValue don't pass
        // through here. An "@" that opens no known name is copied alone, so its partner can still
        // open one: with nr 1, "x@y@nr@" gives "x@y1".
        if (c == '"') insideQuotes = !insideQuotes;
        filled += c;
        ++at;
    }
    return filled;
}

void AddPathValues(TemplateValues& values, std::string_view prefix, std::string_view path) {
    const data::PathParts parts = data::SplitPath(path);
    std::string folder = parts.Folder;
    // Templates write the separator after the folder themselves, as in "@fileDir@\x". One
    // character always stays, so "/" isn't emptied.
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    std::string ide = parts.Name;
    // The dot is added only with an extension, so a name without one doesn't end in a dot.
    if (!parts.Extension.empty()) ide += "." + parts.Extension;
    const std::string name(prefix);
    values.emplace_back(name, std::string(path));
    values.emplace_back(name + "Dir", folder);
    values.emplace_back(name + "ID", parts.Name);
    values.emplace_back(name + "IDE", ide);
    values.emplace_back(name + "Ext", parts.Extension);
}

}  // namespace

std::vector<std::string> FillCommandLines(std::string_view commandTemplate,
                                          const TemplateValues& values) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = commandTemplate.find(';', start);
        // Cutting the template before filling keeps a ";" in a file name from starting a new
        // command. An empty piece still gives a line: "a;;b" makes three.
        const std::string_view piece = commandTemplate.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        lines.emplace_back(data::TrimSpace(FillLine(piece, values)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TemplateValues SearchTemplateValues(int number, std::string_view path) {
    TemplateValues values{{"nr", std::to_string(number)}};
    AddPathValues(values, "file", path);
    return values;
}

TemplateValues RenameTemplateValues(int number, std::string_view from, std::string_view to) {
    TemplateValues values{{"nr", std::to_string(number)}};
    AddPathValues(values, "from", from);
    AddPathValues(values, "to", to);
    return values;
}

std::string BatchFilePath(std::string_view topDir, std::string_view description) {
    return data::JoinPath(topDir, data::VarID(description) + ".bat");
}

std::string BatchFileContent(std::vector<std::string> lines) {
    // The lines came by value, so the caller's list doesn't get the "pause", which holds the
    // console window open until a key is pressed.
    lines.push_back("pause");
    std::string content;
    for (const std::string& line : lines) {
        // Testing for empty content alone would lose the break after an empty first line: "" and
        // "echo" must give a line end, "echo", a line end and "pause".
        if (!content.empty() || &line != &lines.front()) content += "\r\n";
        content += line;
    }
    return content;
}

data::Status WriteBatchFile(std::string_view path, const std::vector<std::string>& lines) {
    return data::SetFileContent(path, BatchFileContent(lines));
}

}  // namespace kestrel
