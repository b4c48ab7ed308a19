/*
 * Wraps the Win32 COMBOBOX, either with an edit field or as a plain drop-down list, and fills it
 * from a model. Editable reads the kind from the window style, and it decides whether the box's
 * value is its text or the binding value of the selected item. Two indexes track the selection:
 * prevCurIndex_ is the one last announced, selChangeIndex_ one picked in the list but not yet
 * confirmed. The edit field is a window of its own, so New subclasses it; editWndProc then follows
 * focus and keys and publishes when typing is finished. That hook has to be removed before the box
 * goes away.
 */
#include "gui/controls/combobox.h"

#include <algorithm>
#include <charconv>

#include "data/Convert.h"
#include "data/Rational.h"
#include "data/ScopeExit.h"
#include "gui/core/application.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/wheel.h"
#include "gui/graphics/font.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

// The edit window's own procedure is put back while the window still exists, and only then is the
// window destroyed. After Dispose the second releaseEdit finds edit_ null and does nothing.
ComboBox::~ComboBox() {
    detachModel();
    releaseEdit();
    DestroyQuietly();
}

data::Result<ComboBox*> ComboBox::New(ContainerBase& parent) {
    auto box = gui::New<ComboBox>(parent, static_cast<DWORD>(CBS_DROPDOWN | CBS_AUTOHSCROLL));
    if (!box) return box;
    ComboBox* b = *box;
    // With CBS_DROPDOWN the edit field is the child window of the combo box. The box pointer is
    // stored before the procedure is replaced, because comboBoxEditWndProc finds the box through
    // it and hands messages to DefWindowProc while it is null.
    b->edit_ = ::GetWindow(b->Handle(), GW_CHILD);
    if (b->edit_) {
        ::SetWindowLongPtrW(b->edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
        b->editOrigWndProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            b->edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&comboBoxEditWndProc)));
    }
    return b;
}

// The edit window is subclassed in New only, so a box made here gets none of the handling in
// editWndProc.
data::Result<ComboBox*> ComboBox::NewWithStyle(ContainerBase& parent, DWORD style) {
    return gui::New<ComboBox>(parent, style);
}

data::Status ComboBox::Create(ContainerBase& parent, DWORD style) {
    if (auto s = InitWidget(parent, L"COMBOBOX", style | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0);
        !s)
        return s;
    prevCurIndex_ = -1;
    selChangeIndex_ = -1;
    precision_ = 2;
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    // Must follow InitWidget: the choice of change event for Text and Value asks Editable, which
    // needs the window and is false without one. The choice is made once, at registration.
    registerProperties();
    return {};
}

void ComboBox::registerProperties() {
    MustRegisterProperty("CurrentIndex", std::make_unique<ValueProperty>(
                                             [this]() -> PropertyValue { return CurrentIndex(); },
                                             [this](const PropertyValue& v) -> data::Status {
                                                 // Anything but an int clears the selection, as -1 is
                                                 // a valid argument of SetCurrentIndex.
                                                 return SetCurrentIndex(v.type() == typeid(int)
                                                                            ? std::any_cast<int>(v)
                                                                            : -1);
                                             },
                                             CurrentIndexChanged()));
    MustRegisterProperty("Text", std::make_unique<ValueProperty>(
                                     [this]() -> PropertyValue { return Text(); },
                                     [this](const PropertyValue& v) -> data::Status {
                                         return SetText(v.type() == typeid(std::string)
                                                            ? std::any_cast<const std::string&>(v)
                                                            : std::string());
                                     },
                                     Editable() ? TextChanged() : CurrentIndexChanged()));
    MustRegisterProperty("CurrentItem", std::make_unique<ValueProperty>(
                                            [this]() -> PropertyValue {
                                                const auto& reflect =
                                                    providedModel_.AsReflectListModel();
                                                const int index = CurrentIndex();
                                                if (!reflect || index < 0) return {};
                                                auto items = reflect->Items();
                                                // The index comes from the control and the items
                                                // from the model, so the range is checked before the
                                                // two are combined.
                                                if (!items || index >= items->Len()) return {};
                                                return items->At(index);
                                            },
                                            nullptr, CurrentIndexChanged()));
    MustRegisterProperty("HasCurrentItem",
                         std::make_unique<BoolProperty>([this] { return CurrentIndex() != -1; },
                                                        nullptr, CurrentIndexChanged()));
    MustRegisterProperty("TextNotEmpty",
                         std::make_unique<BoolProperty>([this] { return !Text().empty(); }, nullptr,
                                                        CurrentIndexChanged()));
    MustRegisterProperty(
        "Value", std::make_unique<ValueProperty>(
                     [this]() -> PropertyValue {
                         if (Editable()) return Text();
                         const int index = CurrentIndex();
                         if (bindingValueProvider_ && index >= 0)
                             return PropertyValueOf(bindingValueProvider_->BindingValue(index));
                         return {};
                     },
                     [this](const PropertyValue& v) { return setValue(v); },
                     Editable() ? TextChanged() : CurrentIndexChanged()));
}

