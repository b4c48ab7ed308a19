#include "gui/core/messagebox.h"

#include "gui/core/form.h"
#include "win/win.h"

namespace gui {

std::wstring msgBoxText(const std::string& text) {
    std::wstring wide = win::Wide(text);
    for (auto& c : wide)
        if (c == L'\0') c = L'\u2400';
    return wide;
}

int MsgBox(FormBase* owner, const std::string& title, const std::string& message, unsigned style) {
    std::wstring t = msgBoxText(title), m = msgBoxText(message);
    return ::MessageBoxW(owner ? owner->Handle() : nullptr, m.c_str(), t.c_str(), style);
}

}  // namespace gui
