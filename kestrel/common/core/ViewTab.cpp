/*
 * Turns a link text into a command and passes commands to one installable starter. The starter is
 * shared by the whole process and guarded by a lock; with none installed a start does nothing.
 */
#include "kestrel/common/core/ViewTab.h"

#include <mutex>

#include "data/Fonts.h"
#include "data/Strings.h"

namespace kestrel {

namespace {

std::mutex starterLock;
ViewTabStarter& Starter() {
    static ViewTabStarter starter;
    return starter;
}

// Quotes have no meaning here, so a path with a blank falls into several words.
std::vector<std::string> WhiteSpaceWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

ViewTabStarter SetViewTabStarter(ViewTabStarter starter) {
    std::lock_guard lock(starterLock);
    return std::exchange(Starter(), std::move(starter));
}

void StartInViewTab(const ViewCommand& command, std::string_view title, std::string_view file) {
    // The starter is copied and called after the lock is released: the mutex is not recursive, so
    // a starter that installs another one would otherwise lock it twice.
    ViewTabStarter starter;
    {
        std::lock_guard lock(starterLock);
        starter = Starter();
    }
    if (starter) starter(command, title, file);
}

void TrueTypeFontDemo() {
    const std::string folder = data::FontsFolder();
    StartInViewTab({.program = "explorer.exe", .arguments = {folder}}, "Fonts", folder);
}

std::optional<ViewCommand> CommandOfLink(std::string_view link) {
    auto words = WhiteSpaceWords(link);
    if (words.empty()) return std::nullopt;
    // Only the test for ".exe" uses the lowered copy; the command keeps the link's own letter
    // case.
    std::string lower = words.front();
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (data::StringEndsWith(lower, ".exe")) {
        ViewCommand command;
        command.program = words.front();
        command.arguments.assign(words.begin() + 1, words.end());
        return command;
    }
    if (words.size() == 1) return ViewCommand{"open", "", {words.front()}};
    return std::nullopt;
}

}  // namespace kestrel