// In an editable box the value is the text, and a value that is no string empties it. Otherwise
// the items are searched from the top and the first with an equal binding value is selected, so
// later duplicates are never chosen. No match, or a value that can't be converted, clears the
// selection.
data::Status ComboBox::setValue(const PropertyValue& value) {
    if (Editable()) {
        return SetText(value.type() == typeid(std::string)
                           ? std::any_cast<const std::string&>(value)
                           : std::string());
    }
    if (bindingValueProvider_) {
        const std::optional<data::Value> wanted = ValueOfProperty(value);
        const int count = model_ ? model_->ItemCount() : 0;
        if (wanted) {
            for (int i = 0; i < count; ++i)
                if (bindingValueProvider_->BindingValue(i) == *wanted) return SetCurrentIndex(i);
        }
        return SetCurrentIndex(-1);
    }
    // Without a model there is nothing to look up, and the value is dropped without an error.
    if (model_)
        return data::Fail(
            "Data binding is only supported using a model that implements "
            "BindingValueProvider.");
    return {};
}

void ComboBox::Dispose() {
    detachModel();
    releaseEdit();
    ItemListControl::Dispose();
}

void ComboBox::releaseEdit() {
    if (!edit_) return;
    // The window may be gone already. The procedure is restored before the box pointer is cleared;
    // the other way round, a message in between would reach comboBoxEditWndProc with no box.
    if (::IsWindow(edit_) && editOrigWndProc_) {
        ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editOrigWndProc_));
        ::SetWindowLongPtrW(edit_, GWLP_USERDATA, 0);
    }
    edit_ = nullptr;
}

bool ComboBox::Editable() const {
    if (!Handle()) return false;
    // CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so both bits must be set for a plain
    // list. Testing for any bit would take an editable box for a list.
    return (::GetWindowLongW(Handle(), GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
}

data::Status ComboBox::SetModel(ModelSource m) {
    auto model = modelFor(m, Editable() ? displayMember_ : bindingMember_, displayMember_);
    if (!model) return data::Fail(model.error());
    followModel(std::move(m), std::move(*model));
    // Points into model_ without owning it, so it has to be renewed whenever model_ is replaced.
    // It is null if the model offers no binding values.
    bindingValueProvider_ = dynamic_cast<const BindingValueProvider*>(model_.get());
    if (auto s = resetItems(); !s) return s;
    // A list with a single item leaves no choice, so that item is selected at once. An editable
    // box keeps its text to the user.
    if (!Editable() && model_ && model_->ItemCount() == 1) (void)SetCurrentIndex(0);
    return Invalidate();
}

data::Status ComboBox::SetBindingMember(std::string member) {
    return setMember(bindingMember_, std::move(member), /*display=*/false);
}

data::Status ComboBox::SetDisplayMember(std::string member) {
    return setMember(displayMember_, std::move(member), /*display=*/true);
}

void ComboBox::SetMaxLength(int length) {
    SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(length), 0);
    maxLength_ = length;
}

data::Status ComboBox::resetItems() {
    if (IsDisposed()) return {};
    const bool wasSuspended = Suspended();
    SetSuspended(true);
    // Puts the former suspended state back on every way out, also when inserting an item fails
    // halfway.
    const data::ScopeExit resume([this, wasSuspended] {
        if (!IsDisposed()) SetSuspended(wasSuspended);
    });
    selChangeIndex_ = -1;
    if (SendMessage(CB_RESETCONTENT, 0, 0) == 0) return data::Fail("SendMessage(CB_RESETCONTENT)");
    // Zero makes MinSizeHint measure again. Clearing the selection next brings prevCurIndex_ into
    // step with the emptied list, and publishes a change only if an item was announced before.
    maxItemTextWidth_ = 0;
    (void)SetCurrentIndex(-1);
    if (model_) {
        const int count = model_->ItemCount();
        // Items go in by model order, since an index from the control is used directly as a model
        // index elsewhere, as in setValue and WndProc.
        for (int i = 0; i < count; ++i)
            if (auto s = insertItemAt(i); !s) return s;
    }
    updateParentLayoutWithReset(false);
    return {};
}

int ComboBox::CurrentIndex() const {
    if (!Handle()) return -1;
    // With nothing selected the control answers CB_ERR, which is -1, the same number this class
    // uses for no selection.
    return static_cast<int>(
        static_cast<std::int32_t>(win::SendMessage(Handle(), CB_GETCURSEL, 0, 0)));
}

data::Status ComboBox::SetCurrentIndex(int index) {
    if (IsDisposed()) return {};
    const auto answer = static_cast<std::int32_t>(
        SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index)), 0));
    // The control answers with the index it selected, or -1. Asking for 7 in a list of 3 gives -1
    // and is an error; asking for -1 also gives -1, which matches and counts as success.
    if (answer != index) return data::Fail("invalid index");
    if (index != prevCurIndex_) {
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the event is published here. The index is stored
        // first, so a handler that sets the same index again causes no second event.
        prevCurIndex_ = index;
        currentIndexChanged_.Publish();
    }
    return {};
}

