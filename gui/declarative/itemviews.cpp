/*
 * Creates the table, tree and web view controls from their descriptions. The three Create methods
 * share one shape: make the control under the builder's current parent, store it in AssignTo, then
 * call InitWidget with a callback that applies the settings special to that control and attaches
 * the handlers given. The table does the most: it adds its columns, sets the model, and then works
 * out which cell styler to install and who keeps it alive. Start handlers are only queued here, to
 * be run by the form once it is complete.
 */
#include "gui/declarative/itemviews.h"

#include <commctrl.h>

namespace gui::decl {

// The column joins the table in the last step, so one that fails a setter is dropped and never
// appears in the table. An empty Format is skipped, which leaves the column's own format in place.
data::Status TableViewColumn::Create(gui::TableView& table) const {
    auto column = gui::TableViewColumn::New();
    if (auto s = column->SetAlignment(Alignment); !s) return s;
    column->SetDataMember(DataMember);
    if (!Format.empty())
        if (auto s = column->SetFormat(Format); !s) return s;
    if (auto s = column->SetPrecision(Precision); !s) return s;
    column->SetName(Name);
    if (auto s = column->SetTitle(Title); !s) return s;
    if (auto s = column->SetVisible(!Hidden); !s) return s;
    if (auto s = column->SetFrozen(Frozen); !s) return s;
    if (auto s = column->SetWidth(Width); !s) return s;
    column->SetLessFunc(LessFunc);
    column->SetFormatFunc(FormatFunc);
    return table.Columns().Add(std::move(column));
}

// The whole-table styler goes first, so the column's function has the last word on what both set.
// For two columns where only the second has a function, the list is {empty, f}: a cell with Col()
// 0 gets the whole-table style alone, one with Col() 1 gets that and then f. The range is tested
// before the index is used.
void tvStyler::StyleCell(gui::CellStyle& style) {
    if (dflt_) dflt_->StyleCell(style);
    // Columns added to the table after the description have no entry: the whole-table styler
    // alone styles their cells.
    const int col = style.Col();
    if (col >= 0 && col < static_cast<int>(colStyleCellFuncs_.size()) && colStyleCellFuncs_[col])
        colStyleCellFuncs_[col](style);
}

data::Status TableView::Create(Builder& b) const {
    gui::TableViewCfg cfg;
    if (NotSortableByHeaderClick)
        cfg.Style = LVS_NOSORTHEADER;
    else
        cfg = {0, CustomHeaderHeight, CustomRowHeight};
    auto made = gui::TableView::NewWithCfg(*b.Parent(), cfg);
    if (!made) return std::unexpected(made.error());
    gui::TableView* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w, &b]() -> data::Status {
        // Columns are added in the order of the description, the same order in which their styling
        // functions are collected below; tvStyler finds a function by that position.
        for (const auto& column : Columns)
            if (auto s = column.Create(*w); !s) return s;
        if (auto s = w->SetModel(Model); !s) return s;

        // The whole-table styler, owned by the table when the description made it.
        std::shared_ptr<gui::CellStyler> owned;
        // The first match wins: the StyleCell function, then the CellStyler pointer, then the
        // model itself when it is also a CellStyler. With none of these it stays null. Only the
        // wrapper around StyleCell is owned here; the other two must be kept alive elsewhere.
        gui::CellStyler* whole = nullptr;
        if (StyleCell) {
            owned = std::make_shared<styleCellFunc>(StyleCell);
            whole = owned.get();
        } else if (CellStyler) {
            whole = CellStyler;
        } else {
            whole = Model.As<gui::CellStyler>();
        }
        bool columnStyles = false;
        // Columns without a function still add an empty entry, or the functions of later columns
        // would shift to the wrong index.
        std::vector<StyleCellFunc> funcs;
        for (const auto& column : Columns) {
            funcs.push_back(column.StyleCell);
            columnStyles = columnStyles || static_cast<bool>(column.StyleCell);
        }
        if (columnStyles) {
            // The table is given a raw pointer, so Keep holds the styler for it. The styler in
            // turn holds owned, because whole may point into it.
            auto styler = std::make_shared<tvStyler>(whole, owned, std::move(funcs));
            w->SetCellStyler(styler.get());
            b.Keep(*w, styler);
        } else if (whole) {
            // No column styles its own cells, so the whole-table styler is installed directly,
            // without a tvStyler around it.
            w->SetCellStyler(whole);
            if (owned) b.Keep(*w, owned);
        }

        // A default-made colour counts as not given, and the table's own setting is left alone.
        if (AlternatingRowBGColor != gui::Color{})
            w->SetAlternatingRowBGColor(AlternatingRowBGColor);
        w->SetCheckBoxes(CheckBoxes);
        w->SetItemStateChangedEventDelay(ItemStateChangedEventDelay);
        if (auto s = w->SetLastColumnStretched(LastColumnStretched); !s) return s;
        if (auto s = w->SetMultiSelection(MultiSelection); !s) return s;
        if (auto s = w->SetSelectionHiddenWithoutFocus(SelectionHiddenWithoutFocus); !s) return s;
        if (auto s = w->SetHeaderHidden(HeaderHidden); !s) return s;
        // Attached after the model and the selection settings, so events raised by those steps
        // don't reach the description's handlers.
        AttachIfGiven(w->CurrentIndexChanged(), OnCurrentIndexChanged);
        AttachIfGiven(w->SelectedIndexesChanged(), OnSelectedIndexesChanged);
        AttachIfGiven(w->ItemActivated(), OnItemActivated);
        if (OnStarted) b.QueueStarted(OnStarted);
        return {};
    });
}

