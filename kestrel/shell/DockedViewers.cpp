/*
 * Starts viewers, finds their windows by polling and keeps each one tied to a sub-tab page.
 * StartInViewTab notes the windows and processes present, launches the command and passes the
 * window it finds to OpenViewTab, which records it in tabs_ and files_, selects its page and
 * starts the clean-up loop. ShowSelectedViewTabWindow does the placing for every way of selecting
 * a page. The loop's thread only posts work to the GUI thread, so tabs_ and files_ need no lock;
 * the pass counters and the stop flag are shared between both threads under passLock_.
 */
#include "kestrel/shell/DockedViewers.h"

#include <chrono>
#include <set>
#include <vector>

#include "data/Log.h"
#include "data/Strings.h"
#include "gui/core/form.h"
#include "gui/graphics/brush.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/ResourceIcons.h"
#include "kestrel/shell/core/DockedViewerSearch.h"
#include "win/win.h"

namespace kestrel {

namespace {

constexpr auto kPollPause = std::chrono::milliseconds(100);

std::string WindowTitle(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The title may change between the two calls, so the string is cut to the number of characters
    // really copied; this also drops the room for the terminator.
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return win::Narrow(text);
}

std::uint32_t ProcessOf(HWND window) {
    // Stays 0 when the window is gone already, which DescendsFromUs answers with false.
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::set<std::uint32_t> RunningProcesses() {
    std::set<std::uint32_t> pids;
    if (auto processes = ListProcess()) {
        for (const Process& process : *processes)
            pids.insert(process.pid);
    }
    return pids;
}

// Whether the process is this program or descends from it.
bool DescendsFromUs(std::uint32_t pid) {
    const std::uint32_t self = ::GetCurrentProcessId();
    // Follows the parent ids upwards. Windows reuses process ids, so the links can form a circle;
    // the limit of 32 steps ends the walk in that case.
    for (int depth = 0; pid != 0 && depth < 32; ++depth) {
        if (pid == self) return true;
        auto process = FindProcess(pid);
        if (!process) return false;
        pid = process->ppid;
    }
    return false;
}

// The application-starting pointer while a viewer is being started; the arrow again after.
class StartingPointer {
  public:
    StartingPointer() { ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING)); }
    ~StartingPointer() { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); }
};

// The background of a docked page: yellow, blue, green and red corners around a white middle.
std::shared_ptr<gui::Brush> PageBackground() {
    // Five points in page fractions from 0 to 1, then triangles as indexes into them: {0, 1, 2} is
    // top left, top right and middle. The four triangles share point 2 and together cover the
    // page.
    auto brush = gui::NewGradientBrush({{0, 0, gui::RGB(255, 255, 127)},
                                        {1, 0, gui::RGB(127, 191, 255)},
                                        {0.5, 0.5, gui::RGB(255, 255, 255)},
                                        {1, 1, gui::RGB(127, 255, 127)},
                                        {0, 1, gui::RGB(255, 127, 127)}},
                                       {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}, {4, 0, 2}});
    if (!brush) return nullptr;
    return std::shared_ptr<gui::Brush>(std::move(*brush));
}

}  // namespace

DockedViewers::DockedViewers(DockedViewerHost host, int polls)
    : host_(std::move(host)), polls_(polls) {}

// The GUI thread joins the loop here, so work the loop has posted cannot run meanwhile. Setting
// stopping_ under the lock and notifying wakes both of the loop's waits; without that the join
// would hang. Posted work that runs later sees *alive_ false through its own copy of the pointer
// and leaves this object alone.
DockedViewers::~DockedViewers() {
    *alive_ = false;
    {
        std::lock_guard lock(passLock_);
        stopping_ = true;
    }
    passChanged_.notify_all();
    if (loop_.joinable()) loop_.join();
}

