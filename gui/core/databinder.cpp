/*
 * Moves values between widget properties and the fields of a data source, in both directions.
 * SetBoundWidgets collects the properties bound by a path and subscribes to their changes; Reset
 * and Submit then walk that list through forEachField, which finds the field for each property
 * with fieldOf. A change between the two goes to onPropertyChanged, which validates, writes the
 * one field at once or starts a timer that ends in Submit. The flags canSubmit_, inReset_ and
 * disposed_ decide which of these paths may run. Properties and widgets are held as plain
 * pointers, so they must be let go through SetBoundWidgets or Dispose before they die.
 */
#include "gui/core/databinder.h"

#include <typeinfo>
#include <variant>

#include "data/Log.h"
#include "data/OneShotTimer.h"
#include "gui/core/bindingexpression.h"
#include "gui/core/form.h"
#include "gui/core/widget.h"

namespace gui {

data::Error ErrValidationFailed() {
    return data::Error("validation failed");
}

namespace {

// The expression whose value is the binder's data source; it changes when a reset finishes.
class BinderRootExpression : public Expression {
  public:
    explicit BinderRootExpression(DataBinder& binder) : binder_(binder) {}
    // Forwards the binder's event, so expressions built on this root are told of new data after a
    // Reset, not when SetDataSource swaps the source.
    gui::Event& Changed() override { return binder_.ResetFinished(); }
    PropertyValue Value() const override {
        // A null source becomes an empty value, not a value that holds a null source.
        if (binder_.DataSource().IsNull()) return {};
        return binder_.DataSource();
    }

  private:
    DataBinder& binder_;
};

// The zero value of the type of a property value (null for types without a known zero).
PropertyValue zeroLike(const PropertyValue& value) {
    // An empty value has the type void, matches none of the cases and gives an empty value back.
    const std::type_info& t = value.type();
    if (t == typeid(double)) return 0.0;
    if (t == typeid(float)) return 0.0f;
    if (t == typeid(int)) return 0;
    if (t == typeid(long long)) return 0LL;
    if (t == typeid(bool)) return false;
    if (t == typeid(std::string)) return std::string();
    if (t == typeid(data::Time)) return data::Time();
    return {};
}

// The field of a property while there is no data source: it reads the zero value of the
// property's type and writes nothing.
class NilField : public data::DataField {
  public:
    explicit NilField(Property& property) : property_(property) {}
    // submitProperty asks this first and returns, so a Submit without a data source succeeds and
    // writes nothing.
    bool CanSet() const override { return false; }
    std::any Get() const override { return zeroLike(property_.Get()); }
    data::Status Set(const std::any&) override { return {}; }
    std::any Zero() const override { return zeroLike(property_.Get()); }

