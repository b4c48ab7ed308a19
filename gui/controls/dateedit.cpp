/*
 * Wraps the system date and time picker and translates between its SYSTEMTIME values and points in
 * time. Writes go from SetDate through toSystemTime to setSystemTime, and reads come back through
 * systemTime and fromSystemTime. The picker itself holds the date, the range and the none style,
 * so these methods need its window; only the format string is kept here as well, because it
 * decides whether the time of day is converted. Changes by the program and by the user both end in
 * dateChanged_.
 */
#include "gui/controls/dateedit.h"

#include <commctrl.h>

#include <tuple>

#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

DateEdit::~DateEdit() {
    DestroyQuietly();
}

data::Result<DateEdit*> DateEdit::New(ContainerBase& parent, DWORD style) {
    return gui::New<DateEdit>(parent, style);
}

data::Status DateEdit::Create(ContainerBase& parent, DWORD style) {
    static const bool common = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)common;
    if (auto s = InitWidget(parent, DATETIMEPICK_CLASSW, style | WS_VISIBLE | WS_TABSTOP, 0); !s)
        return s;
    if (style & DTS_SHOWNONE) {
        // Empty at first, offering today when the user ticks the box.
        (void)setSystemTime(nullptr);
    }
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    // A value that holds no data::Time makes any_cast return null, and SetDate then receives the
    // zero time, which means no date.
    MustRegisterProperty("Date", std::make_unique<ValueProperty>(
                                     [this]() -> PropertyValue { return Date(); },
                                     [this](const PropertyValue& value) {
                                         const auto* date = std::any_cast<data::Time>(&value);
                                         return SetDate(date ? *date : data::Time());
                                     },
                                     dateChanged_.Event()));
    return {};
}

bool DateEdit::showsNone() const {
    return (::GetWindowLongW(hwnd_, GWL_STYLE) & DTS_SHOWNONE) != 0;
}

// The search is case sensitive, so the M of a month does not count: "yyyy-MM-dd" has no time,
// "yyyy-MM-dd HH:mm" has one. Until SetFormat succeeds the format is empty and only dates are
// converted.
bool DateEdit::formatHasTime() const {
    return format_.find_first_of("Hhms") != std::string::npos;
}

SYSTEMTIME DateEdit::toSystemTime(const data::Time& t, bool& none) const {
    SYSTEMTIME st{};
    none = false;
    // A time with no usable date becomes 1 January 1601, and `none` is set only if the picker can
    // show the empty state. fromSystemTime turns that day back into the zero time for a picker
    // without that state, so the two conditions must change together.
    if (t.IsZero() || t.Year() <= 1600) {
        none = showsNone();
        st.wYear = 1601;
        st.wMonth = 1;
        st.wDay = 1;
        return st;
    }
    data::CivilTime c = t.Civil();
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    // Without a time in the format the hours, minutes and seconds stay zero. Milliseconds and the
    // day of the week are not filled in either way.
    if (formatHasTime()) {
        st.wHour = static_cast<WORD>(c.hour);
        st.wMinute = static_cast<WORD>(c.minute);
        st.wSecond = static_cast<WORD>(c.second);
    }
    return st;
}

data::Time DateEdit::fromSystemTime(const SYSTEMTIME& st, bool none) const {
    if (none) return {};
    if (!showsNone() && st.wYear == 1601 && st.wMonth == 1 && st.wDay == 1) return {};
    if (!formatHasTime()) return data::Time::Date(st.wYear, st.wMonth, st.wDay);
    return data::Time::Date(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

data::Result<SYSTEMTIME> DateEdit::systemTime(bool& none) const {
    SYSTEMTIME st{};
    none = false;
    LRESULT r = win::SendMessage(hwnd_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    if (r == GDT_VALID) return st;
    if (r == GDT_NONE) {
        none = true;
        return st;
    }
    return data::Fail("SendMessage(DTM_GETSYSTEMTIME)");
}

data::Status DateEdit::setSystemTime(const SYSTEMTIME* st) {
    if (!st) {
        bool ignored = false;
        // Today is stored as a valid date first, so that it is what the picker offers once its box
        // is ticked; the second message then switches to the none state.
        SYSTEMTIME today = toSystemTime(data::Now(), ignored);
        win::SendMessage(hwnd_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&today));
        // Some pickers refuse the none state without a time to ignore.
        if (!win::SendMessage(hwnd_, DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&today)))
            return data::Fail("SendMessage(DTM_SETSYSTEMTIME)");
        return {};
    }
    if (!win::SendMessage(hwnd_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(st)))
        return data::Fail("SendMessage(DTM_SETSYSTEMTIME)");
    return {};
}

data::Status DateEdit::SetFormat(std::string_view format) {
    std::wstring wide = win::Wide(format);
    if (!win::SendMessage(hwnd_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(wide.c_str())))
        return data::Fail("DTM_SETFORMAT failed");
    // Stored only after the picker has accepted the format, so formatHasTime keeps matching what
    // is displayed.
    format_ = std::string(format);
    return {};
}

std::pair<data::Time, data::Time> DateEdit::Range() const {
    SYSTEMTIME st[2] = {};
    auto flags = win::SendMessage(hwnd_, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(st));
    data::Time min, max;
    if (flags & GDTR_MIN) min = fromSystemTime(st[0], false);
    if (flags & GDTR_MAX) max = fromSystemTime(st[1], false);
    return {min, max};
}

data::Status DateEdit::SetRange(data::Time min, data::Time max) {
    // A bound without a date of its own (zero, or before 1601) leaves its side open.
    bool haveMin = !min.IsZero() && min.Year() > 1600;
    bool haveMax = !max.IsZero() && max.Year() > 1600;
    if (haveMin && haveMax) {
        auto a = min.Civil(), b = max.Civil();
        if (std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day))
            return data::Fail("invalid range");
    }
    // A side whose flag is not set is left without a bound, so two zero times remove the range
    // altogether.
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    bool none = false;
    if (haveMin) {
        flags |= GDTR_MIN;
        st[0] = toSystemTime(min, none);
    }
    if (haveMax) {
        flags |= GDTR_MAX;
        st[1] = toSystemTime(max, none);
    }
    if (!win::SendMessage(hwnd_, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(st)))
        return data::Fail("SendMessage(DTM_SETRANGE)");
    return {};
}

data::Time DateEdit::Date() const {
    bool none = false;
    auto st = systemTime(none);
    // A failed read looks the same to the caller as no date.
    if (!st) return {};
    return fromSystemTime(*st, none);
}

data::Status DateEdit::SetDate(data::Time date) {
    bool none = false, currentNone = false;
    SYSTEMTIME st = toSystemTime(date, none);
    auto current = systemTime(currentNone);
    if (!current) return data::Fail(current.error());
    if (none && currentNone) return {};
    // All eight fields must match for the write to be skipped. The new value has 0 as its day of
    // the week while the picker reports the real one, 3 for Wednesday 3 March 2021, so setting
    // that date twice writes and publishes twice.
    if (!none && !currentNone) {
        const SYSTEMTIME& c = *current;
        if (std::tie(st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond,
                     st.wMilliseconds) == std::tie(c.wYear, c.wMonth, c.wDayOfWeek, c.wDay, c.wHour,
                                                   c.wMinute, c.wSecond, c.wMilliseconds))
            return {};
    }
    if (auto s = setSystemTime(none ? nullptr : &st); !s) return s;
    // The picker sends no change notification for a value set by message, so the event is
    // published here.
    dateChanged_.Publish();
    return {};
}

LRESULT DateEdit::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == DTN_DATETIMECHANGE)
        dateChanged_.Publish();
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
