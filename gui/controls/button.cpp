/*
 * Wraps the Win32 button control: the caption and the check stay in the control and are read back
 * from it, while the image is held here and the control gets its bitmap. The setters send messages
 * to the control and ask the parent for a new layout where the size may change. WndProc sees those
 * messages before the base class does, drops the remembered sizes and publishes caption changes
 * and clicks. The bound properties use the same getters and setters as direct callers.
 */
#include "gui/controls/button.h"

#include <commctrl.h>

#include <algorithm>
#include <charconv>

#include "gui/core/action.h"
#include "gui/core/error.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/graphics/iconcache.h"
#include "gui/graphics/resourcemanager.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

namespace {

// The image a property value names: an image, a resource name, or a numbered resource.
data::Result<std::shared_ptr<gui::Image>> imageFromPropertyValue(const PropertyValue& value) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
    // exact stored type, so bitmaps and icons need their own branches.
    if (auto* image = std::any_cast<std::shared_ptr<gui::Image>>(&value)) return *image;
    if (auto* bitmap = std::any_cast<BitmapPtr>(&value))
        return std::shared_ptr<gui::Image>(*bitmap);
    if (auto* icon = std::any_cast<IconPtr>(&value)) return std::shared_ptr<gui::Image>(*icon);
    if (auto name = resourceNameOf(value)) return Resources().Image(*name);
    // An empty value matches no branch above and is an error too.
    return data::Fail(ErrInvalidType());
}

}  // namespace

data::Status Button::init() {
    if (auto s = WidgetBase::init(); !s) return s;
    MustRegisterProperty("Checked",
                         std::make_unique<BoolProperty>([this] { return Checked(); },
                                                        [this](bool checked) -> data::Status {
                                                            SetChecked(checked);
                                                            return {};
                                                        },
                                                        checkedChanged_.Event()));
    MustRegisterProperty("Image", std::make_unique<ValueProperty>(
                                      [this]() -> PropertyValue {
                                          // Gives an empty value rather than a null pointer inside
                                          // a value, so has_value() tells whether there is an
                                          // image.
                                          if (!image_) return {};
                                          return image_;
                                      },
                                      [this](const PropertyValue& value) -> data::Status {
                                          auto image = imageFromPropertyValue(value);
                                          if (!image) return std::unexpected(image.error());
                                          return SetImage(*image);
                                      },
                                      imageChanged_.Event()));
    MustRegisterProperty("Text",
                         NewTextProperty([this]() -> std::string { return std::string(Text()); },
                                         [this](const std::string& text) { return SetText(text); },
                                         textChanged_.Event()));
    return {};
}

void Button::addInputEffects() {
    // An effect that is not set is skipped, and an error of adding one is ignored.
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
}

DWORD Button::style() const {
    return Handle() ? static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_STYLE)) : 0;
}

data::Status Button::setAndClearStyleBits(DWORD set, DWORD clear) {
    return setAndClearWindowLongBits(Handle(), GWL_STYLE, set, clear);
}

data::Status Button::SetText(std::string_view text) {
    if (Text() == text) return {};
    // TextChanged is not published here: WndProc does it on WM_SETTEXT, so captions set past this
    // method are told as well.
    if (auto s = WindowBase::SetText(text); !s) return s;
    updateParentLayoutWithReset(false);
    return {};
}

data::Status Button::SetImage(std::shared_ptr<gui::Image> image) {
    // Made before anything is changed, so an error leaves both the control and image_ as they
    // were.
    auto bitmap = iconCache().Bitmap(image, DPI());
    if (!bitmap) return std::unexpected(bitmap.error());
    HBITMAP handle = *bitmap ? (*bitmap)->Handle() : nullptr;
    // The message passes through WndProc, which forgets the remembered sizes before the layout
    // below asks for them. A null handle takes the picture away.
    SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(handle));
    // image_ still holds the previous image during this call; an override must go by the argument.
    imageShown(handle != nullptr);
    image_ = std::move(image);
    updateParentLayoutWithReset(false);
    imageChanged_.Publish();
    return {};
}

bool Button::Checked() const {
    return Handle() && win::SendMessage(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Button::SetChecked(bool checked) {
    // Compares with Checked(), which is false for an indeterminate box: SetChecked(false) leaves
    // such a box indeterminate.
    if (checked != Checked()) setChecked(checked);
}

void Button::setChecked(bool checked) {
    SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    checkedChanged_.Publish();
}

data::Status Button::SaveState() {
    return WriteState(Checked() ? "true" : "false");
}

data::Status Button::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    // Any text but "true" unchecks. Going through SetChecked means that no event is published when
    // nothing changes.
    SetChecked(*state == "true");
    return {};
}

namespace {

gui::Size ButtonIdealSize(HWND button) {
    // A zero width asks the control for its ideal width as well as its height; without a window
    // the zeros are the answer.
    SIZE ideal{};
    if (button) win::SendMessage(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    return {static_cast<int>(ideal.cx), static_cast<int>(ideal.cy)};
}

}  // namespace

gui::Size Button::MinSizeHint() const {
    return rememberedHint([this]() -> gui::Size {
        const gui::Size ideal = ButtonIdealSize(Handle());
        const gui::Size min = DialogBaseUnitsToPixels({50, 14});
        // For example, an ideal size of 120 by 15 and a floor of 75 by 23 give 120 by 23.
        return {std::max(ideal.Width, min.Width), std::max(ideal.Height, min.Height)};
    });
}

gui::Size Button::ContentMinSize() const {
    if (!Handle()) return {};
    return remembered(content_, [this]() -> gui::Size {
        // The empty size is remembered too, until a new caption resets it in WndProc.
        if (::GetWindowTextLengthW(Handle()) == 0) return {};
        return ButtonIdealSize(Handle());
    });
}

gui::Rectangle Button::EffectBoundsPixels() const {
    gui::Rectangle bounds = BoundsPixels();
    const DWORD own = style();
    // The types are numbers within the mask, not separate bits: BS_AUTOCHECKBOX is 3 and contains
    // BS_CHECKBOX, 2. They must be compared whole.
    const DWORD type = own & BS_TYPEMASK;
    const bool marked = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                        type == BS_AUTO3STATE || type == BS_RADIOBUTTON ||
                        type == BS_AUTORADIOBUTTON;
    if (!marked || (own & BS_RIGHTBUTTON)) return bounds;
    const int shown = ContentMinSize().Width;
    // Bounds 500 wide with 90 shown become 90 wide, and bounds of 60 stay 60. A button without a
    // caption measures 0 and keeps its whole width.
    if (shown > 0) bounds.Width = std::min(bounds.Width, shown);
    return bounds;
}

// The bitmap is made for one DPI, so the current image is set again after the base has handled the
// change. This also publishes ImageChanged, though the image is the same.
void Button::ApplyDPI(int dpi) {
    WidgetBase::ApplyDPI(dpi);
    (void)SetImage(image_);
}

LRESULT Button::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETFONT:
        case WM_STYLECHANGED:
        case WM_THEMECHANGED:
        // These messages can change the ideal size, so both remembered sizes are dropped and
        // measured again at the next question.
        case BM_SETIMAGE:
            hint_ = content_ = {};
            break;
        case WM_SETTEXT:
            hint_ = content_ = {};
            textChanged_.Publish();
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                // BN_CLICKED is 0, which is also the high word of a menu command. lParam tells
                // them apart: it is zero for a menu, whose low word is the action's ID, and the
                // control's handle for a click.
                if (lParam == 0)
                    (void)TriggerActionById(LOWORD(wParam));
                else
                    clicked_.Publish();
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