data::Status ComboBox::SetText(std::string_view text) {
    if (auto s = WindowBase::SetText(text); !s) return s;
    textChanged_.Publish();
    return {};
}

std::pair<int, int> ComboBox::TextSelection() const {
    DWORD start = 0, end = 0;
    if (Handle())
        win::SendMessage(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void ComboBox::SetTextSelection(int start, int end) {
    // Start goes in the low 16 bits and end in the high ones: 2 and 5 give 0x00050002. A start of
    // -1 becomes 0xFFFF, which tells the control to remove the selection.
    SendMessage(CB_SETEDITSEL, 0,
                static_cast<LPARAM>((static_cast<DWORD>(start) & 0xFFFF) |
                                    ((static_cast<DWORD>(end) & 0xFFFF) << 16)));
}

data::Status ComboBox::SaveState() {
    return WriteState(std::to_string(CurrentIndex()));
}

data::Status ComboBox::RestoreState() {
    auto state = ReadState();
    if (!state) return data::Fail(state.error());
    if (state->empty()) return {};
    int index = 0;
    const char* first = state->data();
    const char* last = first + state->size();
    auto [end, ec] = std::from_chars(first, last, index);
    // Unlike in the check box, a text that is no number is ignored and reported as success, and so
    // is the result of selecting the index. A saved "-1" parses and clears the selection.
    if (ec != std::errc() || end != last) return {};
    (void)SetCurrentIndex(index);
    return {};
}

gui::LayoutFlags ComboBox::LayoutFlags() const {
    return Editable() ? static_cast<gui::LayoutFlags>(GreedyHorz | GrowableHorz) : GrowableHorz;
}

int ComboBox::calculateMaxItemTextWidth() const {
    return widestItemText(DPI());
}

gui::Size ComboBox::MinSizeHint() const {
    const gui::Size d = DialogBaseUnitsToPixels({30, 12});
    // Measuring goes through the items, so the width is kept until resetItems or applyFont renews
    // it. With a widest text of 100 and a scroll bar of 17 the box needs 100 + 17 + 8 = 125,
    // unless 30 dialog units are wider.
    if (model_ && maxItemTextWidth_ <= 0) maxItemTextWidth_ = calculateMaxItemTextWidth();
    const int scrollBar = win::GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(DPI()));
    return {std::max(d.Width, maxItemTextWidth_ + scrollBar + 8), d.Height + 1};
}

void ComboBox::applyFont(gui::Font* font) {
    // Comes first, so that the items are measured with the new font.
    WidgetBase::applyFont(font);
    if (model_ && !IsDisposed()) {
        maxItemTextWidth_ = calculateMaxItemTextWidth();
        updateParentLayoutWithReset(false);
    }
}

LRESULT ComboBox::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            if (Editable()) {
                LRESULT result = WidgetBase::WndProc(hwnd, msg, wParam, lParam);
                // Resizing can make the control select the text of its edit field. The selection
                // is removed after the base call, as before it there would be nothing to undo.
                SetTextSelection(-1, -1);
                return result;
            }
            break;
        case EM_SETSEL:
            // A request to select everything, from 0 to 0x7FFFFFFF, gets its start moved to its
            // end and so covers no characters.
            if (wParam == 0 && static_cast<DWORD>(lParam) == 0x7FFFFFFF) wParam = 0x7FFFFFFF;
            break;
        case WM_COMMAND: {
            const int selected = CurrentIndex();
            switch (HIWORD(wParam)) {
                case CBN_SELCHANGE:
                    // Only remembered here; CBN_SELENDOK announces the choice, or CBN_SELENDCANCEL
                    // takes it up.
                    selChangeIndex_ = selected;
                    break;
                case CBN_EDITCHANGE:
                    // Lets Enter or the loss of focus publish the end of editing. Forgetting the
                    // picked index keeps a cancelled list from replacing the typed text with that
                    // item.
                    editing_ = true;
                    selChangeIndex_ = -1;
                    textChanged_.Publish();
                    break;
                case CBN_SELENDOK:
                    // A plain list stays silent if the announced item is chosen again. An editable
                    // box always publishes, since its text may have been changed since then; the
                    // item's value is written to the text first, so handlers of
                    // CurrentIndexChanged find it there.
                    if (!Editable()) {
                        if (selected == prevCurIndex_) {
                            selChangeIndex_ = -1;
                            break;
                        }
                    } else if (selected >= 0 && model_) {
                        if (auto* value = Property("Value"))
                            (void)value->Set(PropertyValueOf(model_->Value(selected)));
                    }
                    currentIndexChanged_.Publish();
                    prevCurIndex_ = selected;
                    return 0;
                case CBN_SELENDCANCEL:
                    // An item picked before the list was cancelled is kept: if 4 was picked and 2
                    // announced, SetCurrentIndex(4) publishes the change. The count is checked
                    // because the model may have shrunk.
                    if (selChangeIndex_ != -1 && model_ && selChangeIndex_ < model_->ItemCount())
                        (void)SetCurrentIndex(selChangeIndex_);
                    selChangeIndex_ = -1;
                    break;
                default:
                    break;
            }
            break;
        }
        case WM_MOUSEWHEEL:
            // Also inside a disabled group box, whose inner children are disabled windows.
            if (!Enabled() || (Parent() && !Parent()->Enabled()) || !::IsWindowEnabled(hwnd))
                return 0;
            // Closed in a scrolled page, the box is passed over: the wheel scrolls the page and
            // never changes the value that comes under the pointer.
            if (SendMessage(CB_GETDROPPEDSTATE, 0, 0) == 0 &&
                PassWheelToScrollingAncestor(hwnd, wParam, lParam))
                return 0;
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ComboBox::comboBoxEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<ComboBox*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The pointer is null once releaseEdit has run or the window has had WM_NCDESTROY.
    if (!box) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    return AtSystemEntry<LRESULT>(0, [&] { return box->editWndProc(hwnd, msg, wParam, lParam); });
}