void DockedViewers::StartInViewTab(const ViewCommand& command, std::string_view title,
                                   std::string_view file) {
    if (IsDebugMode()) data::Log("StartInViewTab", command.program, title, file);
    StartingPointer pointer;
    // Held until the function returns, through the launch, the whole search and the docking, so
    // nothing called from here may take this mutex again.
    std::lock_guard busy(busyStartingProcess_);
    const auto launch = [&] {
        if (auto started = RunViewCommand(command); !started) {
            data::Log("StartInViewTab", "ERR =", started.error());
        }
    };
    // Without docking or a main window the viewer is just started, and nothing searches for its
    // window.
    if (!host_.manageExternalViews() || !host_.mainWindow) {
        launch();
        return;
    }
    if (GotoViewFile(file)) return;

    // Both lists are taken before the launch; taken later, they could already hold the viewer's
    // own window or process.
    const std::vector<HWND> before = MainWindowHandles();
    const std::set<std::uint32_t> processesBefore = RunningProcesses();
    launch();

    std::vector<std::string> arguments = command.arguments;
    // The verb goes in front of the arguments, so it takes part in the search words as well.
    if (!command.verb.empty()) arguments.insert(arguments.begin(), command.verb);
    const std::string program =
        command.program.empty() ? std::string() : ResolveProgramPath(command.program);
    // When the path cannot be resolved to anything, the program name as given is used for the
    // words.
    const std::vector<std::string> words =
        CommandSearchWords(program.empty() ? command.program : program, title, arguments);
    data::Log("search title [" + data::JoinWords(words) + "]");

    std::set<WindowHandle> known;
    for (HWND window : before)
        known.insert(reinterpret_cast<WindowHandle>(window));
    std::set<WindowHandle> docked;
    for (const auto& [window, page] : tabs_)
        docked.insert(reinterpret_cast<WindowHandle>(window));
    WindowSearch search(words, std::move(known), reinterpret_cast<WindowHandle>(host_.mainWindow),
                        std::move(docked));
    HWND found = nullptr;
    // Windows are listed afresh in each poll, since the viewer may open its window late or change
    // its title. The calling thread sleeps between polls: the default of 100 polls with 100 ms
    // each holds it for at least ten seconds when nothing is found.
    for (int poll = 0; poll < polls_ && !found; ++poll) {
        std::vector<TopWindow> windows;
        for (HWND window : MainWindowHandles()) {
            windows.push_back({reinterpret_cast<WindowHandle>(window), WindowTitle(window)});
        }
        std::vector<std::string> checked;
        found = reinterpret_cast<HWND>(search.Poll(
            reinterpret_cast<WindowHandle>(::GetForegroundWindow()), windows, &checked));
        for (const std::string& titleChecked : checked) {
            data::Log("check title [" + titleChecked + "]");
        }
        std::this_thread::sleep_for(kPollPause);
    }
    // The viewer keeps running as an ordinary window without a page.
    if (!found) return;
    const std::uint32_t pid = ProcessOf(found);
    // A command may hand its file to a viewer that was running already. That process is in the
    // earlier list and, unless it descends from this program, counts as not started here, so
    // CloseViewTabs restores its window instead of closing it.
    OpenViewTab(found, title, file, !processesBefore.contains(pid) || DescendsFromUs(pid));
}

void DockedViewers::OpenViewTab(HWND window, std::string_view title, std::string_view file,
                                bool started) {
    data::Log("OpenViewTab(", reinterpret_cast<std::uintptr_t>(window), title, file, ")");
    if (!window) return;
    gui::TabPage* page = nullptr;
    // A window docked before keeps its page and its `started` flag; title and file are replaced.
    // Its old file name is removed first, so a page has at most one entry in files_.
    if (auto docked = tabs_.find(window); docked != tabs_.end()) {
        page = docked->second.page;
        (void)page->SetTitle(std::string(title));
        RemoveFileOf(page);
    } else {
        auto made = host_.viewTabs->AddPage(std::string(title));
        if (!made) {
            data::Log("OpenViewTab", "ERR =", made.error());
            return;
        }
        page = *made;
        if (host_.colorExternalViews && host_.colorExternalViews()) {
            if (auto background = PageBackground()) page->SetBackground(std::move(background));
        }
        // The tab shows the icon of the viewer's program.
        const data::Strings words = data::SplitAttributes(ProcessCommandLine(ProcessOf(window)));
        (void)page->SetImage(words.empty() ? ResourceIcon("display") : ProgramIcon(words.front()));
        page->MouseDown().Attach(
            [this](int, int, gui::MouseButton) { ShowSelectedViewTabWindow(); });
        tabs_[window] = Docked{page, started};
    }
    // If the file name belonged to another page, it moves to this one, and GotoViewFile finds the
    // newer page from then on.
    files_.insert_or_assign(std::string(file), page);
    GotoViewTab(reinterpret_cast<std::uintptr_t>(window));
    // A new page gets its size from the next layout pass: placed again just after it.
    gui::Synchronize([this, alive = alive_] {
        if (*alive) ShowSelectedViewTabWindow();
    });
    StartCleanUpLoop();
}

