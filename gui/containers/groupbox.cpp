/*
 * Builds a group box from an outer window that holds a BUTTON frame, a composite for the contents
 * and, once needed, a check box that takes over the title from the frame. LayOutInside places
 * these parts from headerHeight_ and runs again when the size, the font or the checkable state
 * changes. Notifications that reach the outer window are handed to the composite's window
 * procedure. composite_ is null during creation and while the check box is being made, so methods
 * test it before use.
 */
#include "gui/containers/groupbox.h"

#include "gui/core/error.h"
#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/font.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

namespace {

// The size of a text in a font, unwrapped.
gui::Size TextSize(HWND hwnd, HFONT font, const std::wstring& text) {
    const win::WindowDC dc(hwnd);
    if (!dc) return {};
    // Declared after dc, so it is destroyed first, while the device context still exists.
    const win::SelectedObject selected(dc.get(), font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

}  // namespace

// The composite goes first: WndProc looks at checkBox_ only while composite_ is set, so messages
// that arrive during the teardown go straight to the base. The outer window goes last because
// destroying it would take the inner windows with it.
GroupBox::~GroupBox() {
    composite_.reset();
    checkBox_.reset();
    DestroyQuietly();
}

data::Result<GroupBox*> GroupBox::New(ContainerBase& parent) {
    return gui::New<GroupBox>(parent);
}

data::Status GroupBox::Create(ContainerBase& parent) {
    EnsureWindowClass(L"Gui_GroupBox_Class");
    if (auto s = InitWidget(parent, L"Gui_GroupBox_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    frame_ =
        ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX,
                          0, 0, 80, 24, Handle(), nullptr, module, nullptr);
    if (!frame_) {
        auto error = win::LastError("CreateWindowEx(BUTTON)");
        Dispose();
        return data::Fail(error);
    }
    // Measures headerHeight_ and gives the frame its font. Its closing LayOutInside returns at
    // once, as composite_ is still null; the call at the end of Create does the placing.
    applyFont(Font());
    // The CheckBox object exists from construction, so its event can be attached to here, long
    // before its window is made.
    checkBox_->CheckedChanged().Attach([this] { applyEnabledFromCheckBox(Checked()); });
    // Kept in a local until its window exists, so that meanwhile WndProc leaves all messages to
    // the base and AsContainer answers null.
    auto composite = std::make_unique<Composite>();
    if (auto s = composite->Create(*this, 0); !s) {
        Dispose();
        return s;
    }
    composite->SetName("composite");
    composite_ = std::move(composite);
    // The frame lies under the composite.
    win::SetWindowPos(frame_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetBackground(SharedNullBrush());
    MustRegisterProperty("Title",
                         NewTextProperty([this]() -> std::string { return std::string(Title()); },
                                         [this](const std::string& text) { return SetTitle(text); },
                                         titleChanged_.Event()));
    MustRegisterProperty("Checked",
                         std::make_unique<BoolProperty>([this] { return Checked(); },
                                                        [this](bool checked) -> data::Status {
                                                            SetChecked(checked);
                                                            return {};
                                                        },
                                                        checkBox_->CheckedChanged()));
    LayOutInside();
    return {};
}

// Makes the check box window at most once; later calls find its handle and succeed without doing
// anything.
data::Status GroupBox::makeTitleCheckBox() {
    if (checkBox_->Handle()) return {};
    // Made in the box's own window, not among the children: while it is made the box answers no
    // container.
    std::unique_ptr<Composite> composite = std::move(composite_);
    auto made = checkBox_->Create(*this);
    // Put back before the result is looked at, so a failed creation does not lose the contents.
    composite_ = std::move(composite);
    if (!made) return made;
    checkBox_->applyFont(Font());
    // Checked as a box without one counts, and hidden until the box is made checkable; a check
    // set without the button's click tells nothing.
    win::SendMessage(checkBox_->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    // The hidden state is also what makes Checkable answer false.
    win::ShowWindow(checkBox_->Handle(), SW_HIDE);
    ::EnableWindow(checkBox_->Handle(), ::IsWindowEnabled(Handle()));
    // Over the frame and the composite, and first in the tab order.
    win::SetWindowPos(checkBox_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return {};
}

CheckBox* GroupBox::TitleCheckBox() {
    LogFailure("title check box", makeTitleCheckBox());
    return checkBox_.get();
}

data::Status GroupBox::SetLayout(std::unique_ptr<gui::Layout> layout) {
    if (!composite_) return data::Fail("group box has no composite");
    return composite_->SetLayout(std::move(layout));
}

void GroupBox::SetPersistent(bool persistent) {
    if (composite_) composite_->SetPersistent(persistent);
}

data::Status GroupBox::SaveState() {
    // Without a composite there is nothing to save, which counts as success.
    return composite_ ? composite_->SaveState() : data::Status{};
}

data::Status GroupBox::RestoreState() {
    return composite_ ? composite_->RestoreState() : data::Status{};
}

std::string GroupBox::Title() const {
    // The title lives in one window at a time, and Checkable decides which one.
    return Checkable() ? checkBox_->Text() : WindowText(frame_);
}

data::Status GroupBox::SetTitle(std::string_view title) {
    std::wstring wide = win::Wide(title);
    if (Checkable()) {
        // The frame's text is emptied, or the title would be drawn twice, by the frame and by the
        // check box.
        if (!::SetWindowTextW(frame_, L"")) return data::Fail(win::LastError("SetWindowText"));
        return checkBox_->SetText(title);
    } else if (!::SetWindowTextW(frame_, wide.c_str())) {
        return data::Fail(win::LastError("SetWindowText"));
    }
    return {};
}

bool GroupBox::Checkable() const {
    // Reads the style bit because IsWindowVisible is also false while a parent is hidden, which
    // would make a checkable box on a form not yet shown look uncheckable.
    return checkBox_->Handle() && (::GetWindowLongW(checkBox_->Handle(), GWL_STYLE) & WS_VISIBLE);
}

void GroupBox::SetCheckable(bool checkable) {
    // A box that never had a check box is already not checkable, so no window is made for this.
    if (!checkable && !checkBox_->Handle()) return;
    LogFailure("title check box", makeTitleCheckBox());
    // Read before the visibility changes, since Title and SetTitle pick their window by it. Made
    // checkable, a box titled "Address" reads it from the frame, then writes it to the check box
    // and empties the frame.
    std::string title = Title();
    win::ShowWindow(checkBox_->Handle(), checkable ? SW_SHOWNA : SW_HIDE);
    (void)SetTitle(title);
    LayOutInside();
    // The check box row changes the minimum height, so the parent has to lay out again as well.
    updateParentLayoutWithReset(false);
}

bool GroupBox::Checked() const {
    // A box without a check box window counts as checked.
    return !checkBox_->Handle() || checkBox_->Checked();
}

void GroupBox::SetChecked(bool checked) {
    // Already the state of a box without a check box window; only unchecking needs one.
    if (checked && !checkBox_->Handle()) return;
    LogFailure("title check box", makeTitleCheckBox());
    checkBox_->SetChecked(checked);
}

// Runs on the check box's CheckedChanged. The check box itself is left alone, or the user could
// not check it again.
void GroupBox::applyEnabledFromCheckBox(bool enabled) {
    ::EnableWindow(frame_, enabled);
    if (composite_) composite_->applyEnabled(enabled);
}

void GroupBox::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    ::EnableWindow(frame_, enabled);
    // Unlike applyEnabledFromCheckBox, disabling the whole box takes the check box along.
    if (checkBox_->Handle()) ::EnableWindow(checkBox_->Handle(), enabled);
    if (composite_) composite_->applyEnabled(enabled);
}

void GroupBox::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (checkBox_->Handle()) checkBox_->applyFont(font);
    if (frame_) SetWindowFont(frame_, FontHandle());
    if (composite_) composite_->applyFont(font);
    // The line height of the font. The minimum size and the inner positions derive from it, so it
    // is measured before LayOutInside runs.
    headerHeight_ = TextSize(Handle(), FontHandle(), L"gM").Height;
    LayOutInside();
}

void GroupBox::ApplyDPI(int dpi) {
    WindowBase::ApplyDPI(dpi);
    if (checkBox_->Handle()) checkBox_->ApplyDPI(dpi);
    if (composite_) composite_->ApplyDPI(dpi);
}

void GroupBox::SetSuspended(bool suspend) {
    if (composite_) composite_->SetSuspended(suspend);
    WindowBase::SetSuspended(suspend);
    (void)Invalidate();
}

gui::Size GroupBox::CheckBoxMinSize() const {
    return checkBox_->MinSizeHint();
}

gui::LayoutFlags GroupBox::LayoutFlags() const {
    return composite_ && composite_->Layout() ? composite_->Layout()->LayoutFlags() : 0;
}

// Adds what surrounds the contents. With contents of 80 x 40, a header of 16 and a check box of 90
// x 17, the result is 90 + 2 wide and 40 + 17 + 16 = 73 high.
gui::Size GroupBox::MinSizeHint() const {
    if (!composite_) return {100, 100};
    gui::Size s = composite_->Layout() ? composite_->Layout()->MinSize() : gui::Size{};
    if (Checkable()) {
        gui::Size cb = CheckBoxMinSize();
        s.Width = std::max(s.Width, cb.Width);
        s.Height += cb.Height;
    }
    return {s.Width + 2, s.Height + headerHeight_};
}

int GroupBox::HeightForWidth(int width) {
    if (!composite_ || !composite_->Layout()) return 100;
    // The present difference between composite and box is the width lost at the sides: with a box
    // of 200 and a composite of 198, a width of 300 leaves 298 for the layout.
    int inner = width + composite_->WidthPixels() - WidthPixels();
    int h = composite_->Layout()->MinSizeForSize({inner, 0}).Height;
    if (Checkable()) h += CheckBoxMinSize().Height;
    return h + headerHeight_;
}

// Without a layout this is the frame's whole client area. With one, a frame of 200 x 100 and a
// header of 16 give {1, 16, 198, 82}; a check box 17 high makes that {1, 33, 198, 65}.
gui::Rectangle GroupBox::ClientBoundsPixels() const {
    RECT r{};
    if (frame_) ::GetClientRect(frame_, &r);
    gui::Rectangle b{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (!composite_ || !composite_->Layout()) return b;
    if (Checkable()) {
        int h = CheckBoxMinSize().Height;
        b.Y += h;
        b.Height -= h;
    }
    return {b.X + 1, b.Y + headerHeight_, b.Width - 2, b.Height - headerHeight_ - 2};
}

void GroupBox::LayOutInside() {
    // The frame is moved first below, because ClientBoundsPixels reads the frame's new size to
    // place the composite.
    if (!composite_ || !frame_) return;
    RECT r{};
    ::GetClientRect(Handle(), &r);
    // The frame draws its title from its top edge: the whole title stays inside the box.
    if (!::MoveWindow(frame_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE)) return;
    if (Checkable()) {
        gui::Size cb = CheckBoxMinSize();
        // Lines the check box up with the contents by using the layout's near margin in pixels;
        // without a layout it is two thirds of the header height, 12 for a header of 18.
        int x = composite_->Layout()
                    ? composite_->MarginsFrom96DPI(composite_->Layout()->Margins()).HNear
                    : headerHeight_ * 2 / 3;
        ::MoveWindow(checkBox_->Handle(), x, headerHeight_, cb.Width, cb.Height, TRUE);
    }
    // The contents start below the title, so they never cover its descenders.
    gui::Rectangle c = ClientBoundsPixels();
    ::MoveWindow(composite_->Handle(), c.X, c.Y, std::max(c.Width, 0), std::max(c.Height, 0), TRUE);
}

LRESULT GroupBox::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (composite_) {
        switch (msg) {
            case WM_SIZE:
            case WM_SIZING:
                LayOutInside();
                break;
            case WM_SETTEXT:
                titleChanged_.Publish();
                break;
            case WM_PAINT:
                // Paints whatever the check box still has pending before the box's own painting
                // goes on.
                if (checkBox_->Handle()) ::UpdateWindow(checkBox_->Handle());
                break;
            case WM_CTLCOLORSTATIC:
                // The frame and the check box ask this window, their parent, for their colours.
                // Without a brush the message goes on to the base.
                if (HBRUSH brush = handleWMCTLCOLOR(reinterpret_cast<HDC>(wParam),
                                                    reinterpret_cast<HWND>(lParam)))
                    return reinterpret_cast<LRESULT>(brush);
                break;
            case WM_NOTIFY:
                // The composite's answer is final; the base does not see this message.
                return composite_->WndProc(composite_->Handle(), msg, wParam, lParam);
            case WM_COMMAND:
                // The title check box's clicks reach it through the composite.
                return composite_->WndProc(composite_->Handle(), msg, wParam, lParam);
            default:
                break;
        }
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
