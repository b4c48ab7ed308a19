// The web video downloader the media tests start in its place. It is steered by the environment
// it inherits from the test:
//   KESTREL_DOWNLOADER_LOG     a file to which each run appends its arguments, one a line, and
//                              then an empty line
//   KESTREL_DOWNLOADER_GATE    a file it waits for (at most 30 s) before it ends, so that a test
//                              can look at what happens while it runs
//   KESTREL_DOWNLOADER_OUTPUT  a file whose lines it prints (a listing's JSON lines) instead of
//                              the download below
// Without an output file it prints "[download] Destination: x.mp4" and makes x.mp4 in its
// working folder.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2) return {};
    return std::wstring(value, length);
}

std::string Utf8Text(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes, DWORD access, DWORD how) {
    HANDLE file = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, how,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

void WaitForGate(const std::wstring& gate) {
    for (int waited = 0; waited < 3000; ++waited) {
        if (::GetFileAttributesW(gate.c_str()) != INVALID_FILE_ATTRIBUTES) return;
        ::Sleep(10);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (const std::wstring log = EnvironmentValue(L"KESTREL_DOWNLOADER_LOG"); !log.empty()) {
        std::string run;
        for (int i = 1; i < argc; ++i)
            run += Utf8Text(argv[i]) + "\n";
        run += "\n";
        if (!WriteBytes(log, run, FILE_APPEND_DATA, OPEN_ALWAYS)) return 2;
    }
    if (const std::wstring gate = EnvironmentValue(L"KESTREL_DOWNLOADER_GATE"); !gate.empty())
        WaitForGate(gate);
    if (const std::wstring output = EnvironmentValue(L"KESTREL_DOWNLOADER_OUTPUT");
        !output.empty()) {
        const std::string lines = ReadBytes(output);
        // The file's bytes as they are: its line ends are not translated again.
        _setmode(_fileno(stdout), _O_BINARY);
        std::fwrite(lines.data(), 1, lines.size(), stdout);
        return 0;
    }
    std::printf("[youtube] stand-in: Downloading webpage\n");
    std::printf("[download] Destination: x.mp4\n");
    std::fflush(stdout);
    if (!WriteBytes(L"x.mp4", "stand-in video\n", GENERIC_WRITE, CREATE_ALWAYS)) return 3;
    std::printf("[download] 100%% of 15.00B\n");
    return 0;
}
