#pragma once
// The weather dialog's five tables over the cached forecast: the current conditions, and a row a
// minute, an hour, a day and an alert. Each model reads the record whenever a cell is drawn and
// keeps no copy; its texts and colours are the core's (WeatherCells.h). GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "data/Value.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Settings.h"
#include "weather/Records.h"

namespace kestrel {

class Asker;

// A read-only table model over one list of the forecast: its row count, a cell's text and a
// cell's style, each asked of the record when the view draws. Rows outside the list give nothing.
class WeatherTableModel : public gui::TableModelBase, public gui::CellStyler {
  public:
    struct Rows {
        std::function<int()> count;
        std::function<std::string(int row, int column)> text;
        std::function<void(gui::CellStyle& style)> style;
    };
    explicit WeatherTableModel(Rows rows);

    int RowCount() const override { return rows_.count(); }
    data::Value Value(int row, int column) const override;
    void StyleCell(gui::CellStyle& style) override;
    // Tells the views that every row changed.
    void ResetRows() { PublishRowsReset(); }

  private:
    Rows rows_;
};

// The table views of the dialog's tabs; their menus' note goes through `asker`. The record and
// the asker outlive the dialog that shows them.
gui::decl::Widget WeatherCurrentTableView(Asker& asker, const weather::Data& forecast,
                                          const WeatherSettings& place);
gui::decl::Widget WeatherPerMinuteTableView(Asker& asker, const weather::Data& forecast);
gui::decl::Widget WeatherPerHourTableView(Asker& asker, const weather::Data& forecast);
gui::decl::Widget WeatherPerDayTableView(Asker& asker, const weather::Data& forecast);
// `current` hears each new current row (-1 for none); `started` runs once the view has started.
gui::decl::Widget WeatherAlertTableView(Asker& asker, const weather::Data& forecast,
                                        gui::TableView** view, std::function<void()> current,
                                        std::function<void()> started);

}  // namespace kestrel
