#pragma once
// The table view: one host window holding two owner-data list views, the frozen part on the left
// (its columns stay put while the rest scrolls sideways) and the normal part on the right, kept in
// step row by row (count, row height, vertical scroll, selection, hot row). The table holds no
// row data: a cell's text, image and check state are computed when a part asks for them, so
// memory follows the visible rows. It shows a TableModel, or a reflection or map model made of
// what SetModel is given (reflecttablemodel.h), and leaves its model on SetModel and Dispose.
//
// It remembers its layout (sort column and order, column order, titles, widths, visibility,
// frozen state) in the GUI settings file under its window path.

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/container.h"
#include "gui/core/event.h"
#include "gui/core/widget.h"
#include "gui/itemviews/core/columnmap.h"
#include "gui/itemviews/core/rowevents.h"
#include "gui/itemviews/core/savedlayout.h"
#include "gui/itemviews/itemimages.h"
#include "gui/itemviews/reflecttablemodel.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableviewcolumn.h"

namespace gui {

struct TableViewCfg {
    DWORD Style = 0;             // extra list-view styles of both parts (LVS_NOSORTHEADER ...)
    int CustomHeaderHeight = 0;  // pixels, unscaled; 0: the system's
    int CustomRowHeight = 0;     // pixels, unscaled; 0: the system's
};

class TableView : public WidgetBase {
  public:
    TableView();
    ~TableView() override;
    static data::Result<TableView*> NewWithCfg(ContainerBase& parent, const TableViewCfg& cfg);
    static data::Result<TableView*> New(ContainerBase& parent) { return NewWithCfg(parent, {}); }
    data::Status Create(ContainerBase& parent, const TableViewCfg& cfg);
    void Dispose() override;

    // Model.
    data::Status SetModel(TableSource model);
    const TableSource& Model() const { return providedModel_; }
    const std::shared_ptr<gui::TableModel>& TableModel() const { return model_; }
    gui::ItemChecker* ItemChecker() const { return itemChecker_; }
    void SetItemChecker(gui::ItemChecker* checker) { itemChecker_ = checker; }
    gui::CellStyler* CellStyler() const { return styler_; }
    void SetCellStyler(gui::CellStyler* styler) {
        styler_ = styler;
        stylerIsModel_ = false;
    }
    // Sorts a sorting model again, else redraws the row. "LVM_UPDATE".
    data::Status UpdateItem(int row);
    int ItemCount() const { return model_ ? model_->RowCount() : 0; }

    // Columns and view.
    TableViewColumnList& Columns() { return columns_; }
    std::vector<TableViewColumn*> VisibleColumnsInDisplayOrder() const;
    int RowsPerPage() const;
    bool ItemVisible(int row) const;
    void EnsureItemVisible(int row);

    // Options.
    bool ColumnsOrderable() const;
    void SetColumnsOrderable(bool orderable);
    bool ColumnsSizable() const;
    data::Status SetColumnsSizable(bool sizable);
    bool SortableByHeaderClick() const;
    bool HeaderHidden() const;
    data::Status SetHeaderHidden(bool hidden);
    bool CheckBoxes() const;
    void SetCheckBoxes(bool checkBoxes);
    bool LastColumnStretched() const { return lastColumnStretched_; }
    data::Status SetLastColumnStretched(bool stretched);
    // Widens the normal part's last column to the table's edge.
    data::Status StretchLastColumn();
    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool IgnoreNowhere() const { return ignoreNowhere_; }
    void SetIgnoreNowhere(bool ignore) { ignoreNowhere_ = ignore; }
    Color AlternatingRowBGColor() const { return alternatingRowBGColor_; }
    void SetAlternatingRowBGColor(Color color);

    // Selection and events.
    int CurrentIndex() const { return currentIndex_; }
    data::Status SetCurrentIndex(int index);
    std::vector<int> SelectedIndexes() const { return selectedIndexes_; }
    data::Status SetSelectedIndexes(const std::vector<int>& indexes);
    bool MultiSelection() const;
    data::Status SetMultiSelection(bool multi);
    bool SelectionHiddenWithoutFocus() const;
    data::Status SetSelectionHiddenWithoutFocus(bool hidden);
    int ItemStateChangedEventDelay() const { return delay_; }
    void SetItemStateChangedEventDelay(int ms) { delay_ = ms; }
    bool Focused() const;

