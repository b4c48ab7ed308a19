/*
 * Holds plain value types that say what a control should look like, and the two stylers that carry
 * styling functions into a live table. Filling in a description creates nothing; the control comes
 * into being when Create is called with a builder, which supplies the parent and takes the
 * description for the common settings. Fields() pairs names with members so that generic code can
 * walk a description. Handlers and pointers left empty count as not given. Raw pointers in a
 * description are borrowed, so what they point to has to outlive their use by the control.
 */
#pragma once
// Descriptions of the table view with its columns, the tree view and the web view. A table's
// cell styler joins a whole-table styler with the styling functions of single columns; table and
// tree views may queue a handler that the form runs once it has been built.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/tableviewcolumn.h"
#include "gui/itemviews/treeview.h"
#include "gui/webview/webview.h"

namespace gui::decl {

using StyleCellFunc = std::function<void(gui::CellStyle&)>;

// Not a widget: it has no Fields(), and its Create takes the table instead of a builder. StyleCell
// is not passed to the column made here; TableView::Create collects it from the description and
// puts it in a tvStyler.
struct TableViewColumn {
    std::string Name;
    std::string DataMember;
    std::string Format;
    std::string Title;
    Alignment1D Alignment = AlignDefault;
    int Precision = 0;
    // Passed on as it is, zero included, unlike a tree view's ItemHeight.
    int Width = 0;
    // Stored the other way round from the column's visible flag, so that a column left at its
    // defaults is shown.
    bool Hidden = false;
    bool Frozen = false;
    StyleCellFunc StyleCell;
    // This and FormatFunc are handed to the column even when empty.
    gui::RowLess LessFunc;
    std::function<std::string(const data::Value&)> FormatFunc;

    // Makes the column and appends it to the table's columns.
    data::Status Create(gui::TableView& table) const;
};

// Cell styling can come from four places: StyleCell, CellStyler, the model, and the StyleCell of
// single columns. The first three compete for the role of whole-table styler, in that order; the
// column functions add to whichever one is chosen.
struct TableView {
    WindowFields Window;
    WidgetFields Place;
    Handler OnStarted;
    gui::Color AlternatingRowBGColor;
    gui::TableView** AssignTo = nullptr;
    // Borrowed, so it must live as long as the table uses it. Ignored when StyleCell is set.
    gui::CellStyler* CellStyler = nullptr;
    bool CheckBoxes = false;
    std::vector<TableViewColumn> Columns;
    // Create doesn't set this or ColumnsSizable itself; as properties they are reached through
    // Fields().
    Property ColumnsOrderable;
    Property ColumnsSizable;
    int CustomHeaderHeight = 0;
    int CustomRowHeight = 0;
    int ItemStateChangedEventDelay = 0;
    bool HeaderHidden = false;
    bool LastColumnStretched = false;
    // May double as the cell styler when it holds a gui::CellStyler and neither StyleCell nor
    // CellStyler is given.
    gui::TableSource Model;
    bool MultiSelection = false;
    bool NotSortableByHeaderClick = false;
    Handler OnCurrentIndexChanged;
    Handler OnItemActivated;
    Handler OnSelectedIndexesChanged;
    bool SelectionHiddenWithoutFocus = false;
    StyleCellFunc StyleCell;

    // A member missing from this tuple can't be seen by code that walks the fields. Window and
    // Place are embedded rather than named, as they are groups of shared fields.
    static constexpr auto Fields() {
        using T = TableView;
        return std::tuple{
            data::Embed(&T::Window),
            data::Embed(&T::Place),
            data::Field("OnStarted", &T::OnStarted),
            data::Field("AlternatingRowBGColor", &T::AlternatingRowBGColor),
            data::Field("AssignTo", &T::AssignTo),
            data::Field("CellStyler", &T::CellStyler),
            data::Field("CheckBoxes", &T::CheckBoxes),
            data::Field("Columns", &T::Columns),
            data::Field("ColumnsOrderable", &T::ColumnsOrderable),
            data::Field("ColumnsSizable", &T::ColumnsSizable),
            data::Field("CustomHeaderHeight", &T::CustomHeaderHeight),
            data::Field("CustomRowHeight", &T::CustomRowHeight),
            data::Field("ItemStateChangedEventDelay", &T::ItemStateChangedEventDelay),
            data::Field("HeaderHidden", &T::HeaderHidden),
            data::Field("LastColumnStretched", &T::LastColumnStretched),
            data::Field("Model", &T::Model),
            data::Field("MultiSelection", &T::MultiSelection),
            data::Field("NotSortableByHeaderClick", &T::NotSortableByHeaderClick),
            data::Field("OnCurrentIndexChanged", &T::OnCurrentIndexChanged),
            data::Field("OnItemActivated", &T::OnItemActivated),
            data::Field("OnSelectedIndexesChanged", &T::OnSelectedIndexesChanged),
            data::Field("SelectionHiddenWithoutFocus", &T::SelectionHiddenWithoutFocus),
            data::Field("StyleCell", &T::StyleCell)};
    }
    data::Status Create(Builder& b) const;
};

// The styler of a table whose columns style their own cells: the whole-table styler first, then
// the function of the cell's column. Columns added after the description have no function.
class tvStyler : public gui::CellStyler {
  public:
    // dflt may be null, and then only the column functions style cells. When the description made
    // the whole-table styler, dflt and owned refer to the same object; when it comes from the
    // caller or the model, owned is empty and dflt is merely borrowed.
    tvStyler(gui::CellStyler* dflt, std::shared_ptr<gui::CellStyler> owned,
             std::vector<StyleCellFunc> colStyleCellFuncs)
        : dflt_(dflt), owned_(std::move(owned)), colStyleCellFuncs_(std::move(colStyleCellFuncs)) {}
    void StyleCell(gui::CellStyle& style) override;

