/*
 * Turns a started program's command into lower-case words and picks, poll by poll, the window
 * whose title shares the most of them. The words from CommandSearchWords go into a WindowSearch
 * once, and Poll is then called with the windows open at that moment. The set of checked titles is
 * what changes between polls, so the answer to one poll depends on the polls before it.
 */
#include "kestrel/shell/core/DockedViewerSearch.h"

#include "data/Strings.h"

namespace kestrel {

std::vector<std::string> SearchWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (data::IsAsciiWordByte(c)) {
            word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has no specified content, so it must be emptied before the next
            // word is gathered.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::vector<std::string> CommandSearchWords(std::string_view program, std::string_view tabTitle,
                                            const std::vector<std::string>& arguments) {
    std::string text = std::string(program) + " " + std::string(tabTitle);
    for (size_t i = 0; i < arguments.size(); ++i)
        text += " " + arguments[i];
    return SearchWords(text);
}

int TitleScore(std::string_view title, const std::vector<std::string>& searchWords) {
    int score = 0;
    for (const std::string& titleWord : SearchWords(title)) {
        if (titleWord.size() < 2) continue;
        // Repeats multiply: a word twice in the title and twice in the search words gives 4.
        for (const std::string& word : searchWords)
            score += word == titleWord ? 1 : 0;
    }
    return score;
}

ScreenRect DockedPlacement(int originX, int originY, int width, int height) {
    return ScreenRect{originX - 6, originY, width + 12, height + 6};
}

WindowSearch::WindowSearch(std::vector<std::string> searchWords, std::set<WindowHandle> before,
                           WindowHandle mainWindow, std::set<WindowHandle> docked)
    : words_(std::move(searchWords)),
      before_(std::move(before)),
      main_(mainWindow),
      docked_(std::move(docked)) {}

WindowHandle WindowSearch::Poll(WindowHandle foreground, const std::vector<TopWindow>& windows,
                                std::vector<std::string>* checked) {
    WindowHandle best = 0;
    int bestScore = 0;
    for (const TopWindow& window : windows) {
        const bool candidate = !before_.contains(window.handle) ||
                               (window.handle == foreground && window.handle != main_);
        if (!candidate || docked_.contains(window.handle)) continue;
        const std::string title = data::AsciiLower(window.title);
        // Recorded before the scoring, so a title that loses now is not scored in a later poll,
        // nor for a second window bearing it.
        if (!checkedTitles_.insert(title).second) continue;
        if (checked) checked->push_back(title);
        if (title.find("cmd.exe") != std::string::npos) continue;
        const int score = TitleScore(title, words_);
        // Starting from 0, the strict comparison drops titles without a match and keeps the
        // earlier of two equals.
        if (score > bestScore) {
            best = window.handle;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace kestrel
