/*
 * Wraps the system list box and keeps its rows, current index and selection in step with a model.
 * SetModel takes the model, then resetItems empties the window and inserts the rows one by one
 * while drawing is suspended. Selection changes reach the events by two paths: calls from code
 * publish in SetCurrentIndex and SetSelectedIndexes, and user actions arrive in WndProc as
 * notifications. Both paths record the index in prevCurIndex_, against which SetCurrentIndex tests
 * for a change. SizeHint caches the widest item text, and resetItems clears that cache before
 * filling the list.
 */
#include "gui/controls/listbox.h"

#include <algorithm>

#include "data/ScopeExit.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/graphics/font.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

ListBox::~ListBox() {
    detachModel();
    DestroyQuietly();
}

data::Result<ListBox*> ListBox::New(ContainerBase& parent) {
    return gui::New<ListBox>(parent, static_cast<DWORD>(0));
}

data::Result<ListBox*> ListBox::NewWithStyle(ContainerBase& parent, DWORD style) {
    return gui::New<ListBox>(parent, style);
}

data::Status ListBox::Create(ContainerBase& parent, DWORD style) {
    // LBS_NOTIFY is what makes the control send LBN_SELCHANGE and LBN_DBLCLK, on which the events
    // in WndProc depend. LBS_NOINTEGRALHEIGHT stops it from shrinking itself to a whole number of
    // rows, which would fight the size given by the layout.
    const DWORD all = style | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                      LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    if (auto s = InitWidget(parent, L"LISTBOX", all, 0); !s) return s;
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    MustRegisterProperty("CurrentIndex", std::make_unique<ValueProperty>(
                                             [this]() -> PropertyValue { return CurrentIndex(); },
                                             [this](const PropertyValue& v) -> data::Status {
                                                 // A value that holds anything but an int counts as
                                                 // -1, so an empty value records no current item
                                                 // instead of throwing from any_cast.
                                                 return SetCurrentIndex(v.type() == typeid(int)
                                                                            ? std::any_cast<int>(v)
                                                                            : -1);
                                             },
                                             CurrentIndexChanged()));
    MustRegisterProperty("CurrentItem", std::make_unique<ValueProperty>(
                                            [this]() -> PropertyValue {
                                                const reflectModel* owner =
                                                    providedModel_.ItemsOwner();
                                                const int index = CurrentIndex();
                                                // The result is an empty value when the model has no
                                                // items owner, nothing is selected, or the index
                                                // lies beyond the items.
                                                if (!owner || index < 0) return {};
                                                auto items = owner->Items();
                                                if (!items || index >= items->Len()) return {};
                                                return items->At(index);
                                            },
                                            nullptr, CurrentIndexChanged()));
    MustRegisterProperty("HasCurrentItem",
                         std::make_unique<BoolProperty>([this] { return CurrentIndex() != -1; },
                                                        nullptr, CurrentIndexChanged()));
    return {};
}

data::Status ListBox::SetModel(ModelSource m) {
    // The new model is worked out before followModel runs, so a failure here returns with the
    // present model and rows untouched.
    auto model = modelFor(m, std::string(), dataMember_);
    if (!model) return data::Fail(model.error());
    followModel(std::move(m), std::move(*model));
    return resetItems();
}

data::Status ListBox::SetDataMember(std::string member) {
    return setMember(dataMember_, std::move(member), /*display=*/true);
}

data::Status ListBox::resetItems() {
    if (IsDisposed()) return {};
    const bool wasSuspended = Suspended();
    SetSuspended(true);
    // Runs on every return below, including a failed insert, and puts back the earlier state, so a
    // caller that had already suspended the list keeps it suspended.
    const data::ScopeExit resume([this, wasSuspended] {
        if (!IsDisposed()) SetSuspended(wasSuspended);
    });
    SendMessage(LB_RESETCONTENT, 0, 0);
    // Zero makes the SizeHint call at the end measure the new items instead of reusing the old
    // width.
    maxItemTextWidth_ = 0;
    (void)SetCurrentIndex(-1);
    if (!model_) return {};
    const int count = model_->ItemCount();
    for (int i = 0; i < count; ++i)
        if (auto s = insertItemAt(i); !s) return s;
    // A list box does not work out its own scroll width; without this extent, long rows could not
    // be scrolled sideways.
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(SizeHint().Width), 0);
    return {};
}

