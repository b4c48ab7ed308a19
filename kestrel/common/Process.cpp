/*
 * Lists the machine's processes, reads their command lines, and starts programs with or without
 * capturing their output. StartProgram and CaptureCommand both go through CreateWithHandles, which
 * resolves the full path, builds the command line and returns a StartedProgram that owns the
 * process handle. CaptureCommand adds a pipe, and must drop its own write end after the start and
 * read to the end before it waits. FindProcess, IsSameProcessActive and ShowOtherCopy each take a
 * fresh snapshot from ListProcess. One mutex serialises the snapshots and another guards the
 * command line cache; the two are never held together.
 */
#include "kestrel/common/Process.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/CommandLine.h"
#include "win/handles.h"
#include "win/win.h"

namespace kestrel {

namespace {

// Held for the whole of ListProcess and not recursive, so code that holds it must not call
// ListProcess or the functions built on it.
std::mutex listProcessLock;

// Puts the dot back only when there is an extension: "C:\tools\a.exe" gives "a.exe", and "make"
// stays "make". Logs and errors use it to name a program without its folder.
std::string FileNameOf(std::string_view path) {
    const auto parts = data::SplitPath(path);
    return parts.Extension.empty() ? parts.Name : parts.Name + "." + parts.Extension;
}

std::string ModuleFolder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    // On truncation the call returns the full buffer size, so a length equal to the size is a cut
    // path and counts as a failure.
    if (length == 0 || length >= std::size(path)) return {};
    return data::SplitPath(win::Narrow(std::wstring_view(path, length))).Folder;
}

// Takes the system call as a parameter, since the system and Windows folder queries share one
// signature.
std::string SystemFolderPath(UINT (*get)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH * 2];
    const UINT length = get(path, static_cast<UINT>(std::size(path)));
    // When the buffer is too small these calls return the size they need, so a length that doesn't
    // fit means the buffer holds no usable path.
    if (length == 0 || length >= std::size(path)) return {};
    return win::Narrow(std::wstring_view(path, length));
}

std::string PathVariable() {
    // This size includes the terminating NUL, while the second call returns the length without it;
    // a complete read is therefore shorter than `size`.
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"PATH", value.data(), size);
    // If the variable grew between the two calls, the second returns a larger size and the value
    // is dropped whole, not used in part.
    value.resize(length < size ? length : 0);
    return win::Narrow(value);
}

bool IsFilePath(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::Wide(path).c_str());
    // The failure value has all bits set, so it is compared before the directory bit is tested. A
    // folder with a program's name doesn't count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ReportToStandardError(std::string_view what, const data::Error& error) {
    // A string_view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s %s\n", static_cast<int>(what.size()), what.data(),
                 error.Text().c_str());
}

// The standard streams a started program gets, as inheritable handles.
struct ChildStreams {
    win::KernelHandle input, output, error;
};

data::Result<win::KernelHandle> OpenNul(DWORD access) {
    // TRUE makes the handle inheritable, without which it could not be given to the child as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE and not with null, so a null test
    // would miss it.
    if (nul == INVALID_HANDLE_VALUE) return data::Fail(win::LastError("CreateFile NUL"));
    return win::KernelHandle(nul);
}

