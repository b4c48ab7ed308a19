#include "gui/core/messagebox.h"

#include <algorithm>

#include "gui/core/form.h"
#include "gui/core/workarea.h"
#include "win/win.h"

namespace gui {

namespace {

// A run is broken after one of these when it can (a path after its separators).
bool IsRunBreak(wchar_t c) {
    return c == L'\\' || c == L'/' || c == L'-' || c == L'_' || c == L'.' || c == L',' || c == L';';
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// The width of a text in the message box's font on the screen.
class MessageFontMeasure {
  public:
    MessageFontMeasure() : dc_(::GetDC(nullptr)) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
        if (dc_ && font_) old_ = ::SelectObject(dc_, font_);
    }
    ~MessageFontMeasure() {
        if (dc_ && old_) ::SelectObject(dc_, old_);
        if (font_) ::DeleteObject(font_);
        if (dc_) ::ReleaseDC(nullptr, dc_);
    }
    MessageFontMeasure(const MessageFontMeasure&) = delete;
    MessageFontMeasure& operator=(const MessageFontMeasure&) = delete;

    int Width(std::wstring_view text) const {
        SIZE size{};
        if (!dc_ ||
            !::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size))
            return static_cast<int>(text.size()) * 8;
        return size.cx;
    }

  private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

std::wstring BreakLongRuns(std::wstring_view text, int limit,
                           const std::function<int(std::wstring_view)>& width) {
    std::wstring out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        std::wstring_view run = text.substr(i, end - i);
        // Piece by piece: the longest head that fits, cut after a separator where there is one.
        while (run.size() > 1 && width(run) > limit) {
            std::size_t fits = 1;
            while (fits < run.size() && width(run.substr(0, fits + 1)) <= limit)
                ++fits;
            std::size_t cut = fits;
            for (std::size_t k = fits; k > fits / 2; --k) {
                if (IsRunBreak(run[k - 1])) {
                    cut = k;
                    break;
                }
            }
            out.append(run.substr(0, cut));
            out.push_back(L'\n');
            run.remove_prefix(cut);
        }
        out.append(run);
        i = end;
    }
    return out;
}

std::wstring msgBoxText(const std::string& text) {
    std::wstring wide = win::Wide(text);
    for (auto& c : wide)
        if (c == L'\0') c = L'\u2400';
    return wide;
}

int MsgBox(FormBase* owner, const std::string& title, const std::string& message, unsigned style) {
    std::wstring t = msgBoxText(title), m = msgBoxText(message);
    // The box wraps its text at blanks only: a long name or path would make it wider than the
    // screen. Such runs are broken to half the work area.
    const std::optional<RECT> work = WorkAreaOf(owner ? owner->Handle() : nullptr);
    const int limit = work ? std::max<int>((work->right - work->left) / 2, 200) : 600;
    const MessageFontMeasure measure;
    m = BreakLongRuns(m, limit, [&measure](std::wstring_view run) { return measure.Width(run); });
    // The window that holds the mouse (pressed on it when the question came) would take the
    // box's first click.
    if (::GetCapture()) ::ReleaseCapture();
    return ::MessageBoxW(owner ? owner->Handle() : nullptr, m.c_str(), t.c_str(), style);
}

}  // namespace gui
