#pragma once
// What the file tools' window tests share: a folder tree of their own, an editor on PATH that
// records its arguments (and a decoy one in the working folder), a scripted asker, and a driver
// of the check list that acts once the list of a run has opened.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Utf.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/FileConfirmationDialog.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel::testing {

// Waits (some seconds at most) until the condition holds; true when it did.
template <class Condition>
bool ToolsEventually(Condition condition) {
    using namespace std::chrono_literals;
    for (int i = 0; i < 250; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(data::Wide(path)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The check list of the next run, driven from a timer of the GUI thread inside its own loop.
class ListDriver {
  public:
    using Drive = std::function<void(FileConfirmationModel&, gui::Dialog&)>;
    explicit ListDriver(Drive drive) {
        Pending() = {CurrentFileConfirmationModel().get(), std::move(drive)};
        timer_ = ::SetTimer(nullptr, 0, 20, Tick);
    }
    ~ListDriver() {
        ::KillTimer(nullptr, timer_);
        Pending() = {};
    }
    ListDriver(const ListDriver&) = delete;
    ListDriver& operator=(const ListDriver&) = delete;
    // Whether the list opened and was driven.
    static bool Driven() { return Pending().driven; }

  private:
    struct State {
        FileConfirmationModel* before = nullptr;
        Drive drive;
        bool driven = false;
    };
    static State& Pending() {
        static State state;
        return state;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        State& state = Pending();
        auto model = CurrentFileConfirmationModel();
        if (!state.drive || !model || model.get() == state.before || !model->view) return;
        auto* dialog = dynamic_cast<gui::Dialog*>(model->view->Form());
        if (!dialog || !::IsWindowVisible(dialog->Handle())) return;
        auto drive = std::exchange(state.drive, nullptr);
        state.driven = true;
        drive(*model, *dialog);
        if (dialog->Result() == gui::DlgCmdNone) dialog->Cancel();
    }
    UINT_PTR timer_ = 0;
};

class FileToolsTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] { settings.InitFontStyle(); });
        settings.Manage.DirSearchs = {};
        settings.Manage.DirRenames = {};
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.SetBoundsPixels({20, 20, 300, 200}));
        // The recording editor on PATH, a decoy in the working folder.
        temp.MakeDirs("bin");
        temp.MakeDirs("work");
        wchar_t self[MAX_PATH * 2];
        const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
        std::filesystem::path helper(std::wstring(self, length));
        helper.replace_filename(L"kestrel_tools_fake_edit.exe");
        std::filesystem::copy_file(helper, temp.Fs("bin/edit.exe"));
        std::filesystem::copy_file(helper, temp.Fs("work/edit.exe"));
        wchar_t path[32768];
        const DWORD pathLength = ::GetEnvironmentVariableW(L"PATH", path, 32768);
        oldPath_.assign(path, pathLength);
        ::SetEnvironmentVariableW(L"PATH", (data::Wide(temp / "bin") + L";" + oldPath_).c_str());
        wchar_t folder[MAX_PATH * 2];
        oldFolder_.assign(folder, ::GetCurrentDirectoryW(MAX_PATH * 2, folder));
        ::SetCurrentDirectoryW(data::Wide(temp / "work").c_str());
    }
    void TearDown() override {
        WaitForProgressJobs();
        ::SetCurrentDirectoryW(oldFolder_.c_str());
        ::SetEnvironmentVariableW(L"PATH", oldPath_.c_str());
        kestrelSettings().Manage.DirSearchs = {};
        kestrelSettings().Manage.DirRenames = {};
        owner.Dispose();
        GuiTest::TearDown();
    }
    // Makes the files (with their own bytes) and gives the folder's node, read afresh.
    data::Dir* Tree(std::initializer_list<const char*> files) {
        for (const char* file : files) {
            std::filesystem::create_directories(temp.Fs(file).parent_path());
            temp.Write(file, std::string("bytes of ") + file);
        }
        data::Dir* dir = FileTree().GetByName(temp.text);
        dir->Refresh(0);
        return dir;
    }
    std::string EditorArguments() const { return FileBytes(temp / "bin\\edit-args.txt"); }
    bool DecoyRan() const { return data::FileExists(temp / "work\\edit-args.txt"); }

    data::testing_support::TempFolder temp;
    gui::FormBase owner;
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker{asker};
    // The program context of the tools under test: the installed asker and speech (the test's)
    // over the program's mirror.
    TestAreaContext area{kestrelSettings(), FileTree()};

  private:
    std::wstring oldPath_, oldFolder_;
};

// Runs a program of the host (under Wine, a Unix program reached through Z:) and waits for it.
inline bool HostCommand(std::wstring command) {
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    // A host program's handle need not signal its end under Wine: the caller checks the effect.
    (void)::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

// The host's path of a Windows path under Wine; empty elsewhere.
inline std::string WineUnixPath(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    // Through void (*)(): the address is of a function of another type than FARPROC.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(data::Wide(path).c_str());
    if (!name) return {};
    std::string text(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

// A drive letter for a folder, gone again at the end (a camera's card, a second name of a folder).
// Under Wine a drive is a link in the prefix's "dosdevices" folder (which opens its files) and a
// device name (which lists it among the drives).
class MappedDrive {
  public:
    MappedDrive(char letter, const std::string& folder)
        : device_{static_cast<wchar_t>(letter), L':', L'\0'} {
        const std::string target = WineUnixPath(folder);
        const std::string drive = WineUnixPath("C:\\");
        if (target.empty()) return;
        const std::string name{static_cast<char>(letter | 0x20), ':'};
        if (drive.ends_with("/dosdevices/c:/"))
            link_ = drive.substr(0, drive.size() - 3) + name;
        else if (drive.ends_with("/drive_c/"))
            link_ = drive.substr(0, drive.size() - 8) + "dosdevices/" + name;
        else
            return;
        // The name first: Wine refuses it once the link is there.
        defined_ = ::DefineDosDeviceW(0, device_, data::Wide(folder).c_str()) != FALSE;
        if (defined_ &&
            !HostCommand(data::Wide("Z:\\bin\\ln -sfn \"" + target + "\" \"" + link_ + "\"")))
            link_.clear();
        // The host program may end after its handle said so.
        const std::string root{letter, ':', '\\'};
        (void)ToolsEventually([&] { return !data::DirIsEmpty(root); });
    }
    ~MappedDrive() {
        if (defined_) ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device_, nullptr);
        if (!link_.empty()) (void)HostCommand(data::Wide("Z:\\bin\\rm -f \"" + link_ + "\""));
    }
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    bool Defined() const { return defined_ && !link_.empty(); }

  private:
    wchar_t device_[3];
    std::string link_;
    bool defined_ = false;
};

// Runs the work from inside the owner's loop, the current form, until it returns.
inline void InsideOwner(gui::FormBase& owner, const std::function<void()>& work) {
    owner.Starting().Attach([&] {
        gui::Synchronize([&] {
            work();
            ::PostMessageW(owner.Handle(), WM_CLOSE, 0, 0);
        });
    });
    owner.Show();
    owner.Run();
}

}  // namespace kestrel::testing