// Creates the process with exactly the given handles inherited (none when the list is empty), so
// that no other handle of this multi-threaded program leaks into it.
data::Result<StartedProgram> CreateWithHandles(std::string_view program,
                                               const std::vector<std::string>& arguments,
                                               std::string_view workingFolder,
                                               const ChildStreams* streams, bool hidden) {
    const std::string path = ResolveProgramPath(program);
    if (path.empty()) {
        return data::Fail(
            data::Error("program not found: " + FileNameOf(program), data::ErrorKind::NotFound));
    }
    // Not const, because CreateProcessW may write into the command line buffer.
    std::wstring commandLine = win::Wide(CommandLineOf(path, arguments));
    const std::wstring application = win::Wide(path);
    const std::wstring folder = win::Wide(workingFolder);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    // SW_HIDE covers a program's first window; this flag keeps a console tool from getting a
    // console window.
    if (hidden) flags |= CREATE_NO_WINDOW;

    // Both vectors must live until CreateProcessW returns: the attribute list is built inside
    // attributeBuffer and keeps a pointer to the handles in `inherited`, not a copy.
    std::vector<HANDLE> inherited;
    std::vector<unsigned char> attributeBuffer;
    if (streams) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = streams->input.get();
        startup.StartupInfo.hStdOutput = streams->output.get();
        startup.StartupInfo.hStdError = streams->error.get();
        inherited = {streams->input.get(), streams->output.get(), streams->error.get()};
        // The first call, with no list, is expected to fail; it only reports how many bytes a list
        // with one attribute needs.
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeBuffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return data::Fail(win::LastError("InitializeProcThreadAttributeList"));
        if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         inherited.data(), inherited.size() * sizeof(HANDLE),
                                         nullptr, nullptr)) {
            // The error is taken before the clean-up, which could overwrite the thread's last
            // error.
            const data::Error error = win::LastError("UpdateProcThreadAttribute");
            ::DeleteProcThreadAttributeList(list);
            return data::Fail(error);
        }
        startup.lpAttributeList = list;
        // Without this flag the system ignores lpAttributeList, and the child would inherit every
        // inheritable handle.
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    PROCESS_INFORMATION info{};
    // The handle list works only with inheritance switched on, so TRUE goes with the streams, and
    // the list then narrows it to those three. Without streams nothing is inherited.
    const BOOL created = ::CreateProcessW(
        application.c_str(), commandLine.data(), nullptr, nullptr, streams ? TRUE : FALSE, flags,
        nullptr, folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info);
    // Saved at once, as deleting the attribute list below could replace the last error.
    const data::Error error = created ? data::Error() : win::LastError("CreateProcess");
    if (startup.lpAttributeList) ::DeleteProcThreadAttributeList(startup.lpAttributeList);
    if (!created) return data::Fail(error);
    ::CloseHandle(info.hThread);
    // From here the StartedProgram owns the process handle; the thread handle has no further use
    // and is already closed.
    StartedProgram started;
    started.pid = info.dwProcessId;
    started.process = info.hProcess;
    return started;
}

using NtQueryInformationProcessFunction = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG,
                                                           PULONG);

// Looked up once and kept. The result can be null, so callers test it before use.
NtQueryInformationProcessFunction QueryInformationProcess() {
    static const auto function =
        reinterpret_cast<NtQueryInformationProcessFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    return function;
}

// The command line as the system keeps it for the process (Windows 8.1 and later).
std::optional<std::wstring> CommandLineFromSystem(HANDLE process) {
    const auto query = QueryInformationProcess();
    if (!query) return std::nullopt;
    constexpr auto kProcessCommandLineInformation = static_cast<PROCESSINFOCLASS>(60);
    ULONG size = 0;
    // Asks for the size only: without a buffer the call fails but stores the bytes it needs. Where
    // this information class is unknown, the size stays 0 and the next test gives up.
    query(process, kProcessCommandLineInformation, nullptr, 0, &size);
    if (size < sizeof(UNICODE_STRING) || size > (1u << 20)) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    // An NTSTATUS below zero is an error.
    if (query(process, kProcessCommandLineInformation, buffer.data(), size, &size) < 0)
        return std::nullopt;
    // The structure stands at the start of the buffer and points to characters further on in it,
    // so the text is copied out before the buffer goes.
    const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    if (!text->Buffer) return std::nullopt;
    // Length counts bytes, not characters: 20 bytes are 10 characters.
    return std::wstring(text->Buffer, text->Length / sizeof(wchar_t));
}

