/*
 * Turns an unhandled fault into a text entry on disk and ends the process. InstallCrashFilter
 * stores the path and registers CrashFilter; when a fault reaches the filter, it joins the text of
 * CrashFaultText with the frames of CrashStack, passes the entry to WriteCrashFile and terminates.
 * The path is the state shared between installing and faulting, so it has to be set beforehand.
 */
#include "kestrel/shell/CrashFile.h"

#include <cstdio>
#include <utility>

#include "data/ToolBox.h"
#include "kestrel/shell/core/RunTimeError.h"
#include "win/moduleaddress.h"
#include "win/win.h"

namespace kestrel {
namespace {

// A fault can come while statics are destroyed at exit: the path is never destroyed.
std::wstring& CrashFilePath() {
    static auto* const path = new std::wstring;
    return *path;
}

// A code outside the list becomes plain "fault"; CrashFaultText prints the number beside the name,
// so the entry still identifies it.
const char* FaultName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "access violation";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
            return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return "misaligned data";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
            return "floating-point division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "illegal instruction";
        case EXCEPTION_IN_PAGE_ERROR:
            return "page error";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "integer division by zero";
        case EXCEPTION_PRIV_INSTRUCTION:
            return "privileged instruction";
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        default:
            return "fault";
    }
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers) {
    std::string fault = pointers && pointers->ExceptionRecord
                            ? CrashFaultText(*pointers->ExceptionRecord)
                            : std::string("fault");
    // The 1 drops CrashFilter's own frame from the stack, on top of the frame CrashStack drops for
    // itself.
    std::string entry = RunTimeErrorEntry(fault, CrashStack(1));
    (void)WriteCrashFile(win::Narrow(CrashFilePath()), entry);
    // Nothing is saved: data in memory may be damaged.
    ::TerminateProcess(::GetCurrentProcess(), 3);
    // Not reached once the process has ended; the signature needs a value.
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashFilter(std::string crashFile) {
    // The path is stored before the filter is registered, so a fault right after registration
    // already finds it.
    CrashFilePath() = win::Wide(crashFile);
    ::SetUnhandledExceptionFilter(CrashFilter);
}

std::string CrashFaultText(const EXCEPTION_RECORD& record) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(record.ExceptionCode));
    std::string text = std::string("Exception ") + code + " " + FaultName(record.ExceptionCode) +
                       " at " + win::ModuleOffset(record.ExceptionAddress).text;
    // For an access violation the first parameter is the kind of access (0 read, 1 write, 8
    // execute) and the second the address. The values 1 and 0x10 append " writing 0x10". The count
    // is checked first because entries beyond it carry no meaning.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const char* how = record.ExceptionInformation[0] == 0   ? "reading"
                          : record.ExceptionInformation[0] == 8 ? "executing"
                                                                : "writing";
        char address[32];
        std::snprintf(address, sizeof address, "0x%llx",
                      static_cast<unsigned long long>(record.ExceptionInformation[1]));
        text += std::string(" ") + how + " " + address;
    }
    return text;
}

std::string CrashStack(int skipFrames) {
    void* frames[62];
    // The added 1 skips CrashStack itself, so 0 starts at the caller. At most 62 frames are kept;
    // a deeper stack loses its outermost ones.
    USHORT count =
        ::RtlCaptureStackBackTrace(static_cast<DWORD>(skipFrames + 1), 62, frames, nullptr);
    std::string stack;
    for (USHORT i = 0; i < count; ++i) {
        stack += win::ModuleOffset(frames[i]).text;
        stack += "\r\n";
    }
    return stack;
}

data::Status WriteCrashFile(std::string_view crashFile, std::string_view entry) {
    std::wstring path = win::Wide(crashFile);
    // CREATE_ALWAYS replaces an entry left from before, so the file holds one entry at a time. The
    // share mode 0 keeps others from opening it while it is written.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return data::Fail(data::Error("CreateFile: " + std::string(crashFile)));
    }
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    ::FlushFileBuffers(file);
    ::CloseHandle(file);
    // A partial write counts as a failure too. The file is flushed and closed by then in both
    // cases.
    if (!ok || written != entry.size()) {
        return data::Fail(data::Error("WriteFile: " + std::string(crashFile)));
    }
    return {};
}

}  // namespace kestrel