    gui::Event& CurrentIndexChanged() { return currentIndexChanged_.Event(); }
    gui::Event& SelectedIndexesChanged() { return selectedIndexesChanged_.Event(); }
    gui::Event& ItemActivated() { return itemActivated_.Event(); }
    IntEvent& ColumnClicked() { return columnClicked_.Event(); }
    gui::Event& ColumnsOrderableChanged() { return columnsOrderableChanged_.Event(); }
    gui::Event& ColumnsSizableChanged() { return columnsSizableChanged_.Event(); }
    gui::Event& ItemCountChanged() { return itemCountChanged_.Event(); }

    // Saved layout.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override;
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    void ApplyDPI(int dpi) override;
    void ApplySysColors() override;
    data::Status Invalidate();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The two parts, for tests and the columns.
    HWND FrozenListView() const { return hwndFrozenLV_; }
    HWND NormalListView() const { return hwndNormalLV_; }

  private:
    friend class TableViewColumn;
    friend class TableViewColumnList;

    static LRESULT CALLBACK PartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);
    static LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);
    LRESULT onHeaderCustomDraw(HWND part, NMCUSTOMDRAW* draw);
    LRESULT partProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT onPartNotify(HWND part, NMHDR* header, bool& handled);
    LRESULT onCustomDraw(HWND part, NMLVCUSTOMDRAW* draw);
    void drawSelectedCellImage(HWND part, const NMLVCUSTOMDRAW* draw, int row);
    void onGetDispInfo(HWND part, NMLVDISPINFOW* info);
    void onItemChanged(HWND part, NMLISTVIEW* change);
    void onMouseButton(HWND part, UINT msg, LPARAM lParam, bool& swallow);

    std::vector<ColumnPlacement> placements() const;
    int visibleColumnCount() const;
    int visibleFrozenColumnCount() const;
    void updateHasFrozenColumn();
    HWND checkBoxPart() const { return hasFrozenColumn_ ? hwndFrozenLV_ : hwndNormalLV_; }
    int frozenWidthPixels() const;
    void updateLVSizes();
    data::Status setItemCount();
    void detachModel();
    void attachModel();
    void onRowsReset();
    void onRowsInserted(int from, int to);
    void onRowsRemoved(int from, int to);
    data::Status setSortIcon(int column, data::SortOrder order);
    void updateSelectedIndexes();
    void publishSelectedIndexesChanged();
    void copySelectedIndexes(HWND to, HWND from);
    void moveFocusByKey(HWND part, int row);
    data::Status toggleItemChecked(int row);
    int imageIndex(const PropertyValue& image);
    void reapplyImageList();
    void disposeImageListAndCaches();
    void maybePublishFocusChanged(UINT msg, WPARAM wParam);

    HWND hwndFrozenLV_ = nullptr, hwndNormalLV_ = nullptr;
    TableViewColumnList columns_;
    tableViewState state_;
    bool hasState_ = false;
    std::shared_ptr<gui::TableModel> model_;
    TableSource providedModel_;
    gui::ItemChecker* itemChecker_ = nullptr;
    ImageProvider* imageProvider_ = nullptr;
    gui::CellStyler* styler_ = nullptr;
    bool stylerIsModel_ = false;
    CellStyle style_;
    gui::Font* itemFont_ = nullptr;
    ItemImageList images_;
    Subscription rowsReset_, rowChanged_, rowsInserted_, rowsRemoved_, sortChanged_;
    std::vector<int> selectedIndexes_;
    int prevIndex_ = 0;
    int currentIndex_ = -1;
    int itemIndexOfLastMouseButtonDown_ = 0;
    HWND hwndItemChanged_ = nullptr;
    EventPublisher currentIndexChanged_, selectedIndexesChanged_, itemActivated_;
    IntEventPublisher columnClicked_;
    EventPublisher columnsOrderableChanged_, columnsSizableChanged_, itemCountChanged_;
    bool publishNextSelClear_ = false, inSetSelectedIndexes_ = false;
    bool lastColumnStretched_ = false, persistent_ = true;
    int delay_ = 0;
    DelayedCurrentIndex delayedCurrentIndex_;
    Color themeNormalBGColor_, themeNormalTextColor_, themeSelectedBGColor_,
        themeSelectedTextColor_, themeSelectedNotFocusedBGColor_, itemBGColor_, itemTextColor_,
        alternatingRowBGColor_;
    int sortedColumnIndex_ = 0;
    data::SortOrder sortOrder_ = data::SortAscending;
    Subscription formActivating_;
    int customHeaderHeight_ = 0, customRowHeight_ = 0;
    bool scrolling_ = false, inSetCurrentIndex_ = false, inMouseEvent_ = false;
    bool hasFrozenColumn_ = false, inEraseBkgnd_ = false, focused_ = false;
    bool ignoreNowhere_ = false;
};

}  // namespace gui