// The command line read from the process's own parameter block, where the system call above
// doesn't give it.
std::optional<std::wstring> CommandLineFromMemory(HANDLE process) {
    // Follows three pointers in turn: the system gives the address of the process's PEB, the PEB
    // that of its parameters, and the parameters that of the command line text. Each is an address
    // in the other process, so it can only be read with ReadProcessMemory and never followed
    // directly. A handle without PROCESS_VM_READ ends in nullopt.
    const auto query = QueryInformationProcess();
    if (!query) return std::nullopt;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG size = 0;
    if (query(process, ProcessBasicInformation, &basic, sizeof basic, &size) < 0 ||
        !basic.PebBaseAddress) {
        return std::nullopt;
    }
    PEB peb{};
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, &read) ||
        !peb.ProcessParameters) {
        return std::nullopt;
    }
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters,
                             &read)) {
        return std::nullopt;
    }
    const UNICODE_STRING& line = parameters.CommandLine;
    if (!line.Buffer || line.Length == 0 || line.Length > (1u << 16)) return std::nullopt;
    // Length is in bytes, so it is halved for the string's size but passed as it is to the read
    // below.
    std::wstring text(line.Length / sizeof(wchar_t), L'\0');
    if (!::ReadProcessMemory(process, line.Buffer, text.data(), line.Length, &read))
        return std::nullopt;
    return text;
}

struct CachedLine {
    // The creation time from StartTime, which tells two processes apart that had the same
    // identifier one after the other.
    std::uint64_t started = 0;
    std::string line;
};
// Guards the map only; it is not held while a command line is being read.
std::mutex commandLinesLock;
std::map<std::uint32_t, CachedLine> commandLines;

std::uint64_t StartTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    // Joins the two halves into one number: high 1 and low 5 give 4294967301.
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

}  // namespace

data::Result<std::vector<Process>> ListProcess() {
    std::lock_guard lock(listProcessLock);
    win::KernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    // The system reads this size on entry, and Process32FirstW fails if it isn't set.
    entry.dwSize = sizeof entry;
    // A failed snapshot is INVALID_HANDLE_VALUE and not null, so both are tested before the first
    // entry is read.
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE ||
        !::Process32FirstW(snapshot.get(), &entry)) {
        return data::Fail("error retrieving process info.");
    }
    std::vector<Process> processes;
    processes.reserve(50);
    do {
        const wchar_t* name = entry.szExeFile;
        std::size_t length = 0;
        // Stops at the end of the array as well as at a NUL, so a name that fills it isn't read
        // past its end.
        while (length < std::size(entry.szExeFile) && name[length] != L'\0')
            ++length;
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID,
                             win::Narrow(std::wstring_view(name, length))});
        entry.dwSize = sizeof entry;
    } while (::Process32NextW(snapshot.get(), &entry));
    return processes;
}

std::optional<Process> FindProcess(std::uint32_t pid) {
    auto processes = ListProcess();
    if (!processes) return std::nullopt;
    for (const auto& process : *processes)
        if (process.pid == pid) return process;
    return std::nullopt;
}

data::Result<bool> IsSameProcessActive() {
    auto processes = ListProcess();
    if (!processes) return data::Fail(processes.error());
    return OtherCopyRunning(*processes, ::GetCurrentProcessId());
}

data::Status CheckProcessActive(Asker& asker) {
    // Takes the listing's result as it is, error included, so the other overload decides what to
    // ask in either case.
    return CheckProcessActive(IsSameProcessActive(), asker);
}

void ShowOtherCopy() {
    auto processes = ListProcess();
    if (!processes) return;
    const DWORD ownPid = ::GetCurrentProcessId();
    // The program's own entry supplies the executable name to compare. Only file names are
    // matched, so a copy run from another folder counts too.
    const auto own = std::find_if(processes->begin(), processes->end(),
                                  [&](const Process& process) { return process.pid == ownPid; });
    if (own == processes->end()) return;
    // Carries the identifiers into the window callback and the window found back out, through its
    // single LPARAM.
    struct Search {
        std::vector<DWORD> others;
        HWND found = nullptr;
    } search;
    for (const Process& process : *processes)
        if (process.pid != ownPid && process.exe == own->exe) search.others.push_back(process.pid);
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            // Passes over hidden windows, owned ones such as dialogs, and windows of other
            // programs.
            if (!::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER) ||
                std::find(search->others.begin(), search->others.end(), process) ==
                    search->others.end())
                return TRUE;
            search->found = window;
            // FALSE ends the enumeration, so the first match is the one kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) return;
    // Only a minimised window is restored, since SW_RESTORE would also shrink a maximised one.
    if (::IsIconic(search.found)) ::ShowWindow(search.found, SW_RESTORE);
    ::SetForegroundWindow(search.found);
}