void DockedViewers::GotoViewTab(std::uintptr_t handleOrIndex) {
    host_.showViewTab();
    gui::TabWidget& tabs = *host_.viewTabs;
    // One number serves as index or handle: with five sub-tabs, 0 to 4 are indexes and anything
    // from 5 up is looked up in tabs_. An unknown handle leaves the current sub-tab as it is,
    // though the View tab is still shown and the windows placed.
    if (handleOrIndex < static_cast<std::uintptr_t>(tabs.PageCount())) {
        (void)tabs.SetCurrentIndex(static_cast<int>(handleOrIndex));
    } else if (auto docked = tabs_.find(reinterpret_cast<HWND>(handleOrIndex));
               docked != tabs_.end()) {
        (void)tabs.SetCurrentIndex(tabs.Pages()->Index(*docked->second.page));
    }
    ShowSelectedViewTabWindow();
}

bool DockedViewers::GotoViewFile(std::string_view file) {
    auto found = files_.find(file);
    if (found == files_.end()) return false;
    host_.showViewTab();
    (void)host_.viewTabs->SetCurrentIndex(host_.viewTabs->Pages()->Index(*found->second));
    ShowSelectedViewTabWindow();
    return true;
}

gui::TabPage* DockedViewers::SelectedViewTab() const {
    if (!host_.viewShown()) return nullptr;
    const int index = host_.viewTabs->CurrentIndex();
    // Index 2 is the last fixed sub-tab, so 3 is the first that can belong to a viewer.
    if (index < kFixedTabs || index >= host_.viewTabs->PageCount()) return nullptr;
    return &host_.viewTabs->Pages()->At(index);
}

HWND DockedViewers::SelectedViewHWND() const {
    gui::TabPage* selected = SelectedViewTab();
    if (!selected) return nullptr;
    for (const auto& [window, docked] : tabs_) {
        if (docked.page == selected) return window;
    }
    return nullptr;
}

void DockedViewers::ShowSelectedViewTabWindow() {
    gui::TabPage* selected = SelectedViewTab();
    const auto minimise = [](HWND window) {
        if (!::IsIconic(window)) ::ShowWindow(window, SW_MINIMIZE);
    };
    // With a fixed sub-tab selected, or the View tab not shown, no viewer may stay on top, so all
    // are minimised.
    if (!selected) {
        for (const auto& [window, docked] : tabs_)
            minimise(window);
        return;
    }
    // The client area starts at 0,0, so right and bottom are its width and height; ClientToScreen
    // gives the corner in screen coordinates, which a top-level window needs.
    RECT client{};
    POINT origin{0, 0};
    ::GetClientRect(selected->Handle(), &client);
    if (!::ClientToScreen(selected->Handle(), &origin)) return;
    const ScreenRect place = DockedPlacement(origin.x, origin.y, client.right, client.bottom);
    for (const auto& [window, docked] : tabs_) {
        if (docked.page != selected) {
            minimise(window);
            continue;
        }
        const LONG style = ::GetWindowLongW(window, GWL_STYLE);
        // A minimised or maximised window is brought to its normal state first, so that the size
        // and position set next apply to what is shown.
        if (style & (WS_MINIMIZE | WS_MAXIMIZE)) ::ShowWindow(window, SW_SHOWNORMAL);
        ::SetWindowPos(window, HWND_TOPMOST, place.x, place.y, place.width, place.height,
                       SWP_SHOWWINDOW);
    }
}

