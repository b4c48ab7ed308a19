#pragma once
// The common controls of a started Kestrel.exe as a test reaches them from its own process: tabs
// clicked by title, lists found by their first column and read, windows awaited in front, context
// menus chosen from; the record a control fills in lives in the other process's memory.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/Utf.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/StartedKestrel_test.h"

namespace kestrel {

// Memory of the other process for one record and its text, freed at the end: what the common
// controls' messages fill in across processes.
class RemoteRecord {
  public:
    explicit RemoteRecord(HANDLE process)
        : process_(process),
          memory_(::VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT | MEM_RESERVE,
                                   PAGE_READWRITE)) {}
    ~RemoteRecord() {
        if (memory_) ::VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    }
    RemoteRecord(const RemoteRecord&) = delete;
    RemoteRecord& operator=(const RemoteRecord&) = delete;

    LPARAM Address() const { return reinterpret_cast<LPARAM>(memory_); }
    wchar_t* RemoteText() const {
        return reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + kTextOffset);
    }
    template <class T>
    bool Put(const T& record) {
        return memory_ && ::WriteProcessMemory(process_, memory_, &record, sizeof record, nullptr);
    }
    template <class T>
    bool Get(T& record) const {
        return memory_ && ::ReadProcessMemory(process_, memory_, &record, sizeof record, nullptr);
    }
    std::wstring Text() const {
        wchar_t text[kTextChars] = {};
        if (!memory_ || !::ReadProcessMemory(process_, RemoteText(), text,
                                             sizeof text - sizeof(wchar_t), nullptr))
            return {};
        return text;
    }

    static constexpr int kTextChars = 512;

  private:
    static constexpr std::size_t kTextOffset = 256;  // behind the record
    static constexpr std::size_t kSize = kTextOffset + kTextChars * sizeof(wchar_t);
    HANDLE process_;
    void* memory_;
};

// The middle of a rectangle of a control's client area, on the screen.
inline POINT OnScreen(HWND control, const RECT& rect) {
    POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(control, &middle);
    return middle;
}

// The text of tab `i` of a tab control in the program, read through `remote`; none when it
// could not be read.
inline std::optional<std::wstring> RemoteTabText(RemoteRecord& remote, HWND tabs, int i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = remote.RemoteText();
    item.cchTextMax = RemoteRecord::kTextChars;
    if (!remote.Put(item) || !::SendMessageW(tabs, TCM_GETITEMW, i, remote.Address()))
        return std::nullopt;
    return remote.Text();
}

// The place of tab `i` in its strip's client area, read through `remote`.
inline bool RemoteTabPlace(RemoteRecord& remote, HWND tabs, int i, RECT& rect) {
    return remote.Put(rect) && ::SendMessageW(tabs, TCM_GETITEMRECT, i, remote.Address()) &&
           remote.Get(rect);
}

// Clicks the tab of that title of a visible tab control below the window; false when none
// shows it yet. Once its tabs outgrow it the strip scrolls sideways and gives no place for the
// tabs out of view: a tab before the first one shown is scrolled towards by the strip's left
// arrow, one after the last shown by its right arrow.
inline bool ClickTab(HWND window, HANDLE process, std::wstring_view title) {
    RemoteRecord remote(process);
    for (HWND tabs : ChildWindows(window, WC_TABCONTROLW)) {
        // The strip of a page not shown takes no click: one there would land on the page above.
        if (!::IsWindowVisible(tabs)) continue;
        const auto count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            if (RemoteTabText(remote, tabs, i) != title) continue;
            RECT rect{}, strip{};
            ::GetClientRect(tabs, &strip);
            if (RemoteTabPlace(remote, tabs, i, rect) && rect.left >= strip.left &&
                rect.right <= strip.right) {
                ClickAt(OnScreen(tabs, rect));
                return true;
            }
            int firstShown = 0;
            for (RECT shown{};
                 firstShown < count &&
                 !(RemoteTabPlace(remote, tabs, firstShown, shown) && shown.left >= strip.left);
                 ++firstShown) {
            }
            for (HWND arrows : ChildWindows(tabs, UPDOWN_CLASSW)) {
                RECT both{};
                ::GetWindowRect(arrows, &both);
                const LONG half = (both.bottom - both.top) / 2;
                ClickAt({i < firstShown ? both.left + half : both.right - half,
                         (both.top + both.bottom) / 2});
            }
            return false;
        }
    }
    return false;
}

