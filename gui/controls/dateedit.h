#pragma once
// A date, optionally with its time of day, in the system date and time picker: a display format
// of the caller's, an optional range and, when made with DTS_SHOWNONE, the state of no date at
// all. Dates cross as points in time in the local zone; the zero time stands for no date. The
// time of day counts only when the format shows one (any of the letters H, h, m, s); otherwise a
// date is local midnight.

#include <string>
#include <string_view>
#include <utility>

#include "data/Time.h"
#include "gui/core/container.h"

namespace gui {

class DateEdit : public WidgetBase {
  public:
    ~DateEdit() override;
    // `style` adds picker styles; DTS_SHOWNONE lets the edit hold no date and start empty.
    static data::Result<DateEdit*> New(ContainerBase& parent, DWORD style = 0);
    data::Status Create(ContainerBase& parent, DWORD style = 0);

    const std::string& Format() const { return format_; }
    // "DTM_SETFORMAT failed" keeps the previous format.
    data::Status SetFormat(std::string_view format);
    // The bounds; a side without one is the zero time.
    std::pair<data::Time, data::Time> Range() const;
    // A zero time leaves that side open; "invalid range" when the minimum's date lies after the
    // maximum's.
    data::Status SetRange(data::Time min, data::Time max);
    // The date shown, or the zero time for none.
    data::Time Date() const;
    data::Status SetDate(data::Time date);
    gui::Event& DateChanged() { return dateChanged_.Event(); }

    gui::LayoutFlags LayoutFlags() const override { return GrowableHorz; }
    gui::Size MinSizeHint() const override { return DialogBaseUnitsToPixels({80, 12}); }
    gui::Size SizeHint() const override { return MinSizeHint(); }
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool showsNone() const;
    bool formatHasTime() const;
    // SYSTEMTIME conversions; `none` marks the state of no date.
    SYSTEMTIME toSystemTime(const data::Time& t, bool& none) const;
    data::Time fromSystemTime(const SYSTEMTIME& st, bool none) const;
    // The control's value; `none` set for the none state.
    data::Result<SYSTEMTIME> systemTime(bool& none) const;
    data::Status setSystemTime(const SYSTEMTIME* st);

    EventPublisher dateChanged_;
    std::string format_;
};

}  // namespace gui