void DockedViewers::CloseViewTabs() {
    // WM_CLOSE is posted, not sent, so this does not wait for the viewers and tabs_ stays
    // unchanged during the walk. A viewer that stays open, for instance to ask about saving, keeps
    // its page until its window is gone.
    for (const auto& [window, docked] : tabs_) {
        if (docked.started) {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
        } else {
            // Not ours to close: it goes back to being an ordinary window.
            ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::ShowWindow(window, SW_RESTORE);
        }
    }
}

void DockedViewers::RemoveFileOf(gui::TabPage* page) {
    // Stopping at the first match is enough, as a page has at most one file, and it avoids using
    // the iterator that erase has made invalid.
    for (auto file = files_.begin(); file != files_.end(); ++file) {
        if (file->second == page) {
            files_.erase(file);
            return;
        }
    }
}

bool DockedViewers::CleanUpPass() {
    HWND foreground = ::GetForegroundWindow();
    HWND selected = SelectedViewHWND();
    // A topmost viewer would cover another program's window the user has brought forward, so it is
    // moved directly behind that window. The main window is left out, because the viewer has to
    // stay above it.
    if (foreground && selected && foreground != selected && foreground != host_.mainWindow &&
        selected != host_.mainWindow && AreOverlappingWindows(foreground, selected)) {
        ::SetWindowPos(selected, foreground, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    for (auto docked = tabs_.begin(); docked != tabs_.end(); ++docked) {
        if (::IsWindow(docked->first)) continue;
        // The page pointer is copied because the entry is erased before the page is removed.
        // Sub-tab 0 is selected in between, so the page is not the current one when it goes. The
        // erase invalidates the iterator, so the walk ends here and further vanished windows wait
        // for the next pass.
        gui::TabPage* page = docked->second.page;
        RemoveFileOf(page);
        tabs_.erase(docked);
        (void)host_.viewTabs->SetCurrentIndex(0);
        (void)host_.viewTabs->Pages()->Remove(*page);
        return true;
    }
    return false;
}

void DockedViewers::StartCleanUpLoop() {
    // The exchange lets just the first call start the thread; it then runs until the destructor,
    // even with no page left.
    if (loopRunning_.exchange(true)) return;
    loop_ = std::thread([this, alive = alive_] {
        bool removed = false;
        while (true) {
            // After a removal the next pass follows at once, so vanished windows go one a pass.
            if (!removed) {
                // Takes one off the count unless it is 0; `count` keeps the value from before.
                // Resized sets 2: the first round makes it 1 and does nothing, the next finds 1
                // and posts the placing, about a second later. Another Resized in between sets 2
                // again and puts it off.
                int count = resizeCountDown_.load();
                while (count > 0 && !resizeCountDown_.compare_exchange_weak(count, count - 1)) {
                }
                if (count == 1) {
                    gui::Synchronize([this, alive] {
                        if (*alive) ShowSelectedViewTabWindow();
                    });
                }
                std::unique_lock lock(passLock_);
                // This is the pause of one second between passes, cut short when the destructor
                // sets stopping_. After a removal it is skipped: with three windows gone, three
                // passes follow without a pause, and the fourth removes nothing and brings the
                // pause back.
                if (passChanged_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_; }))
                    return;
            }
            int posted = 0;
            {
                std::lock_guard lock(passLock_);
                // The number passesRun_ will have once the pass posted next is done. One pass is
                // outstanding at a time, so a busy GUI thread does not collect a queue of them.
                posted = passesRun_ + 1;
            }
            gui::Synchronize([this, alive] {
                // Once the object is gone, neither CleanUpPass nor the counters may be touched.
                if (!*alive) return;
                const bool pageRemoved = CleanUpPass();
                {
                    std::lock_guard lock(passLock_);
                    ++passesRun_;
                    lastPassRemoved_ = pageRemoved;
                }
                passChanged_.notify_all();
            });
            std::unique_lock lock(passLock_);
            // Waits for the result of the posted pass. stopping_ has to be part of the condition,
            // since the GUI thread inside the destructor will not run that pass.
            passChanged_.wait(lock, [&] { return stopping_ || passesRun_ >= posted; });
            if (stopping_) return;
            removed = lastPassRemoved_;
        }
    });
}

}  // namespace kestrel
