// The editor the file tools' tests put on PATH as "edit.exe": it records each argument on a line
// of its own in "edit-args.txt" beside itself and ends. A copy elsewhere records beside that copy,
// so a test sees which copy was started.

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    std::wstring record(self, length);
    record.resize(record.rfind(L'\\') + 1);
    record += L"edit-args.txt";
    HANDLE file = ::CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    for (int i = 1; i < argc; ++i) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string line(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, line.data(), size, nullptr, nullptr);
        line += "\n";
        DWORD written = 0;
        ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    ::CloseHandle(file);
    return 0;
}
