#pragma once
// A numeric entry field: a value shown with a fixed number of decimals (0 to 8), grouped in
// thousands with the user's separators when it has decimals, between a fixed prefix and suffix,
// limited to a range (equal bounds apply none), stepped by an increment with the Up and Down keys
// and the mouse wheel. While the user types the field is in edit mode: the group separators are
// taken out, the value follows the text whenever it parses and lies in the range, and the
// formatted text comes back on Return or when the field loses the focus.
//
// The widget is an outer window that takes part in layout and a right-aligned line edit filling
// it; the caret and the selection are kept between the prefix and the suffix.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/controls/lineedit.h"

namespace gui {

class NumberLineEdit;

class NumberEdit : public WidgetBase, public ReadOnlyer, public TextSelecter, public TextColorer {
  public:
    NumberEdit();
    ~NumberEdit() override;
    static data::Result<NumberEdit*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    int Decimals() const;
    // "decimals must >= 0 && <= 8" outside 0 to 8.
    data::Status SetDecimals(int n);
    std::string Prefix() const;
    std::string Suffix() const;
    data::Status SetPrefix(std::string_view text);
    data::Status SetSuffix(std::string_view text);
    double Increment() const;
    data::Status SetIncrement(double step);
    double MinValue() const;
    double MaxValue() const;
    // "invalid range - min: ..., max: ..." when min > max; a value outside new bounds is clamped.
    data::Status SetRange(double min, double max);
    double Value() const;
    // "value out of range" outside an applied range.
    data::Status SetValue(double value);

    gui::Event& ValueChanged();
    gui::Event& MinValueChanged() { return minValueChanged_.Event(); }
    gui::Event& MaxValueChanged() { return maxValueChanged_.Event(); }
    gui::Event& PrefixChanged() { return prefixChanged_.Event(); }
    gui::Event& SuffixChanged() { return suffixChanged_.Event(); }

    // Focuses the inner edit.
    data::Status SetFocus();
    std::pair<int, int> TextSelection() const;
    void SetTextSelection(int start, int end) override;
    bool ReadOnly() const override;
    data::Status SetReadOnly(bool readOnly);
    gui::Brush* Background() const override;
    void SetBackground(std::shared_ptr<gui::Brush> brush) override;
    gui::Color TextColor() const override;
    void SetTextColor(gui::Color color);
    data::Status SetToolTipText(std::string_view text);
    // The inner edit that holds the text.
    LineEdit* InnerEdit() const;
    // Whether the user is typing (the text is not reformatted).
    bool InEditMode() const;

    gui::LayoutFlags LayoutFlags() const override { return ShrinkableHorz | GrowableHorz; }
    gui::Size MinSizeHint() const override { return DialogBaseUnitsToPixels({20, 12}); }
    gui::Size SizeHint() const override { return DialogBaseUnitsToPixels({50, 12}); }
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    std::vector<WidgetBase*> innerWidgets() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    friend class NumberLineEdit;
    data::Status setAffix(std::wstring NumberLineEdit::*affix, std::string_view text,
                          EventPublisher& changed);

    std::unique_ptr<NumberLineEdit> edit_;
    EventPublisher maxValueChanged_, minValueChanged_, prefixChanged_, suffixChanged_;
};

}  // namespace gui