std::string ProcessCommandLine(std::uint32_t pid) {
    // Asks for memory access first, which CommandLineFromMemory needs. If that is refused, the
    // weaker access below still serves CommandLineFromSystem.
    win::KernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) process.reset(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        data::Log("?", pid, "not open");
        return {};
    }
    // While this handle is open the system can't give the identifier to another process, so the
    // start time and the line belong together.
    const std::uint64_t started = StartTime(process.get());
    {
        // The lock ends with this block, so a slow read below doesn't hold up callers asking about
        // other processes.
        std::lock_guard lock(commandLinesLock);
        const auto found = commandLines.find(pid);
        if (found != commandLines.end() && found->second.started == started)
            return found->second.line;
    }
    // There is no sleep before the first try, so a process that never shows a line costs 99 sleeps
    // of 10 ms, about one second.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto text = CommandLineFromSystem(process.get());
        if (!text) text = CommandLineFromMemory(process.get());
        // A process still starting shows an empty line, or one of only NULs of its final length,
        // until it has set up its parameters; a command line holds no NUL.
        if (text) text->resize(std::wcslen(text->c_str()));
        if (!text || text->empty()) {
            data::Log("?", pid);
            continue;
        }
        std::string line = win::Narrow(*text);
        // Only the length: a command line may carry names and secrets.
        data::Log("?", pid, line.size(), "bytes");
        std::lock_guard lock(commandLinesLock);
        // Replaces whatever was stored for this identifier, including the line of an earlier
        // process that had it.
        commandLines[pid] = CachedLine{started, line};
        return line;
    }
    // Nothing is cached after a failure, so a later call starts its tries again.
    return {};
}

std::string ResolveProgramPath(std::string_view program) {
    // These three folders are worked out once, on the first call; PATH is read on each call, so a
    // change to it takes effect.
    static const std::vector<std::string> fixed = {ModuleFolder(),
                                                   SystemFolderPath(::GetSystemDirectoryW),
                                                   SystemFolderPath(::GetWindowsDirectoryW)};
    return ResolveProgram(
        program, ProgramSearchFolders(fixed[0], fixed[1], fixed[2], PathVariable()), IsFilePath);
}

// The source is left with a null handle, so its destructor closes nothing and the handle has one
// owner.
StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : pid(std::exchange(other.pid, 0)), process(std::exchange(other.process, nullptr)) {}

StartedProgram& StartedProgram::operator=(StartedProgram&& other) noexcept {
    // Without this test a self-assignment would close the handle it is about to keep.
    if (this != &other) {
        if (process) ::CloseHandle(process);
        pid = std::exchange(other.pid, 0);
        process = std::exchange(other.process, nullptr);
    }
    return *this;
}

StartedProgram::~StartedProgram() {
    // Closes the handle only; the program itself runs on.
    if (process) ::CloseHandle(process);
}

// Blocks without a time limit. The handle stays open afterwards, so the exit code can be asked for
// again.
data::Result<std::uint32_t> StartedProgram::Wait() const {
    if (!process) return data::Fail("no process");
    if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0)
        return data::Fail(win::LastError("WaitForSingleObject"));
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code))
        return data::Fail(win::LastError("GetExitCodeProcess"));
    return static_cast<std::uint32_t>(code);
}

data::Result<StartedProgram> StartProgram(std::string_view program,
                                          const std::vector<std::string>& arguments,
                                          std::string_view workingFolder) {
    data::Log("start", FileNameOf(program), arguments.size(), "arguments");
    return CreateWithHandles(program, arguments, workingFolder, nullptr, false);
}

