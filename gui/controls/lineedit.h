#pragma once
// One line of editable text over the system edit control: a cue banner shown while it is empty,
// case and password modes, a maximum length, text alignment and colour, and a read-only state.
// EditingFinished comes on Return and when the edit loses the focus, TextChanged on every change.
// Size hints are counted in widths of the character "M".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "gui/controls/editbase.h"
#include "gui/core/container.h"
#include "gui/layout/geometry.h"

namespace gui {

enum CaseMode : std::uint32_t {
    CaseModeMixed = 0,
    CaseModeUpper = 1,
    CaseModeLower = 2,
};

// Below this maximum length a line edit is not greedy; its preferred width counts this many
// characters at most.
inline constexpr int lineEditGreedyLimit = 29;
inline constexpr int lineEditMinChars = 1;

class LineEdit : public EditBase {
  public:
    ~LineEdit() override;
    static data::Result<LineEdit*> New(ContainerBase& parent);
    // A line edit among the container's children.
    data::Status Create(ContainerBase& parent);
    // A line edit inside another window that is no container (the number edit's inner edit),
    // with extra edit styles from the start.
    data::Status CreateInside(WindowBase& parent, DWORD style = 0);

    std::string CueBanner() const;
    data::Status SetCueBanner(std::string_view text);
    gui::CaseMode CaseMode() const;
    // A value outside the three modes is a programming error ("invalid CaseMode").
    data::Status SetCaseMode(gui::CaseMode mode);
    bool PasswordMode() const;
    void SetPasswordMode(bool on);
    data::Status SetReadOnly(bool readOnly) override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override;

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    // The line edit's own handling of a message, then the window base's.
    LRESULT lineEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    gui::Size sizeHintForLimit(int limit) const;
    void initCharWidth() const;

    mutable gui::Font* charWidthFont_ = nullptr;
    mutable int charWidthDPI_ = 0;
    mutable int charWidth_ = 8;
};

}  // namespace gui