// Whether a visible tab control below the window has the tab of that title current.
inline bool TabIsCurrent(HWND window, HANDLE process, std::wstring_view title) {
    RemoteRecord remote(process);
    for (HWND tabs : ChildWindows(window, WC_TABCONTROLW)) {
        const auto current = static_cast<int>(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
        if (current >= 0 && RemoteTabText(remote, tabs, current) == title) return true;
    }
    return false;
}

// Clicks the tab of that title until it is current, as the user looks before going on: a click
// can go astray, and a page's fields can show a moment before the page that is current hides
// them. False after a minute.
inline bool SelectTab(HWND window, HANDLE process, std::wstring_view title) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!TabIsCurrent(window, process, title)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        if (!ClickTab(window, process, title)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        ProgramIdle(window);
        const auto taken = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!TabIsCurrent(window, process, title) && std::chrono::steady_clock::now() < taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The tab strips below `window` with their tabs' texts and places, for a failure's message.
inline std::string TabStripsDescribed(HWND window, HANDLE process) {
    RemoteRecord remote(process);
    std::string out;
    for (HWND tabs : ChildWindows(window, WC_TABCONTROLW)) {
        RECT strip{};
        ::GetClientRect(tabs, &strip);
        out += "strip " + std::to_string(strip.right) + "x" + std::to_string(strip.bottom) +
               (::IsWindowVisible(tabs) ? " shown:" : " hidden:");
        const auto count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const std::optional<std::wstring> named = RemoteTabText(remote, tabs, i);
            const std::wstring text = named ? *named : L"?";
            RECT rect{};
            const bool placed = RemoteTabPlace(remote, tabs, i, rect);
            out += " [" + data::Utf8(text) + " " +
                   (placed ? std::to_string(rect.left) + ".." + std::to_string(rect.right) : "-") +
                   "]";
        }
        out += "\n";
    }
    return out;
}

// The visible list view whose column (the first one unless said) has that title; null when there
// is none.
inline HWND ListWithColumn(HWND main, HANDLE process, std::wstring_view title, int column = 0) {
    RemoteRecord remote(process);
    for (HWND list : ChildWindows(main, WC_LISTVIEWW)) {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = remote.RemoteText();
        item.cchTextMax = RemoteRecord::kTextChars;
        if (header && remote.Put(item) &&
            ::SendMessageW(header, HDM_GETITEMW, column, remote.Address()) &&
            remote.Text() == title)
            return list;
    }
    return nullptr;
}

// Waits until the condition holds; false after a minute.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The process's window in front other than `shown` whose title begins so (a dialog or note the
// last input opened), once the process waits for input; null after a minute.
inline HWND WaitForFront(const StartedKestrel& kestrel, HWND shown, std::wstring_view title = {}) {
    HWND front = nullptr;
    const bool came = WaitUntil([&] {
        front = ::GetForegroundWindow();
        DWORD process = 0;
        ::GetWindowThreadProcessId(front, &process);
        wchar_t text[256] = {};
        ::GetWindowTextW(front, text, 256);
        return front && front != shown && process == kestrel.id && ::IsWindowVisible(front) &&
               std::wstring_view(text).starts_with(title);
    });
    if (!came) {
        ADD_FAILURE() << "no window \"" << data::Utf8(title) << "\" came to the front";
        return nullptr;
    }
    ::WaitForInputIdle(kestrel.process.get(), 60'000);
    ProgramIdle(front);
    return front;
}

// Opens the context menu by a right click where `click` clicks and chooses its entry `index`
// with the keys: from 0 down from the top, from -1 up from the bottom.
inline void ChooseFromMenu(const std::function<bool()>& click, int index) {
    ASSERT_TRUE(click());
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        menu = ::FindWindowW(L"#32768", nullptr);
        return menu && ::IsWindowVisible(menu);
    })) << "no menu";
    // Home and End choose the first and the last entry wherever the mouse rests.
    std::vector<WORD> keys{WORD(index < 0 ? VK_END : VK_HOME)};
    keys.insert(keys.end(), static_cast<std::size_t>(index < 0 ? -index - 1 : index),
                index < 0 ? VK_UP : VK_DOWN);
    keys.push_back(VK_RETURN);
    for (WORD key : keys)
        Type(::GetForegroundWindow(), 0, {key});
}

// The texts of the list's column, top to bottom.
inline std::vector<std::string> ColumnTexts(HWND list, HANDLE process, int column) {
    std::vector<std::string> texts;
    if (!list) return texts;
    RemoteRecord remote(process);
    const auto rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = remote.RemoteText();
        item.cchTextMax = RemoteRecord::kTextChars;
        if (!remote.Put(item)) break;
        ::SendMessageW(list, LVM_GETITEMTEXTW, row, remote.Address());
        texts.push_back(data::Utf8(remote.Text()));
    }
    return texts;
}

// Clicks the list's row (its label), scrolled into view first as the user scrolls to it; false
// when the list has no such row.
inline bool ClickRow(HWND list, HANDLE process, int row, bool right = false) {
    RemoteRecord remote(process);
    RECT rect{.left = LVIR_LABEL};
    if (list) ::SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    if (!list || !remote.Put(rect) ||
        !::SendMessageW(list, LVM_GETITEMRECT, row, remote.Address()) || !remote.Get(rect))
        return false;
    ClickAt(OnScreen(list, rect), right);
    return true;
}

}  // namespace kestrel
