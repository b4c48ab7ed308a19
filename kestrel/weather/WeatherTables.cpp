#include "kestrel/weather/WeatherTables.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "gui/declarative/itemviews.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/weather/core/WeatherCells.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

gui::Alignment1D Alignment(CellAlign align) {
    switch (align) {
        case CellAlign::Left:
            return gui::AlignNear;
        case CellAlign::Center:
            return gui::AlignCenter;
        case CellAlign::Right:
            return gui::AlignFar;
        case CellAlign::Default:
            break;
    }
    return gui::AlignDefault;
}

std::vector<decl::TableViewColumn> Columns(const std::vector<WeatherColumn>& columns,
                                           bool firstFrozen) {
    std::vector<decl::TableViewColumn> described;
    for (const WeatherColumn& column : columns) {
        described.push_back({.Name = std::string(column.name),
                             .Title = std::string(column.name),
                             .Alignment = Alignment(column.align),
                             .Width = column.width,
                             .Frozen = firstFrozen && described.empty()});
    }
    return described;
}

void Colour(gui::CellStyle& style, CellColour colour) {
    if (colour == CellColour::Default) return;
    const CellRGB rgb = ColourRGB(colour);
    style.TextColor = gui::RGB(rgb.red, rgb.green, rgb.blue);
}

// A model over a list of the record, styled by the core's colour of its cells.
template <class Row>
std::shared_ptr<WeatherTableModel> ListModel(const std::vector<Row>& rows,
                                             std::string (*text)(const Row&, int),
                                             CellColour (*colour)(const Row&, int)) {
    const auto* list = &rows;
    return std::make_shared<WeatherTableModel>(WeatherTableModel::Rows{
        .count = [list] { return static_cast<int>(list->size()); },
        .text = [list, text](int row, int column) { return text((*list)[row], column); },
        .style =
            [list, colour](gui::CellStyle& style) {
                Colour(style, colour((*list)[style.Row()], style.Col()));
            }});
}

// A list view keeps room for an image at the start of its first column as soon as any cell has
// one, also in rows that show none. The alert table's images stand in the "Event" column, so that
// column is the view's first and is shown third: "Start" then starts at its cell's edge.
constexpr int kAlertStartColumn = 0;
constexpr int kAlertEndColumn = 1;
constexpr int kAlertEventColumn = 2;
// The core's alert columns in the order the view holds them; the view shows them in the core's
// order again.
constexpr int kAlertColumnsShown[] = {kAlertEventColumn, 0, 1, 3, 4};
constexpr int kAlertDisplayOrder[] = {1, 2, 0, 3, 4};

// The core's column of a column of the view; a column past the last stays past it.
int AlertColumnShown(int column) {
    if (column < 0 || column >= static_cast<int>(std::size(kAlertColumnsShown))) return column;
    return kAlertColumnsShown[column];
}

void ShowAlertColumnsInOrder(gui::TableView& view) {
    int order[std::size(kAlertDisplayOrder)];
    std::copy(std::begin(kAlertDisplayOrder), std::end(kAlertDisplayOrder), order);
    (void)ListView_SetColumnOrderArray(view.NormalListView(), std::size(order), order);
    (void)view.Invalidate();
}

// The room a list view keeps around a cell's text (1/96 inch).
constexpr int kCellPadding = 12;

// "Start" and "End" widen to their longest time in the table's font, which the settings choose:
// their own width cut a date with its weekday and time.
void FitAlertTimeColumns(gui::TableView& view) {
    HWND part = view.NormalListView();
    for (int column = 0; column < static_cast<int>(std::size(kAlertColumnsShown)); ++column) {
        const int core = kAlertColumnsShown[column];
        if (core != kAlertStartColumn && core != kAlertEndColumn) continue;
        int widest = 0;
        for (int row = 0; row < view.ItemCount(); ++row) {
            wchar_t text[64] = {};
            ListView_GetItemText(part, row, column, text, 64);
            widest = std::max(widest, ListView_GetStringWidth(part, text));
        }
        gui::TableViewColumn& shown = view.Columns().At(column);
        // One more to make up for the rounding to 1/96 inch.
        const int wanted = view.IntTo96DPI(widest + view.IntFrom96DPI(kCellPadding)) + 1;
        if (wanted > shown.Width()) (void)shown.SetWidth(wanted);
    }
}