data::Status TreeView::Create(Builder& b) const {
    auto made = gui::TreeView::New(*b.Parent());
    if (!made) return std::unexpected(made.error());
    gui::TreeView* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w, &b]() -> data::Status {
        // Zero or less keeps the height the tree view chose for itself.
        if (ItemHeight > 0) w->SetItemHeight(ItemHeight);
        if (auto s = w->SetModel(Model); !s) return s;
        AttachIfGiven(w->CurrentItemChanged(), OnCurrentItemChanged);
        AttachIfGiven(w->ExpandedChanged(), OnExpandedChanged);
        AttachIfGiven(w->ItemActivated(), OnItemActivated);
        if (OnStarted) b.QueueStarted(OnStarted);
        return {};
    });
}

data::Status WebView::Create(Builder& b) const {
    // The factory goes in at construction and can't be applied later in the callback as the
    // handlers are.
    auto made = gui::WebView::New(*b.Parent(), BrowserFactory);
    if (!made) return std::unexpected(made.error());
    gui::WebView* w = *made;
    b.Assign(AssignTo, w);
    // Only handlers are attached here. NativeContextMenuEnabled, ShortcutsEnabled and URL are left
    // to InitWidget, which gets the whole description and can find them through Fields().
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        AttachIfGiven(w->BrowserVisibleChanged(), OnBrowserVisibleChanged);
        AttachIfGiven(w->CanGoBackChanged(), OnCanGoBackChanged);
        AttachIfGiven(w->CanGoForwardChanged(), OnCanGoForwardChanged);
        AttachIfGiven(w->DocumentCompleted(), OnDocumentCompleted);
        AttachIfGiven(w->DocumentTitleChanged(), OnDocumentTitleChanged);
        AttachIfGiven(w->Downloaded(), OnDownloaded);
        AttachIfGiven(w->Downloading(), OnDownloading);
        AttachIfGiven(w->NativeContextMenuEnabledChanged(), OnNativeContextMenuEnabledChanged);
        AttachIfGiven(w->Navigated(), OnNavigated);
        AttachIfGiven(w->NavigatedError(), OnNavigatedError);
        AttachIfGiven(w->Navigating(), OnNavigating);
        AttachIfGiven(w->NewWindow(), OnNewWindow);
        AttachIfGiven(w->ProgressChanged(), OnProgressChanged);
        AttachIfGiven(w->URLChanged(), OnURLChanged);
        AttachIfGiven(w->ShortcutsEnabledChanged(), OnShortcutsEnabledChanged);
        AttachIfGiven(w->StatusBarVisibleChanged(), OnStatusBarVisibleChanged);
        AttachIfGiven(w->StatusTextChanged(), OnStatusTextChanged);
        AttachIfGiven(w->TheaterModeChanged(), OnTheaterModeChanged);
        AttachIfGiven(w->ToolBarEnabledChanged(), OnToolBarEnabledChanged);
        AttachIfGiven(w->ToolBarVisibleChanged(), OnToolBarVisibleChanged);
        AttachIfGiven(w->Quitting(), OnQuitting);
        AttachIfGiven(w->WindowClosing(), OnWindowClosing);
        return {};
    });
}

}  // namespace gui::decl
