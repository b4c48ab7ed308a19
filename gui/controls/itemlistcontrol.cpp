/*
 * Keeps the strings of a system list control in step with a list model. A source is turned into a
 * model by modelFor and adopted by followModel, which subscribes to the model's four events; each
 * event then becomes insert, delete or reset work on the control. Item texts come from the model's
 * value through listItemString, both for inserting and for measuring. Adopting a model doesn't
 * fill the control, so the strings already in it stay until they are reset.
 */
#include "gui/controls/itemlistcontrol.h"

#include <algorithm>

#include "data/Convert.h"
#include "data/Rational.h"
#include "data/TimeHelpers.h"
#include "data/ValueText.h"
#include "gui/graphics/font.h"
#include "win/handles.h"
#include "win/win.h"

namespace gui {

data::Error ErrMemberOfTexts() {
    return data::Error("invalid for a model of plain texts");
}

// The precision affects rational numbers alone, while the format serves times and the remaining
// types. Texts return before the format is looked at, so a pattern isn't applied to them.
std::string listItemString(const data::Value& value, std::string_view format, int precision) {
    // An empty value is an empty item: the "<nil>" of the logs is no text for a user.
    if (value.IsNull()) return {};
    if (auto* text = value.If<std::string>()) return *text;
    if (auto* rational = value.If<data::Rational>())
        return data::RationalString(*rational, precision);
    if (auto* time = value.If<data::Time>()) return data::FormatTimeLayout(*time, format);
    return data::PatternText(format, value);
}

void ModelHandlers::Attach(std::shared_ptr<ListModel> model, std::function<void()> reset,
                           std::function<void(int)> changed, std::function<void(int, int)> inserted,
                           std::function<void(int, int)> removed) {
    // Runs first so that old subscriptions can't outlive the switch; with a null model the
    // handlers simply stay detached. The model is a by-value parameter, so it survives even if
    // this object held the last other reference.
    Detach();
    if (!model) return;
    model_ = std::move(model);
    reset_ = model_->ItemsReset().Subscribe(std::move(reset));
    changed_ = model_->ItemChanged().Subscribe(std::move(changed));
    inserted_ = model_->ItemsInserted().Subscribe(std::move(inserted));
    removed_ = model_->ItemsRemoved().Subscribe(std::move(removed));
}

void ModelHandlers::Detach() {
    // Subscriptions end before the model is released, since that release may destroy the model and
    // its events.
    for (Subscription* subscription : {&reset_, &changed_, &inserted_, &removed_})
        subscription->Reset();
    model_.reset();
}

void ItemListControl::Dispose() {
    // Detached first, so that no model event reaches the control while it is being torn down.
    handlers_.Detach();
    WidgetBase::Dispose();
}

data::Result<std::shared_ptr<ListModel>> ItemListControl::modelFor(
    const ModelSource& source, const std::string& bindingMember, const std::string& displayMember) {
    std::shared_ptr<ListModel> model = source.AsListModel();
    // A caller's own list model is used as it is, without the members. A null source succeeds with
    // a null model.
    if (model || source.IsNull()) return model;
    auto made = newReflectListModel(source);
    if (!made) return std::unexpected(made.error());
    if (!source.IsTexts()) {
        if (auto* setter = dynamic_cast<bindingAndDisplayMemberSetter*>(made->get())) {
            setter->setBindingMember(bindingMember);
            setter->setDisplayMember(displayMember);
        }
    }
    return *made;
}

void ItemListControl::followModel(ModelSource source, std::shared_ptr<ListModel> model) {
    providedModel_ = std::move(source);
    // Needed here although Attach also detaches: with a null model nothing is attached, and the
    // old handlers would stay.
    handlers_.Detach();
    model_ = std::move(model);
    if (model_) attachModel();
}

void ItemListControl::attachModel() {
    // The handlers capture this control, so they must be detached before it goes; ModelHandlers
    // does so in its destructor at the latest.
    handlers_.Attach(
        model_, [this] { (void)resetItems(); },
        [this](int index) {
            if (IsDisposed()) return;
            // The string is replaced by deleting and inserting it. Deleting the selected string
            // loses the selection, hence the SetCurrentIndex afterwards.
            SendMessage(messages_.remove, static_cast<WPARAM>(index), 0);
            (void)insertItemAt(index);
            (void)SetCurrentIndex(prevCurIndex_);
        },
        [this](int from, int to) {
            // Both ends are included and the order is ascending: for 2 to 4, each insert finds the
            // strings before it already in place.
            for (int i = from; i <= to; ++i)
                (void)insertItemAt(i);
        },
        [this](int from, int to) {
            // Deleting from the end keeps the lower indexes valid. Going up from 2, the old string
            // 3 would move to 2 and be skipped.
            for (int i = to; i >= from; --i)
                (void)removeItem(i);
        });
}

data::Status ItemListControl::setMember(std::string& member, std::string value, bool display) {
    // Refused before anything is stored; an empty member is accepted for plain texts too.
    if (!value.empty() && providedModel_.IsTexts()) return data::Fail(ErrMemberOfTexts());
    member = std::move(value);
    if (auto* setter = dynamic_cast<bindingAndDisplayMemberSetter*>(model_.get())) {
        if (display)
            setter->setDisplayMember(member);
        else
            setter->setBindingMember(member);
    }
    return {};
}

std::string ItemListControl::itemString(int index) const {
    // Needs a model: insertItemAt checks for one, and widestItemText makes no call without one.
    return listItemString(model_->Value(index), format_, precision_);
}

data::Status ItemListControl::insertItemAt(int index) {
    if (IsDisposed() || !model_) return {};
    // The control takes NUL-terminated texts: a NUL inside an item ends its shown text there.
    std::wstring text = win::Wide(itemString(index));
    // Both controls answer -1 for an error and -2 when out of space.
    if (SendMessage(messages_.insert, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(text.c_str())) < 0)
        return data::Fail(std::string("SendMessage(") + messages_.insertName + ")");
    return {};
}

data::Status ItemListControl::removeItem(int index) {
    if (IsDisposed()) return {};
    // Success returns the number of strings left, so 0 is a valid answer and just negative values
    // are errors.
    if (SendMessage(messages_.remove, static_cast<WPARAM>(index), 0) < 0)
        return data::Fail(std::string("SendMessage(") + messages_.removeName + ")");
    return {};
}

int ItemListControl::widestItemText(int dpi) const {
    HWND hwnd = Handle();
    if (!hwnd) return -1;
    const win::WindowDC dc(hwnd);
    if (!dc) return -1;  // "GetDC failed", dropped
    gui::Font* font = Font() ? Font() : gui::Font::Default();
    // Declared after the DC and so destroyed before it: the old font is selected again while the
    // DC still exists.
    const win::SelectedObject selected(dc.get(), font->HandleForDPI(dpi));
    int widest = 0;
    const int count = model_ ? model_->ItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::wstring text = win::Wide(itemString(i));
        SIZE size{};
        if (!::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()),
                                     &size)) {
            // One failed measurement discards the widths found so far, so a caller doesn't mistake
            // a partial maximum for the result.
            widest = -1;  // "GetTextExtentPoint32 failed", dropped
            break;
        }
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest;
}

}  // namespace gui