data::Status RunViewCommand(const ViewCommand& command, std::string_view workingFolder) {
    // An empty verb means a program to start; otherwise the shell applies the verb to the first
    // argument, and the program field isn't used.
    if (command.verb.empty()) {
        auto started = StartProgram(command.program, command.arguments, workingFolder);
        if (!started) return data::Fail(started.error());
        // `started` is destroyed here, which closes the handle but doesn't wait for the program or
        // end it.
        return {};
    }
    if (command.arguments.empty()) return data::Fail("nothing to " + command.verb);
    const std::intptr_t result = FileShellExecute(nullptr, command.verb, command.arguments.front());
    // ShellExecute reports success with a value above 32; lower ones are error codes, passed on in
    // the error.
    if (result <= 32) {
        return data::Fail(data::Error("ShellExecute " + command.verb, data::ErrorKind::Failure,
                                      static_cast<long>(result)));
    }
    return {};
}

data::Strings CaptureCommand(const LineTest& capture, std::string_view exe,
                             const std::vector<std::string>& params,
                             std::string_view workingFolder) {
    const std::string name = FileNameOf(exe);
    data::Log("@", name, params.size(), "parameters");
    data::Strings lines;

    ChildStreams streams;
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ReportToStandardError("Error creating StdoutPipe for Cmd", win::LastError("CreatePipe"));
        return lines;
    }
    // Both ends get an owner at once, so each early return below closes them. The read end then
    // loses its inherit flag, since only the write end is meant for the child.
    win::KernelHandle output(readEnd);
    streams.output.reset(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // Reading from NUL ends at once, so a tool that reads its input doesn't hang; what it writes
    // to its error stream is discarded.
    auto input = OpenNul(GENERIC_READ);
    auto error = OpenNul(GENERIC_WRITE);
    if (!input || !error) {
        ReportToStandardError("Error creating StdoutPipe for Cmd",
                              input ? error.error() : input.error());
        return lines;
    }
    streams.input = std::move(*input);
    streams.error = std::move(*error);

    auto started = CreateWithHandles(exe, params, workingFolder, &streams, true);
    // The child holds its own copies now; the read end sees the output's end only when every
    // write end is closed.
    streams = ChildStreams{};
    if (!started) {
        ReportToStandardError("Error starting Cmd", started.error());
        return lines;
    }

    // Holds the unfinished line between reads: the chunks "ab" and "c\nd" give the line "abc" and
    // leave "d" waiting.
    std::string pending;
    bool collecting = true;
    std::vector<char> buffer(64 * 1024);
    const auto take = [&](std::string_view line) {
        // Tools that end lines with "\r\n" leave the '\r' behind after the split at '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!capture || capture(line)) lines.emplace_back(line);
    };
    while (true) {
        DWORD read = 0;
        // Once the last write end is closed and the pipe is empty, ReadFile fails, and that is the
        // normal end of this loop.
        if (!::ReadFile(output.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                        nullptr) ||
            read == 0) {
            break;
        }
        if (!collecting) continue;  // drained, so that the tool can finish
        std::size_t start = 0;
        const std::string_view chunk(buffer.data(), read);
        while (collecting) {
            const std::size_t end = chunk.find('\n', start);
            if (end == std::string_view::npos) {
                pending.append(chunk.substr(start));
                // The extra byte leaves room for a '\r' that is removed later: a line of 65536
                // bytes plus '\r' makes 65537 and still passes.
                if (pending.size() > kMaxCapturedLine + 1) collecting = false;
                break;
            }
            pending.append(chunk.substr(start, end - start));
            start = end + 1;
            // The same limit for a line whose end is in this chunk. Lines taken earlier are kept;
            // this one is not.
            if (pending.size() > kMaxCapturedLine + 1) {
                collecting = false;
                break;
            }
            take(pending);
            pending.clear();
        }
    }
    // Output that doesn't end in a newline leaves its last line here.
    if (collecting && !pending.empty()) take(pending);
    if (!collecting) data::Log("@", name, "line longer than", kMaxCapturedLine, "bytes");

    // Waiting comes after the reading: a tool blocked on a full pipe would never end if the wait
    // came first.
    auto exitCode = started->Wait();
    if (!exitCode) {
        ReportToStandardError("Error waiting for Cmd", exitCode.error());
    } else if (*exitCode != 0) {
        ReportToStandardError("Error waiting for Cmd",
                              data::Error("exit status " + std::to_string(*exitCode)));
    }
    data::Log("@", name, lines.size(), "lines");
    return lines;
}

}  // namespace kestrel
