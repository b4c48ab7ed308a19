/*
 * Remembers validation errors per widget and shows one of them in a balloon. PresentError updates
 * the map and the balloon's tools, walks the form for the first widget in error, and moves the
 * balloon there through untrack and track, which keep curWidget_ and the bounds subscriptions in
 * step. Moves of the windows around the widget and activation changes of the form lead to
 * reposition. A null toolTip_ marks a presenter that has ended.
 */
#include "gui/core/tooltiperrorpresenter.h"

#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/tooltip.h"
#include "gui/core/translation.h"
#include "gui/core/widget.h"

#include <commctrl.h>

namespace gui {

// Defined here because the header only declares ToolTip, and unique_ptr needs the full type to
// delete it.
ToolTipErrorPresenter::ToolTipErrorPresenter() = default;

ToolTipErrorPresenter::~ToolTipErrorPresenter() {
    Dispose();
}

data::Result<std::shared_ptr<ToolTipErrorPresenter>> ToolTipErrorPresenter::New() {
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<ToolTipErrorPresenter> presenter(new ToolTipErrorPresenter());
    auto tip = std::make_unique<ToolTip>();
    if (auto s = tip->Create(TTS_BALLOON); !s) return data::Fail(s.error());
    presenter->toolTip_ = std::move(tip);
    return presenter;
}

void ToolTipErrorPresenter::PresentError(const ValidationResult& error, WidgetBase& widget) {
    if (!toolTip_) return;
    // Must come before RemoveTool below, as ToolTip::untrack refuses a tool it no longer knows.
    if (!error && &widget == curWidget_) untrack();
    if (error) {
        if (!widget2error_.contains(&widget)) (void)toolTip_->addTool(widget, true);
        widget2error_.insert_or_assign(&widget, *error);
    } else {
        if (widget2error_.erase(&widget) > 0) (void)toolTip_->RemoveTool(widget);
    }

    // The first widget of the form that has an error is the one shown; no other keeps the effect.
    FormBase* form = widget.Form();
    WidgetBase* shown = nullptr;
    // Points into the map, whose entries stay put while the rest of this method runs.
    const ValidationError* shownError = nullptr;
    const WidgetGraphicsEffect* effect = ValidationErrorEffect.get();
    // Returns true even after a match, so the walk reaches the later widgets and takes the effect
    // off them. If B is shown and A before it gets an error, A is chosen and B loses the effect
    // but keeps its error.
    auto visit = [&](WindowBase& window) {
        WidgetBase* w = window.AsWidget();
        if (!w) return true;
        if (!shown) {
            if (auto it = widget2error_.find(w); it != widget2error_.end()) {
                shown = w;
                shownError = &it->second;
            }
        }
        if (w != shown && effect) (void)w->GraphicsEffects().Remove(effect);
        return true;
    };
    if (form) {
        WalkDescendants(*form, visit);
    } else {
        visit(widget);
    }
    if (!shown) {
        untrack();
        shownTitle_.clear();
        shownMessage_.clear();
        return;
    }
    // This sets curWidget_ to null, so the comparisons below still see a change and the title,
    // text and balloon are all renewed.
    if (shown != curWidget_) untrack();

    const std::string title =
        shownError->Titled() ? shownError->Title() : Translate("Invalid Input");
    // Only what changed: a new text makes some tool tips show the tip again by the mouse.
    if (shown != curWidget_ || title != shownTitle_) (void)toolTip_->SetErrorTitle(title);
    if (shown != curWidget_ || shownError->Message() != shownMessage_)
        (void)toolTip_->SetText(*shown, shownError->Message());
    shownTitle_ = title;
    shownMessage_ = shownError->Message();

    if (shown != curWidget_) {
        track(*shown);
        if (ValidationErrorEffect && !shown->GraphicsEffects().Contains(effect))
            (void)shown->GraphicsEffects().Add(ValidationErrorEffect);
    }
}

void ToolTipErrorPresenter::track(WidgetBase& widget) {
    // The balloon follows the widget and every window around it up to the form.
    WindowBase* window = &widget;
    // Climbs by parent, or by ClientOf for a widget without one, and stops after subscribing to a
    // window that is not a widget.
    while (window) {
        trackedBoundsChanged_[window] = window->BoundsChanged().Subscribe([this] { reposition(); });
        WidgetBase* w = window->AsWidget();
        if (!w) break;
        window = w->Parent() ? static_cast<WindowBase*>(w->Parent())
                             : static_cast<WindowBase*>(w->ClientOf());
    }
    // Subscribed once and kept through untrack until Dispose, unlike the bounds subscriptions.
    if (!form_) {
        if ((form_ = widget.Form())) {
            formActivating_ = form_->Activating().Subscribe([this] { reposition(); });
            formDeactivating_ = form_->Deactivating().Subscribe([this] { reposition(); });
        }
    }
    widgetDisposing_ = widget.Disposing().Subscribe([this, &widget] {
        if (&widget == curWidget_) untrack();
        widget2error_.erase(&widget);
    });
    curWidget_ = &widget;
    (void)toolTip_->track(widget);
}

void ToolTipErrorPresenter::reposition() {
    // ToolTip::track works out both the place and the stacking order, so one handler serves moves
    // and activation.
    if (toolTip_ && curWidget_) (void)toolTip_->track(*curWidget_);
}

// Leaves the error and the registered tool alone, so the widget can be shown again later.
void ToolTipErrorPresenter::untrack() {
    if (!curWidget_) return;
    if (toolTip_) (void)toolTip_->untrack(*curWidget_);
    trackedBoundsChanged_.clear();
    widgetDisposing_.Reset();
    curWidget_ = nullptr;
}

void ToolTipErrorPresenter::Dispose() {
    if (!toolTip_) return;
    // Needs the balloon window to hide the tip, so it comes before the window goes.
    untrack();
    toolTip_->Dispose();
    toolTip_.reset();
    formActivating_.Reset();
    formDeactivating_.Reset();
    form_ = nullptr;
}

}  // namespace gui
