#pragma once
// Finding the window of an outside viewer the program has just started: the words of its
// command and tab title are compared with the words of the titles of the windows that appeared
// (or came to the front), and the best-scoring window is docked over its page.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

using WindowHandle = std::uintptr_t;

// Lower-cased words: maximal runs of 0-9, A-Z, a-z and "_"; every other byte separates.
std::vector<std::string> SearchWords(std::string_view text);

// The words a started viewer's window is searched by: its program path, the tab title and the
// command's arguments.
std::vector<std::string> CommandSearchWords(std::string_view program, std::string_view tabTitle,
                                            const std::vector<std::string>& arguments);

// One point for each pair of a title word of two or more bytes and an equal search word.
int TitleScore(std::string_view title, const std::vector<std::string>& searchWords);

// Where a docked window sits over its page: a little wider and taller than the page's client
// area, so the outside window's frame falls outside it.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};
ScreenRect DockedPlacement(int originX, int originY, int width, int height);

struct TopWindow {
    WindowHandle handle = 0;
    std::string title;
};

// The search over several polls. A window is a candidate when it was not there before the launch,
// or when it is the foreground window (and not the program's main window); each distinct title is
// scored once per search, and a title holding "cmd.exe" never wins.
class WindowSearch {
  public:
    // `docked` windows are never candidates, not even in front: they have their pages already.
    WindowSearch(std::vector<std::string> searchWords, std::set<WindowHandle> before,
                 WindowHandle mainWindow, std::set<WindowHandle> docked = {});

    // The best window of one poll (the first in the given order among equals, with a score of at
    // least 1), or 0. `checked` receives each title checked in this poll.
    WindowHandle Poll(WindowHandle foreground, const std::vector<TopWindow>& windows,
                      std::vector<std::string>* checked = nullptr);

  private:
    std::vector<std::string> words_;
    std::set<WindowHandle> before_;
    WindowHandle main_;
    std::set<WindowHandle> docked_;
    std::set<std::string> checkedTitles_;
};

}  // namespace kestrel
