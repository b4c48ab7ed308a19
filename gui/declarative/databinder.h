#pragma once
// The data binder of a container's description: made when AssignTo or DataSource is given, set
// on the container once the window's properties are bound, and reset from its data source then.
// It and its error presenter go with the container.

#include <chrono>
#include <memory>
#include <string>

#include "data/DataSource.h"
#include "data/Error.h"
#include "gui/core/databinder.h"
#include "gui/declarative/builder.h"

namespace gui::decl {

// An error presenter description (ToolTipErrorPresenter).
using ErrorPresenter = Described<CallCreate, data::Result<std::shared_ptr<gui::ErrorPresenter>>>;

struct DataBinder {
    std::shared_ptr<gui::DataBinder>* AssignTo = nullptr;
    bool AutoSubmit = false;
    std::chrono::milliseconds AutoSubmitDelay{0};
    // A pointer to a record, or a data::AnyMap.
    data::DataSource DataSource;
    decl::ErrorPresenter ErrorPresenter;
    std::string Name;
    Handler OnCanSubmitChanged;
    Handler OnDataSourceChanged;
    Handler OnReset;
    Handler OnSubmitted;
};

// The balloon under the first widget in error.
struct ToolTipErrorPresenter {
    data::Result<std::shared_ptr<gui::ErrorPresenter>> Create() const;
};

// A range validator of Min to Max ("max < min" when Min is above Max).
struct Range {
    double Min = 0;
    double Max = 0;
    data::Result<std::shared_ptr<gui::Validator>> Create() const;
};

// The binder the description asks for, or null when it gives neither AssignTo nor DataSource. A
// data source the binder refuses fails with the binder's error.
data::Result<std::shared_ptr<gui::DataBinder>> createDataBinder(Builder& builder,
                                                                const DataBinder& d,
                                                                gui::WindowBase& w);
// Copies the data into the bound widgets when the binder has a data source.
data::Status resetDataBinder(gui::DataBinder& binder);
// Keeps a dialog's default button enabled exactly while the binder can submit, when the binder
// has a data source.
void followCanSubmit(gui::DataBinder& binder, gui::WidgetBase& button);

}  // namespace gui::decl