int ListBox::CurrentIndex() const {
    if (!Handle()) return -1;
    return static_cast<std::int32_t>(win::SendMessage(Handle(), LB_GETCURSEL, 0, 0));
}

data::Status ListBox::SetCurrentIndex(int index) {
    if (IsDisposed()) return {};
    if (index >= 0) {
        const auto answer =
            static_cast<std::int32_t>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0));
        // LB_SETCURSEL answers LB_ERR (-1) for an index past the last row and for a
        // multi-selection list. Returning here leaves prevCurIndex_ as it was.
        if (answer == -1)
            return data::Fail("Invalid index or ensure lb is single-selection listbox");
    } else {
        index = -1;
    }
    // The control sends no LBN_SELCHANGE for LB_SETCURSEL, so the event has to be published here,
    // and only when the index differs from the last one recorded.
    if (index != prevCurIndex_) {
        prevCurIndex_ = index;
        currentIndexChanged_.Publish();
    }
    return {};
}

std::vector<int> ListBox::SelectedIndexes() const {
    if (!Handle()) return {};
    const auto count = static_cast<std::int32_t>(win::SendMessage(Handle(), LB_GETSELCOUNT, 0, 0));
    // A single-selection list answers LB_GETSELCOUNT with LB_ERR, so the negative count gives the
    // empty result as well.
    if (count <= 0) return {};
    std::vector<INT> buffer(static_cast<size_t>(count));
    const auto got = static_cast<std::int32_t>(
        win::SendMessage(Handle(), LB_GETSELITEMS, static_cast<WPARAM>(count),
                         reinterpret_cast<LPARAM>(buffer.data())));
    if (got < 0) return {};
    return std::vector<int>(buffer.begin(), buffer.begin() + std::min(got, count));
}

void ListBox::SetSelectedIndexes(const std::vector<int>& indexes) {
    if (IsDisposed()) return;
    // An lParam of -1 addresses every row, so the old selection is cleared before the given rows
    // are added.
    SendMessage(LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    for (int index : indexes)
        SendMessage(LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    selectedIndexesChanged_.Publish();
}

gui::LayoutFlags ListBox::LayoutFlags() const {
    return static_cast<gui::LayoutFlags>(ShrinkableHorz | ShrinkableVert | GrowableHorz |
                                         GrowableVert | GreedyHorz | GreedyVert);
}

int ListBox::calculateMaxItemTextWidth() const {
    // The screen's DPI, unlike the combo box.
    return model_ ? widestItemText(ScreenDPI()) : -1;
}

gui::Size ListBox::SizeHint() const {
    const gui::Size d = DialogBaseUnitsToPixels({50, 12});
    // The cache is filled on first use. Without a model the measured width is -1, which stays at
    // or below 0 and is asked for again next time.
    if (maxItemTextWidth_ <= 0) maxItemTextWidth_ = calculateMaxItemTextWidth();
    // With a widest text of 200 pixels the width is 224, unless the 50 dialog units are wider.
    return {std::max(d.Width, maxItemTextWidth_ + 24), d.Height + 1};
}

LRESULT ListBox::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE: {
            auto* dialog = dynamic_cast<Dialog*>(Form());
            // Return is claimed only when no default button is waiting for it; otherwise the
            // dialog takes the key and the WM_KEYDOWN case below does not see it.
            if ((!dialog || !dialog->DefaultButton()) && wParam == VK_RETURN)
                return DLGC_WANTALLKEYS;
            break;
        }
        case WM_KEYDOWN:
            // Bit 30 of lParam is set while a key repeats, so holding Return down activates the
            // item once.
            if (((lParam >> 30) & 3) == 0 && (wParam & 0xFFFF) == VK_RETURN && CurrentIndex() >= 0)
                itemActivated_.Publish();
            break;
        case WM_COMMAND:
            switch (HIWORD(wParam)) {
                case LBN_SELCHANGE:
                    // Recording the index first means that a handler calling SetCurrentIndex with
                    // the same index does not publish the event again.
                    prevCurIndex_ = CurrentIndex();
                    currentIndexChanged_.Publish();
                    selectedIndexesChanged_.Publish();
                    break;
                case LBN_DBLCLK:
                    itemActivated_.Publish();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
