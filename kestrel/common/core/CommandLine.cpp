/*
 * Finds the program to start and builds the command line for it, working on text alone; the file
 * system is asked only through the isFile function passed in. ProgramSearchFolders turns the
 * system's folders and the PATH text into a list of absolute folders, and ResolveProgram walks
 * that list in order until a file is found. CommandLineOf then puts the program and its arguments,
 * each passed through QuoteArgument, into one line.
 */
#include "kestrel/common/core/CommandLine.h"

#include "data/Path.h"

namespace kestrel {

std::string QuoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    // The length of the current run of backslashes, held back because how many must be written
    // depends on the character that follows.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are read as escapes: double them, then escape the quote.
        if (c == '"') backslashes = backslashes * 2 + 1;
        // For g\"h the run of 1 becomes 1 * 2 + 1 = 3, giving three backslashes and the quote.
        // Before an ordinary character the run is written as it was.
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote they must be doubled too.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string CommandLineOf(std::string_view program, const std::vector<std::string>& arguments) {
    // The program's own name is read up to the next quote, without escapes.
    std::string line = "\"" + std::string(program) + "\"";
    for (const auto& argument : arguments) {
        line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

bool IsDrivePath(std::string_view path) {
    if (path.size() < 3) return false;
    const char drive = path[0];
    const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    return letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

std::vector<std::string> ProgramSearchFolders(std::string_view ownFolder,
                                              std::string_view systemFolder,
                                              std::string_view windowsFolder,
                                              std::string_view pathVariable) {
    std::vector<std::string> folders;
    // Quotes go first, then outer blanks, so that the drive test sees the bare path. A folder
    // already listed keeps its earlier place, which decides the search order.
    const auto add = [&](std::string_view folder) {
        std::string clean;
        for (char c : folder)
            if (c != '"') clean += c;
        while (!clean.empty() && (clean.back() == ' ' || clean.back() == '\t'))
            clean.pop_back();
        while (!clean.empty() && (clean.front() == ' ' || clean.front() == '\t'))
            clean.erase(clean.begin());
        if (!IsDrivePath(clean)) return;
        for (const auto& known : folders)
            if (data::PathEqualID(known, clean)) return;
        folders.push_back(std::move(clean));
    };
    add(ownFolder);
    add(systemFolder);
    add(windowsFolder);
    std::size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop. A start equal to the size is
    // still valid for substr and yields an empty entry, which add drops.
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(';', start);
        if (end == std::string_view::npos) end = pathVariable.size();
        add(pathVariable.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::string ResolveProgram(std::string_view program, const std::vector<std::string>& searchFolders,
                           const std::function<bool(const std::string&)>& isFile) {
    std::string name(program);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.erase(name.begin());
    // One pair of quotes is removed after the trimming, so blanks inside the quotes stay part of
    // the name.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    if (name.empty()) return {};
    const bool hasExtension = !data::SplitPath(name).Extension.empty();
    // The path as given is tried first, even without an extension. All forms are tried in one
    // folder before the next, so tool.com in an earlier folder wins over tool.exe in a later one.
    const auto found = [&](const std::string& path) -> std::string {
        if (isFile(path)) return path;
        if (!hasExtension) {
            for (const char* extension : {".exe", ".com"})
                if (isFile(path + extension)) return path + extension;
        }
        return {};
    };
    if (IsDrivePath(name)) return found(name);
    // Folders in a relative name, a UNC path or a bare drive ("C:x") are refused.
    if (name.find_first_of("\\/:") != std::string::npos) return {};
    for (const auto& folder : searchFolders) {
        const bool endsInSeparator = folder.back() == '\\' || folder.back() == '/';
        std::string path = found(folder + (endsInSeparator ? "" : "\\") + name);
        if (!path.empty()) return path;
    }
    return {};
}

}  // namespace kestrel
