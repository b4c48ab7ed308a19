#pragma once
// Shows the first outstanding validation error of a form as a balloon under the widget in error,
// which gets the validation-error effect (ValidationErrorEffect) meanwhile. Errors are kept per
// widget; the balloon belongs to the first widget in the form's order that has one, moves on when
// that one is fixed and goes when none is left. It follows the widget when the widget or the
// dialog moves, and stays behind the widget while the form is not in the foreground.

#include <map>
#include <memory>
#include <string>

#include "data/Error.h"
#include "gui/core/event.h"
#include "gui/core/property.h"

namespace gui {

class FormBase;
class ToolTip;
class WidgetBase;
class WindowBase;

class ToolTipErrorPresenter : public ErrorPresenter {
  public:
    ~ToolTipErrorPresenter() override;
    // Makes the balloon tool tip (maximum width 300 pixels); its error is returned.
    static data::Result<std::shared_ptr<ToolTipErrorPresenter>> New();

    // A result for the widget: an error is remembered (and shown when it is the first of the
    // form), nothing forgets the widget's error. Tool tip failures are not reported.
    void PresentError(const ValidationResult& error, WidgetBase& widget) override;

    // Ends the presenter: the balloon window goes, later calls do nothing.
    void Dispose();
    bool IsDisposed() const { return !toolTip_; }

    // The widget the balloon is under now, or null.
    WidgetBase* CurrentWidget() const { return curWidget_; }
    // The title the balloon shows, empty while it is hidden.
    const std::string& Title() const { return shownTitle_; }
    // The balloon window (null after Dispose), for tests and screenshots.
    ToolTip* Balloon() const { return toolTip_.get(); }

  private:
    ToolTipErrorPresenter();
    void track(WidgetBase& widget);
    void untrack();
    void reposition();

    std::unique_ptr<ToolTip> toolTip_;
    WidgetBase* curWidget_ = nullptr;
    std::string shownTitle_, shownMessage_;
    std::map<WidgetBase*, ValidationError> widget2error_;
    std::map<WindowBase*, Subscription> trackedBoundsChanged_;
    FormBase* form_ = nullptr;
    Subscription formActivating_, formDeactivating_, widgetDisposing_;
};

}  // namespace gui
