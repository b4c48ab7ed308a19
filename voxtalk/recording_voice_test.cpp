// recording_voice.dll: the tests' recording voice as an in-process COM server, for tests that
// register it under the speech voice's class in their private prefix. Each event is appended as a
// line to the file named like this library followed by "." the process id and ".txt" (tests that
// run at the same time keep apart): "create <thread>", "speak <thread> <flags> <text>",
// "release <thread>".

#include <windows.h>

#include <string>

#include "voxtalk/RecordingVoice.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

class FileSink : public recording_voice::Sink {
  public:
    void Created() override { Write(L"create " + Thread()); }
    void Spoken(const wchar_t* text, DWORD flags) override {
        Write(L"speak " + Thread() + L" " + std::to_wstring(flags) + L" " + text);
    }
    void Released() override { Write(L"release " + Thread()); }

  private:
    static std::wstring Thread() { return std::to_wstring(::GetCurrentThreadId()); }

    static void Write(const std::wstring& line) {
        wchar_t path[MAX_PATH];
        DWORD length =
            ::GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path, MAX_PATH);
        std::wstring logPath =
            std::wstring(path, length) + L"." + std::to_wstring(::GetCurrentProcessId()) + L".txt";
        HANDLE file = ::CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        std::wstring text = line + L"\n";
        int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(bytes), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                              bytes, nullptr, nullptr);
        DWORD written = 0;
        ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
        ::CloseHandle(file);
    }
};

FileSink sink;
recording_voice::Factory factory(sink);

}  // namespace

extern "C" __declspec(dllexport) HRESULT
    __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (clsid != CLSID_SpVoice) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() {
    return S_FALSE;
}