decl::TableView TableOf(Asker& asker, std::string name, std::shared_ptr<WeatherTableModel> model,
                        std::vector<decl::TableViewColumn> columns) {
    model->ResetRows();
    return decl::TableView{
        .Window = {.ContextMenuItems = NoMenuItems(asker), .Name = std::move(name)},
        .Columns = std::move(columns),
        .Model = std::move(model)};
}

}  // namespace

WeatherTableModel::WeatherTableModel(Rows rows) : rows_(std::move(rows)) {}

data::Value WeatherTableModel::Value(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_.text(row, column);
}

void WeatherTableModel::StyleCell(gui::CellStyle& style) {
    if (style.Row() < 0 || style.Row() >= RowCount() || style.Col() < 0) return;
    if (rows_.style) rows_.style(style);
}

decl::Widget WeatherCurrentTableView(Asker& asker, const weather::Data& forecast,
                                     const WeatherSettings& place) {
    const auto* record = &forecast;
    const auto* settings = &place;
    auto model = std::make_shared<WeatherTableModel>(WeatherTableModel::Rows{
        .count = [] { return kCurrentRows; },
        .text = [record, settings](
                    int row, int column) { return CurrentCell(*record, *settings, row, column); },
        .style =
            [](gui::CellStyle& style) {
                if (style.Col() == 0)
                    style.BackgroundColor = gui::RGB(kLabelBackground.red, kLabelBackground.green,
                                                     kLabelBackground.blue);
            }});
    decl::TableView view = TableOf(asker, "WeatherCurrentTableView", std::move(model),
                                   Columns(CurrentColumns(), false));
    view.ColumnsOrderable = false;
    view.HeaderHidden = true;
    view.LastColumnStretched = true;
    return view;
}

decl::Widget WeatherPerMinuteTableView(Asker& asker, const weather::Data& forecast) {
    return TableOf(asker, "WeatherPerMinuteTableView",
                   ListModel<weather::Minutely>(forecast.Minutely, MinuteCell, MinuteColour),
                   Columns(MinuteColumns(), false));
}

decl::Widget WeatherPerHourTableView(Asker& asker, const weather::Data& forecast) {
    decl::TableView view =
        TableOf(asker, "WeatherPerHourTableView",
                ListModel<weather::Hourly>(forecast.Hourly, HourCell, HourColour),
                Columns(HourColumns(), true));
    view.ColumnsOrderable = true;
    return view;
}

decl::Widget WeatherPerDayTableView(Asker& asker, const weather::Data& forecast) {
    decl::TableView view = TableOf(asker, "WeatherPerDayTableView",
                                   ListModel<weather::Daily>(forecast.Daily, DayCell, DayColour),
                                   Columns(DayColumns(), true));
    view.ColumnsOrderable = true;
    return view;
}

decl::Widget WeatherAlertTableView(Asker& asker, const weather::Data& forecast,
                                   gui::TableView** assignTo, std::function<void()> current,
                                   std::function<void()> started) {
    const auto* alerts = &forecast.Alert;
    auto model = std::make_shared<WeatherTableModel>(WeatherTableModel::Rows{
        .count = [alerts] { return static_cast<int>(alerts->size()); },
        .text = [alerts](
                    int row,
                    int column) { return AlertCell((*alerts)[row], AlertColumnShown(column)); },
        .style =
            [alerts](gui::CellStyle& style) {
                if (AlertColumnShown(style.Col()) == kAlertEventColumn)
                    style.Image = ResourceIconValue(AlertIcon((*alerts)[style.Row()].Event));
            }});
    std::vector<WeatherColumn> columns;
    for (const int shown : kAlertColumnsShown)
        columns.push_back(AlertColumns()[shown]);
    decl::TableView view =
        TableOf(asker, "WeatherAlertTableView", std::move(model), Columns(columns, false));
    view.AssignTo = assignTo;
    view.ColumnsOrderable = false;
    view.OnCurrentIndexChanged = std::move(current);
    view.OnStarted = [assignTo, started = std::move(started)] {
        if (*assignTo) {
            ShowAlertColumnsInOrder(**assignTo);
            FitAlertTimeColumns(**assignTo);
        }
        if (started) started();
    };
    return view;
}

}  // namespace kestrel
