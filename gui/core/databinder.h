#pragma once
// The data binder ties the bound properties of the widgets in one container (a dialog, a group
// box, a tab page) to the fields of one data source by member path: a property whose source is a
// text ("Name", "Address.City") is bound to that path. Reset copies the data into the widgets,
// Submit copies the widgets back; in between, every change of a bound property marks the binder
// dirty and either validates all bound properties (CanSubmit, the error presenter) or, with
// automatic submit, writes the change through at once or after a quiet delay.
//
//     auto binder = gui::DataBinder::New();
//     (void)binder->SetDataSource(&booking);             // a record, or a data::AnyMap
//     binder->SetErrorPresenter(presenter);               // optional
//     dialog.SetDataBinder(binder);                       // hands over the bound widgets
//     if (auto s = binder->Reset(); !s) ...               // data into the widgets
//     ...
//     if (auto s = binder->Submit(); !s) ...              // widgets into the data (OK button)
//
// An empty path binds the property for validation and the dirty flag only. A bound path that
// names nothing in the data is a programming error (a fault "invalid source '<path>'").
// GUI thread only; the timer of a delayed submit hands its expiry to the GUI thread.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataSource.h"
#include "data/Error.h"
#include "gui/core/event.h"
#include "gui/core/property.h"

namespace data {
class OneShotTimer;
}

namespace gui {

class WidgetBase;

class DataBinder : public std::enable_shared_from_this<DataBinder> {
  public:
    DataBinder();
    virtual ~DataBinder();
    DataBinder(const DataBinder&) = delete;
    DataBinder& operator=(const DataBinder&) = delete;

    // An empty binder: no data source, no widgets, CanSubmit false. A binder lives in a
    // shared_ptr: a delayed automatic submit reaches it through a weak reference.
    static std::shared_ptr<DataBinder> New();

    const data::DataSource& DataSource() const { return dataSource_; }
    // The same record again changes nothing; a map always counts as new. Anything but null, a
    // record or a map fails with ErrInvalidDataSource and keeps the source. Publishes
    // DataSourceChanged; the widgets keep their values until Reset.
    data::Status SetDataSource(data::DataSource source);

    const std::vector<WidgetBase*>& BoundWidgets() const { return boundWidgets_; }
    // Called by the container (ContainerBase::SetDataBinder): the widgets with a property bound to
    // a path, in tree order. Lets go of the properties bound so far and follows those of the new
    // widgets.
    virtual void SetBoundWidgets(std::vector<WidgetBase*> widgets);
    // Every bound property in binding order.
    const std::vector<Property*>& BoundProperties() const { return properties_; }

    // An expression whose value is the data source; it changes when a reset has finished.
    gui::Expression& RootExpression() { return *rootExpression_; }
    // The expression of the value at a member path of the data source (null while there is none);
    // the same object for the same path, owned by the binder. It changes when a reset has
    // finished.
    gui::Expression* Expression(std::string_view path);

    // Data into the widgets, then validation; clears Dirty and publishes ResetFinished. The first
    // error stops it: a field that a number edit cannot show ("Field '<path>': Can't convert
    // <type> to a number.") or a property that refuses the value.
    data::Status Reset();
    // Widgets into the data: "validation failed" (nothing written) when the last validation found
    // an error or none ran yet; else every bound field in order, the first error stopping it
    // (earlier fields stay written). Clears Dirty and publishes Submitted.
    data::Status Submit();

    bool CanSubmit() const { return canSubmit_; }
    bool Dirty() const { return dirty_; }

    bool AutoSubmit() const { return autoSubmit_; }
    // Turning it on lets Submit through (CanSubmit true).
    void SetAutoSubmit(bool autoSubmit);
    std::chrono::milliseconds AutoSubmitDelay() const { return autoSubmitDelay_; }
    // Quiet time after the last change before an automatic submit; 0 or less: at once.
    void SetAutoSubmitDelay(std::chrono::milliseconds delay) { autoSubmitDelay_ = delay; }
    bool AutoSubmitSuspended() const { return autoSubmitSuspended_; }
    // Suspending cancels a pending delayed submit; resuming submits at once.
    void SetAutoSubmitSuspended(bool suspended);

    const std::shared_ptr<gui::ErrorPresenter>& ErrorPresenter() const { return errorPresenter_; }
    void SetErrorPresenter(std::shared_ptr<gui::ErrorPresenter> presenter) {
        errorPresenter_ = std::move(presenter);
    }

    gui::Event& DataSourceChanged() { return dataSourceChanged_.Event(); }
    gui::Event& CanSubmitChanged() { return canSubmitChanged_.Event(); }
    gui::Event& Submitted() { return submitted_.Event(); }
    gui::Event& ResetFinished() { return resetFinished_.Event(); }

    // Lets go of the widgets and stops the timer; the form that owns the binder calls it when it
    // is disposed. Later changes of the widgets do nothing.
    void Dispose();

  private:
    struct BoundField {
        std::shared_ptr<data::DataField> field;
    };
    // The field of a bound property: none for an empty path; a fault for a path that names
    // nothing.
    std::shared_ptr<data::DataField> fieldOf(Property& property);
    // Calls f(property, field) for each bound property with a field, in order; the first error
    // stops. Nothing when the source is a null record.
    template <class F>
    data::Status forEachField(F&& f);
    data::Status submitProperty(Property& property, data::DataField& field);
    void onPropertyChanged(Property& property);
    void validate();
    void startTimer();
    void submitAutomatically();

    data::DataSource dataSource_;
    std::vector<WidgetBase*> boundWidgets_;
    std::vector<Property*> properties_;
    std::map<Property*, WidgetBase*> property2Widget_;
    std::vector<Subscription> propertyChangedSubscriptions_;
    std::unique_ptr<gui::Expression> rootExpression_;
    std::map<std::string, std::unique_ptr<gui::Expression>, std::less<>> path2Expression_;
    std::shared_ptr<gui::ErrorPresenter> errorPresenter_;
    EventPublisher dataSourceChanged_, canSubmitChanged_, submitted_, resetFinished_;
    std::chrono::milliseconds autoSubmitDelay_{0};
    std::unique_ptr<data::OneShotTimer> autoSubmitTimer_;
    bool autoSubmit_ = false;
    bool autoSubmitSuspended_ = false;
    bool canSubmit_ = false;
    bool inReset_ = false;
    bool dirty_ = false;
    bool disposed_ = false;
};

// "validation failed"
data::Error ErrValidationFailed();

}  // namespace gui
