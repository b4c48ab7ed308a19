#pragma once
// Errors of failed operating-system calls, in one form for the utility library and the Windows
// layer. The message names the operation and its subject and ends in the system's own words
// ("open C:\x.txt: The system cannot find the file specified"); the kind says what a caller may
// act on; Error::System() keeps the call, the subject, the code and the system's text apart.

#include <string>
#include <string_view>
#include <system_error>

#include "data/Error.h"

namespace data {

// The system's own description of `code`: strerror natively, FormatMessage on Windows (which
// also describes HRESULTs), without a trailing line break or full stop; "system error N" when
// the system has none.
std::string SystemErrorText(long code);

// The kind of a system code: missing file or folder, access refused, already there, timed out,
// cancelled, or Failure. On Windows an HRESULT that wraps a Win32 code counts as that code.
ErrorKind SystemErrorKind(long code);

// The calling thread's last system code: errno natively, GetLastError on Windows.
long LastSystemCode();

// "operation subject: text" ("operation: text" without a subject), of the failure's kind.
Error SystemError(SystemFailure failure, ErrorKind kind);
// The error of `code`, described and classified by the system.
Error SystemError(std::string_view operation, std::string_view subject, long code);
// The same with a kind the caller chooses, for codes whose meaning depends on the call.
Error SystemError(std::string_view operation, std::string_view subject, long code, ErrorKind kind);
// The error of the calling thread's last system code; call it right after the failed call.
Error LastSystemError(std::string_view operation, std::string_view subject);
// The error of a failed standard-library file-system call.
Error SystemError(std::string_view operation, std::string_view subject,
                  const std::error_code& code);

}  // namespace data