  private:
    Property& property_;
};

// Null when the source is something other than text. An empty text still gives a pointer, so
// callers must tell "no path" from "empty path". The pointer refers into the property and lasts
// only as long as its source is unchanged.
const std::string* pathOf(const Property& property) {
    return std::get_if<std::string>(&property.Source().source);
}

}  // namespace

DataBinder::DataBinder() : rootExpression_(std::make_unique<BinderRootExpression>(*this)) {}

DataBinder::~DataBinder() {
    autoSubmitTimer_.reset();  // joins the timer's thread
}

std::shared_ptr<DataBinder> DataBinder::New() {
    return std::make_shared<DataBinder>();
}

data::Status DataBinder::SetDataSource(data::DataSource source) {
    if (source.SameAs(dataSource_)) return {};
    // Checked before the assignment, so a refused source leaves the old one in place and publishes
    // nothing.
    if (source.GetKind() == data::DataSource::Kind::Other)
        return data::Fail(data::ErrInvalidDataSource());
    dataSource_ = std::move(source);
    dataSourceChanged_.Publish();
    return {};
}

void DataBinder::SetBoundWidgets(std::vector<WidgetBase*> widgets) {
    // The subscriptions go first: their handlers hold plain pointers to the properties that are
    // being let go.
    propertyChangedSubscriptions_.clear();
    properties_.clear();
    property2Widget_.clear();
    boundWidgets_ = std::move(widgets);
    for (WidgetBase* widget : boundWidgets_) {
        widget->ForEachProperty([&](std::string_view, Property& property) {
            // An empty path passes this test, so such a property is followed and validated
            // although fieldOf finds no field for it in a data source.
            if (!pathOf(property)) return;
            properties_.push_back(&property);
            property2Widget_[&property] = widget;
            Property* p = &property;
            propertyChangedSubscriptions_.push_back(
                property.Changed().Subscribe([this, p] { onPropertyChanged(*p); }));
        });
    }
}

// Expressions are kept per path. The map owns them through unique_ptr, so a returned pointer stays
// valid when more paths are added.
Expression* DataBinder::Expression(std::string_view path) {
    if (auto it = path2Expression_.find(path); it != path2Expression_.end())
        return it->second.get();
    auto expression = std::make_unique<ReflectExpression>(*rootExpression_, std::string(path));
    gui::Expression* result = expression.get();
    path2Expression_.emplace(std::string(path), std::move(expression));
    return result;
}

std::shared_ptr<data::DataField> DataBinder::fieldOf(Property& property) {
    // Tested before the path, so without a data source even a property with an empty path gets a
    // field, and Reset sets it to the zero value of its type.
    if (dataSource_.IsNull()) return std::make_shared<NilField>(property);
    const std::string* path = pathOf(property);
    if (!path || path->empty()) return nullptr;
    auto field = dataSource_.Field(*path);
    if (!field) data::Panic("invalid source '" + *path + "'");
    return *field;
}

template <class F>
data::Status DataBinder::forEachField(F&& f) {
    // A null record counts as success with nothing visited: Reset still validates and publishes,
    // and Submit still reports Submitted.
    if (dataSource_.IsNullRecord()) return {};
    // Copied: setting a property may run handlers that rebind.
    const std::vector<Property*> properties = properties_;
    for (Property* property : properties) {
        auto field = fieldOf(*property);
        if (!field) continue;
        if (auto s = f(*property, *field); !s) return s;
    }
    return {};
}

data::Status DataBinder::Reset() {
    inReset_ = true;
    // Clears the flag on every way out, including the early return on error. It runs at the end of
    // Reset, so changes made by handlers of ResetFinished are ignored by onPropertyChanged as
    // well.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inReset_};
    auto s = forEachField([](Property& property, data::DataField& field) -> data::Status {
        std::any value = field.Get();
        // The property's present value decides the type: one that holds a double is given a
        // double, whatever numeric type the field has.
        if (property.Get().type() == typeid(double)) {
            auto number = data::AnyToFloat64(value);
            if (!number) {
                const std::string* path = pathOf(property);
                return data::Fail("Field '", path ? *path : std::string(), "': Can't convert ",
                                  data::AnyTypeName(value), " to a number.");
            }
            value = *number;
        }
        return property.Set(value);
    });
    // After an error, Dirty and CanSubmit keep their former values and ResetFinished is not
    // published.
    if (!s) return s;
    // Runs before the event, so handlers of ResetFinished see CanSubmit for the new data.
    validate();
    dirty_ = false;
    resetFinished_.Publish();
    return {};
}

data::Status DataBinder::Submit() {
    if (!canSubmit_) return data::Fail(ErrValidationFailed());
    auto s = forEachField([this](Property& property, data::DataField& field) {
        return submitProperty(property, field);
    });
    if (!s) return s;
    dirty_ = false;
    submitted_.Publish();
    return {};
}

data::Status DataBinder::submitProperty(Property& property, data::DataField& field) {
    if (!field.CanSet()) return {};
    PropertyValue value = property.Get();
    // A property can hand back an error in place of a value; it ends the submit instead of being
    // written to the field.
    if (auto* error = std::any_cast<data::Error>(&value)) return data::Fail(*error);
    if (value.has_value()) return field.Set(value);
    // An unchecked radio button gives null and leaves the field to the checked one.
    if (auto it = property2Widget_.find(&property);
        it != property2Widget_.end() && it->second->Property("CheckedValue") == &property)
        return {};
    // Any other property without a value clears its field to the field's own zero, not to the
    // property's.
    return field.Set(field.Zero());
}

void DataBinder::onPropertyChanged(Property& property) {
    // A reset only shows the data: it writes nothing back and raises no Submitted, and it
    // validates once when it has finished.
    if (disposed_ || inReset_) return;
    dirty_ = true;
    if (autoSubmit_ && !autoSubmitSuspended_) {
        if (autoSubmitDelay_.count() > 0) {
            // No validation here: the delayed Submit writes all bound fields, not just the one
            // that changed.
            startTimer();
            return;
        }
        auto field = fieldOf(property);
        if (!field) return;
        // A value its validator refuses is shown as the error and not written: the field keeps
        // the last value it accepted.
        if (Validator* validator = property.Validator()) {
            ValidationResult result = validator->Validate(property.Get());
            const bool refused = static_cast<bool>(result);
            // The presenter is given passing results too, so it learns when an earlier error no
            // longer holds.
            if (errorPresenter_)
                if (auto it = property2Widget_.find(&property); it != property2Widget_.end())
                    errorPresenter_->PresentError(result, *it->second);
            if (refused) return;
        }
        if (auto s = submitProperty(property, *field); !s) {
            data::Log("gui - DataBinder - automatic submit failed:", s.error());
            return;
        }
        submitted_.Publish();
        return;
    }
    validate();
}

// Runs through all validators without stopping at the first error, so each bound widget gets its
// own result. CanSubmitChanged is published on a real change: two failing passes in a row raise it
// once at most.
void DataBinder::validate() {
    bool valid = true;
    for (Property* property : properties_) {
        Validator* validator = property->Validator();
        if (!validator) continue;
        ValidationResult result = validator->Validate(property->Get());
        if (result) valid = false;
        if (errorPresenter_)
            if (auto it = property2Widget_.find(property); it != property2Widget_.end())
                errorPresenter_->PresentError(result, *it->second);
    }
    if (valid != canSubmit_) {
        canSubmit_ = valid;
        canSubmitChanged_.Publish();
    }
}

void DataBinder::SetAutoSubmit(bool autoSubmit) {
    autoSubmit_ = autoSubmit;
    // Submit refuses while canSubmit_ is false, as it is in a new binder, so automatic submits
    // would fail without this.
    if (autoSubmit && !canSubmit_) {
        canSubmit_ = true;
        canSubmitChanged_.Publish();
    }
}

void DataBinder::SetAutoSubmitSuspended(bool suspended) {
    if (suspended == autoSubmitSuspended_) return;
    autoSubmitSuspended_ = suspended;
    if (suspended) {
        if (autoSubmitTimer_) autoSubmitTimer_->Stop();
        return;
    }
    if (auto s = Submit(); !s) data::Log("gui - DataBinder - submit on resume failed:", s.error());
}

void DataBinder::startTimer() {
    if (!autoSubmitTimer_) {
        // The expiry comes on the timer's thread: the submit runs on the GUI thread, and only
        // while the binder still exists.
        std::weak_ptr<DataBinder> weak = weak_from_this();
        // Made on first use and started again by later changes. With a delay of 300 ms and changes
        // at 0 and 200 ms, the submit comes at about 500 ms.
        autoSubmitTimer_ = std::make_unique<data::OneShotTimer>([weak] {
            gui::Synchronize([weak] {
                if (auto binder = weak.lock()) binder->submitAutomatically();
            });
        });
    }
    autoSubmitTimer_->Start(autoSubmitDelay_);
}

void DataBinder::submitAutomatically() {
    // Checked again because the binder may have been disposed, suspended or switched off between
    // the expiry and this call on the GUI thread.
    if (disposed_ || !autoSubmit_ || autoSubmitSuspended_) return;
    if (auto s = Submit(); !s) data::Log("gui - DataBinder - automatic submit failed:", s.error());
}

void DataBinder::Dispose() {
    if (disposed_) return;
    // Set before the rest, so a submit already handed to the GUI thread does nothing when it
    // arrives.
    disposed_ = true;
    SetBoundWidgets({});
    autoSubmitTimer_.reset();
}

}  // namespace gui