LRESULT ComboBox::editWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Copied up front, so that the last call reads no member after event handlers have run.
    const WNDPROC original = editOrigWndProc_;
    auto dropped = [this] { return SendMessage(CB_GETDROPPEDSTATE, 0, 0) != 0; };
    switch (msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            invalidateBorderInParent();
            if (msg == WM_KILLFOCUS && editing_) {
                // Cleared before publishing: a handler that moves the focus away brings
                // WM_KILLFOCUS here again, and the end of editing must not be told twice. Enter
                // below does the same.
                editing_ = false;
                editingFinished_.Publish();
            }
            break;
        case WM_GETDLGCODE: {
            auto* dialog = dynamic_cast<Dialog*>(Form());
            // In a dialog with a default button, Enter belongs to that button unless text has been
            // typed. After typing, the first Enter comes here and ends the editing, and the next
            // one presses the button.
            if (!editing_ && dialog && dialog->DefaultButton()) break;
            if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
            break;
        }
        case WM_KEYDOWN:
            // With the list open, Enter confirms the item in it and isn't handled as a key of the
            // box. It still ends any editing below.
            if (!(wParam == VK_RETURN && dropped())) handleKeyDown(wParam, lParam);
            if (editing_ && wParam == VK_RETURN) {
                editing_ = false;
                editingFinished_.Publish();
            }
            break;
        case WM_KEYUP:
            if (!(wParam == VK_RETURN && dropped()))
                publishKeyUp(static_cast<std::uint16_t>(wParam & 0xFFFF));
            break;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            // The window is going away, so releaseEdit must find no handle to restore. The message
            // still goes on to the original procedure.
            edit_ = nullptr;
            break;
        default:
            break;
    }
    return ::CallWindowProcW(original, hwnd, msg, wParam, lParam);
}

}  // namespace gui
