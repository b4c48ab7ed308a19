/*
 * Moves files to the recycle bin and runs console programs without a window, collecting what they
 * print. RecyclePath first asks HasRecycleBin, which queries the shell for the path's volume and,
 * under Wine, also looks for the desktop's trash folders; only then does the shell operation
 * start. RunHidden builds its command line with QuotedArgument, passes the child a pipe for both
 * of its outputs and returns only after the child has ended, so the calling thread is blocked for
 * as long as the program runs.
 */
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "data/SystemError.h"
#include "data/Utf.h"
#include "kestrel/files/OutsidePrograms.h"
#include "win/handles.h"

namespace kestrel {

namespace {

// Wine's recycle bin is the desktop's trash in the user's home, which it uses only when its
// folders are there: it makes none, and without them deletes for good.
bool WineTrashReady() {
    // An environment value has at most 32767 characters, so this buffer holds the longest one with
    // its NUL. A returned length of 0 means unset or empty; one not below the buffer size means it
    // did not fit.
    std::wstring value(32768, L'\0');
    DWORD length =
        ::GetEnvironmentVariableW(L"XDG_DATA_HOME", value.data(), static_cast<DWORD>(value.size()));
    std::wstring folder;
    // Only an absolute Unix path is taken, and reached through Wine's Z: drive: "/data/share"
    // becomes "Z:/data/share". A relative or missing value goes to the home folder instead.
    if (length > 0 && length < value.size() && value[0] == L'/') {
        folder = L"Z:" + value.substr(0, length);
    } else {
        length = ::GetEnvironmentVariableW(L"WINEHOMEDIR", value.data(),
                                           static_cast<DWORD>(value.size()));
        if (length == 0 || length >= value.size()) return false;
        folder = value.substr(0, length);
        if (folder.starts_with(L"\\??\\")) folder.erase(0, 4);
        folder += L"\\.local\\share";
    }
    for (const wchar_t* part : {L"\\Trash\\files", L"\\Trash\\info"}) {
        const DWORD attributes = ::GetFileAttributesW((folder + part).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return true;
}

bool UnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one of Windows does not, so finding its address
    // is the test; it is not called.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool HasRecycleBin(std::string_view path) {
    const std::wstring wide = data::Wide(path);
    std::wstring root(MAX_PATH + 1, L'\0');
    if (!::GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return false;
    // Cuts the buffer at the NUL the call wrote, leaving the volume's root such as "C:\".
    root.resize(std::wcslen(root.c_str()));
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof(bin);
    if (FAILED(::SHQueryRecycleBinW(root.c_str(), &bin))) return false;
    return !UnderWine() || WineTrashReady();
}

data::Status RecyclePath(std::string_view path, bool isDir) {
    // With no confirmation the shell deletes for good what the bin cannot take: that is the
    // user's choice. A drive without a bin is refused here; where the bin refuses a file all
    // the same (too large, another file system under Wine), the shell asks before it deletes.
    if (!HasRecycleBin(path)) return data::Fail("recycle ", path, ": no recycle bin on its drive");
    std::wstring from = data::Wide(path);
    // c_str() supplies one NUL and this one stands before it; without it the shell would read on
    // past the path for further names.
    from.push_back(L'\0');  // the list ends with a second NUL
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags =
        FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_NOERRORUI | FOF_SILENT;
    const int result = ::SHFileOperationW(&operation);
    // The shell function returns its own codes and does not set the last error, so the number
    // itself goes into the message and the error.
    if (result != 0) {
        return data::Fail(
            data::Error("recycle " + std::string(path) + ": error " + std::to_string(result),
                        data::ErrorKind::Failure, result));
    }
    // A result of 0 also comes when the user declined the shell's question, so the abort flag has
    // to be asked separately.
    if (operation.fAnyOperationsAborted) return data::Fail("recycle ", path, ": aborted");
    return {};
}

// Quotes an argument so that the usual Windows argument parsing gives it back unchanged.
// Backslashes are counted and held back until the next character shows whether they need doubling.
// An empty argument is quoted too, or it would vanish from the command line.
std::wstring QuotedArgument(std::wstring_view arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring_view::npos) {
        return std::wstring(arg);
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote: one backslash
        // and a quote become three backslashes and a quote.
        if (c == L'"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

data::Result<std::string> RunHidden(std::string_view program,
                                    const std::vector<std::string>& args) {
    std::wstring commandLine = QuotedArgument(data::Wide(program));
    for (const std::string& arg : args)
        commandLine += L" " + QuotedArgument(data::Wide(arg));

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return data::Fail("run ", program, ": no pipe");
    }
    // Both ends were created inheritable. The read end is taken out again, as the child needs only
    // the write end.
    win::KernelHandle reader(readEnd), writer(writeEnd);
    ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    win::KernelHandle nul(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nul.get();
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable data(). Without an
    // application name it takes the program from the first argument and searches for it.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process)) {
        return data::Fail(data::LastSystemError("run", program));
    }
    win::KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writer.reset();  // the child holds the only writing end now

    std::string output;
    char buffer[4096];
    DWORD got = 0;
    // The loop ends when the last write end closes, which is why the own one was reset above.
    // Reading comes before waiting: a child that fills the pipe would block, and the wait would
    // never end.
    while (::ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    ::WaitForSingleObject(processHandle.get(), INFINITE);

    // MultiByteToWideChar fails on a length of 0, so empty output returns here.
    if (output.empty()) return output;
    // The output is decoded as a whole, not per buffer, so a character of several bytes split
    // between two reads stays intact. The first call only measures.
    const int wide = ::MultiByteToWideChar(CP_OEMCP, 0, output.data(),
                                           static_cast<int>(output.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_OEMCP, 0, output.data(), static_cast<int>(output.size()), text.data(),
                          wide);
    return data::Utf8(text);
}

}  // namespace kestrel
