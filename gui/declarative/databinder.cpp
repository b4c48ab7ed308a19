/*
 * Turns the binder, error presenter and range descriptions into live objects. createDataBinder
 * does the bulk of it: it makes the binder, ties it to the window's disposal, then gives it a
 * presenter, a source, submit settings and handlers, in that order. resetDataBinder and
 * followCanSubmit work on the finished binder and do nothing when it has no source.
 */
#include "gui/declarative/databinder.h"

#include "gui/core/tooltiperrorpresenter.h"
#include "gui/core/validators.h"

namespace gui::decl {

data::Result<std::shared_ptr<gui::ErrorPresenter>> ToolTipErrorPresenter::Create() const {
    auto presenter = gui::ToolTipErrorPresenter::New();
    if (!presenter) return std::unexpected(presenter.error());
    return std::shared_ptr<gui::ErrorPresenter>(*presenter);
}

data::Result<std::shared_ptr<gui::Validator>> Range::Create() const {
    auto validator = gui::RangeValidator::New(Min, Max);
    if (!validator) return std::unexpected(validator.error());
    return std::shared_ptr<gui::Validator>(*validator);
}

data::Result<std::shared_ptr<gui::DataBinder>> createDataBinder(Builder& b, const DataBinder& d,
                                                                gui::WindowBase& w) {
    if (!d.AssignTo && d.DataSource.IsNull()) return nullptr;
    auto binder = gui::DataBinder::New();
    b.Assign(d.AssignTo, binder);
    // The binder lets go of the widgets with the container.
    w.AddDisposable(binder);
    if (d.ErrorPresenter) {
        auto presenter = d.ErrorPresenter.Create();
        if (!presenter) return std::unexpected(presenter.error());
        binder->SetErrorPresenter(*presenter);
        // Just the tool tip presenter is handed to the window for disposal; another kind lives as
        // long as something holds its shared pointer.
        if (auto disposable = std::dynamic_pointer_cast<gui::ToolTipErrorPresenter>(*presenter))
            w.AddDisposable(disposable);
    }
    // A source the binder refuses would give a window whose data goes nowhere.
    if (auto s = binder->SetDataSource(d.DataSource); !s) return std::unexpected(s.error());
    binder->SetAutoSubmitDelay(d.AutoSubmitDelay);
    binder->SetAutoSubmit(d.AutoSubmit);
    // Attached last, so events raised while the source is being set don't reach these handlers.
    AttachIfGiven(binder->CanSubmitChanged(), d.OnCanSubmitChanged);
    AttachIfGiven(binder->DataSourceChanged(), d.OnDataSourceChanged);
    AttachIfGiven(binder->ResetFinished(), d.OnReset);
    AttachIfGiven(binder->Submitted(), d.OnSubmitted);
    return binder;
}

data::Status resetDataBinder(gui::DataBinder& binder) {
    if (binder.DataSource().IsNull()) return {};
    return binder.Reset();
}

void followCanSubmit(gui::DataBinder& binder, gui::WidgetBase& button) {
    if (binder.DataSource().IsNull()) return;
    button.SetEnabled(binder.CanSubmit());
    // The handler sits in the binder's own event, so a raw pointer to the binder will do. The
    // button may go first, hence the weak reference, tested on each change.
    auto* b = &binder;
    (void)binder.CanSubmitChanged().Attach([b, weak = gui::Weak(button)] {
        if (auto* w = weak.Get()) w->SetEnabled(b->CanSubmit());
    });
}

}  // namespace gui::decl
