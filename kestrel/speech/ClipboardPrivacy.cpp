/*
 * Decides from the formats present on the open clipboard: the exclusion mark counts by its
 * presence alone, the history flag by its value.
 */
#include "kestrel/speech/ClipboardPrivacy.h"

#include <windows.h>

namespace kestrel {

bool ClipboardExcludedFromMonitoring() {
    static const UINT excluded =
        ::RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    static const UINT inHistory = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    if (excluded && ::IsClipboardFormatAvailable(excluded)) return true;
    if (!inHistory || !::IsClipboardFormatAvailable(inHistory)) return false;
    HANDLE data = ::GetClipboardData(inHistory);
    // A block shorter than a DWORD can't hold the flag, so it counts as no mark.
    if (!data || ::GlobalSize(data) < sizeof(DWORD)) return false;
    const auto* flag = static_cast<const DWORD*>(::GlobalLock(data));
    if (!flag) return false;
    const bool allowed = *flag != 0;
    ::GlobalUnlock(data);
    return !allowed;
}

}  // namespace kestrel