  private:
    gui::CellStyler* dflt_;
    // Not used for styling; it is here to keep the object behind dflt_ alive.
    std::shared_ptr<gui::CellStyler> owned_;
    // Indexed by the column's position in the description. Entries may be empty and are tested
    // before the call.
    std::vector<StyleCellFunc> colStyleCellFuncs_;
};

// A styling function as a cell styler.
class styleCellFunc : public gui::CellStyler {
  public:
    // The function must not be empty, since StyleCell calls it without a test and an empty
    // std::function throws. TableView::Create makes this object only when its StyleCell is set.
    explicit styleCellFunc(StyleCellFunc f) : f_(std::move(f)) {}
    void StyleCell(gui::CellStyle& style) override { f_(style); }

  private:
    StyleCellFunc f_;
};

// Simpler than the table: the model is a shared pointer, so the description shares ownership of
// it, and there is no styler to look after.
struct TreeView {
    WindowFields Window;
    WidgetFields Place;
    Handler OnStarted;
    gui::TreeView** AssignTo = nullptr;
    // Applied only when above zero.
    int ItemHeight = 0;
    std::shared_ptr<gui::TreeModel> Model;
    Handler OnCurrentItemChanged;
    // Takes the event's own handler type, unlike the plain Handler of the other two events.
    gui::TreeItemEvent::Handler OnExpandedChanged;
    Handler OnItemActivated;

    static constexpr auto Fields() {
        using T = TreeView;
        return std::tuple{data::Embed(&T::Window),
                          data::Embed(&T::Place),
                          data::Field("OnStarted", &T::OnStarted),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("ItemHeight", &T::ItemHeight),
                          data::Field("Model", &T::Model),
                          data::Field("OnCurrentItemChanged", &T::OnCurrentItemChanged),
                          data::Field("OnExpandedChanged", &T::OnExpandedChanged),
                          data::Field("OnItemActivated", &T::OnItemActivated)};
    }
    data::Status Create(Builder& b) const;
};

// Has no OnStarted, so unlike the table and the tree it queues nothing for the end of the build.
// Its members fall into two groups: handlers, which Create attaches one by one, and the three
// properties, which go through Fields().
struct WebView {
    WindowFields Window;
    WidgetFields Place;
    gui::WebView** AssignTo = nullptr;
    Property NativeContextMenuEnabled;
    Handler OnBrowserVisibleChanged;
    Handler OnCanGoBackChanged;
    Handler OnCanGoForwardChanged;
    gui::StringEvent::Handler OnDocumentCompleted;
    Handler OnDocumentTitleChanged;
    Handler OnDownloaded;
    Handler OnDownloading;
    Handler OnNativeContextMenuEnabledChanged;
    gui::StringEvent::Handler OnNavigated;
    gui::WebViewNavigatedErrorEvent::Handler OnNavigatedError;
    gui::WebViewNavigatingEvent::Handler OnNavigating;
    gui::WebViewNewWindowEvent::Handler OnNewWindow;
    Handler OnProgressChanged;
    Handler OnQuitting;
    Handler OnShortcutsEnabledChanged;
    Handler OnStatusBarVisibleChanged;
    Handler OnStatusTextChanged;
    Handler OnTheaterModeChanged;
    Handler OnToolBarEnabledChanged;
    Handler OnToolBarVisibleChanged;
    Handler OnURLChanged;
    gui::WebViewWindowClosingEvent::Handler OnWindowClosing;
    Property ShortcutsEnabled;
    Property URL;
    // Makes the browser control; null for the system's. Tests hand in a stand-in.
    gui::WebBrowserFactory BrowserFactory;

    // The handlers and BrowserFactory are not listed, because Create reads them straight from the
    // struct. A new property has to be added here, since Create sets none by hand.
    static constexpr auto Fields() {
        using T = WebView;
        return std::tuple{data::Embed(&T::Window),
                          data::Embed(&T::Place),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("NativeContextMenuEnabled", &T::NativeContextMenuEnabled),
                          data::Field("ShortcutsEnabled", &T::ShortcutsEnabled),
                          data::Field("URL", &T::URL)};
    }
    data::Status Create(Builder& b) const;
};

}  // namespace gui::decl
