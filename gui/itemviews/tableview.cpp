/*
 * Shows one table model through two owner-data list views side by side, a frozen part on the left
 * and a normal part that scrolls. The list views hold row counts and row states but no cell
 * values: they ask for text, images and check marks through onPartNotify while they paint. Model
 * events change the row count and the current row. Focus, selection, hover and vertical scrolling
 * in one part are copied to the other, and since each copy raises notifications of its own, guard
 * flags stop the echo. Create must make both parts before a model is set, and Dispose detaches the
 * model before the windows go.
 */
#include "gui/itemviews/tableview.h"

#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "data/ScopeExit.h"
#include "data/Utf.h"
#include "gui/core/application.h"
#include "gui/core/dialog.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/keyboard.h"
#include "gui/core/property.h"
#include "gui/graphics/font.h"
#include "gui/itemviews/core/celltext.h"
#include "win/handles.h"

namespace gui {

namespace {

// Timer ids on the table's own window; WndProc tells the two delayed events apart by them.
constexpr UINT_PTR kCurrentIndexTimer = 1;
constexpr UINT_PTR kSelectedIndexesTimer = 2;
// Windows knows a subclass by its procedure and id together, so a removal has to name the same
// pair as the SetWindowSubclass call in Create.
constexpr UINT_PTR kPartSubclass = 1;
constexpr UINT_PTR kHeaderSubclass = 2;

// Holds a re-entry guard for the length of a step.
auto Guard(bool& flag) {
    // The flag is no counter: a nested guard on the same flag would clear it too early. Callers
    // therefore test the flag first and leave when it is already set.
    flag = true;
    return data::ScopeExit([&flag] { flag = false; });
}

// Only the state bits named in mask change, so the selection can be set without touching the
// focus. Row -1 stands for every row, as the list view defines it. The change raises
// LVN_ITEMCHANGED before this call returns.
bool SetItemState(HWND part, int row, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    return ::SendMessageW(part, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&item)) != 0;
}

// Walks from one selected row to the next, so the result is in ascending order and can be compared
// directly with an earlier one.
std::vector<int> SelectedRows(HWND part) {
    std::vector<int> rows;
    const int count = static_cast<int>(::SendMessageW(part, LVM_GETSELECTEDCOUNT, 0, 0));
    if (count <= 0) return rows;  // no walk over the rows
    rows.reserve(count);
    int row = -1;
    while ((row = static_cast<int>(::SendMessageW(part, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >=
           0) {
        rows.push_back(row);
        // Stops once the known number is found. Otherwise the search after the last selected row
        // would run to the end of the table: with only row 5 of a million selected, almost a
        // million rows for nothing.
        if (static_cast<int>(rows.size()) >= count) break;
    }
    return rows;
}

// Takes focus and selection from every row of a part, one row at a time: a request for all rows
// (-1) costs a notification per row in some list views, which a large table cannot afford.
bool ClearRows(HWND part) {
    const UINT mask = LVIS_FOCUSED | LVIS_SELECTED;
    // The rows are collected before the first one is cleared, so changing states does not disturb
    // the search for the next selected row.
    for (int row : SelectedRows(part))
        if (!SetItemState(part, row, 0, mask)) return false;
    // The focused row need not be selected, for instance after a Ctrl move, so it is looked up on
    // its own. Having no focused row counts as success.
    const int focused = static_cast<int>(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    return focused < 0 || SetItemState(part, focused, 0, mask);
}

// The row a plain navigation key moves the focus to in a part, as the list view moves it, or -1
// for every other key. The table moves the focus itself for these keys: some list views deselect
// an owner-data list by visiting every row, so each arrow or page key would cost the whole table.
int NavigationTarget(HWND part, WPARAM key) {
    // An empty table has no row to move to; leaving here also keeps the clamp at the end valid,
    // whose upper bound would be -1.
    const int count = static_cast<int>(::SendMessageW(part, LVM_GETITEMCOUNT, 0, 0));
    if (count <= 0) return -1;
    const int focused = static_cast<int>(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    const int top = static_cast<int>(::SendMessageW(part, LVM_GETTOPINDEX, 0, 0));
    const int perPage =
        std::max(1, static_cast<int>(::SendMessageW(part, LVM_GETCOUNTPERPAGE, 0, 0)));
    int row = -1;
    switch (key) {
        case VK_UP:
            // Without a focused row both arrow keys start at row 0. At the first row this gives
            // -1, which the clamp turns back into 0.
            row = focused < 0 ? 0 : focused - 1;
            break;
        case VK_DOWN:
            row = focused < 0 ? 0 : focused + 1;
            break;
        case VK_HOME:
            row = 0;
            break;
        case VK_END:
            row = count - 1;
            break;
        // A page key first goes to the edge of the visible rows, then a page beyond it.
        case VK_PRIOR:
            // With top row 20 and 10 rows a page, a focus on 25 goes to 20, and from 20 on to 11.
            // Moving by one row less than a page keeps the old top row in view at the bottom.
            row = focused == top ? focused - perPage + 1 : top;
            break;
        case VK_NEXT: {
            // The last fully visible row: top 20 and 10 rows a page give 29. A focus on 24 goes to
            // 29, and from 29 on to 38, so one row overlaps here as well.
            const int bottom = top + perPage - 1;
            row = focused == bottom ? focused + perPage - 1 : bottom;
            break;
        }
        default:
            return -1;
    }
    // Keeps a handled key inside the table, so that -1 remains free to mean a key the list view
    // should handle itself.
    return std::clamp(row, 0, count - 1);
}

HWND HeaderOf(HWND part) {
    return reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
}

// Both parts of a table and their headers are painted again.
void InvalidatePartsAndHeaders(std::initializer_list<HWND> parts) {
    for (HWND part : parts) {
        // Paint and move messages can come before the parts exist. The test matters because
        // InvalidateRect with a null window does not fail: it repaints every window on the screen.
        if (!part) continue;
        ::InvalidateRect(part, nullptr, TRUE);
        ::InvalidateRect(HeaderOf(part), nullptr, TRUE);
    }
}

Color SysColor(int index) {
    return Color{static_cast<std::uint32_t>(::GetSysColor(index))};
}

}  // namespace

TableView::TableView() : columns_(this) {}

TableView::~TableView() {
    // Detached first, so that an event raised while the table is being taken down no longer
    // reaches it.
    detachModel();
    // Columns point back to their table. The pointer is cleared so that none is left aimed at a
    // destroyed table.
    for (const auto& column : columns_.items_)
        column->tv_ = nullptr;
    // The subclass procedures carry this table's address. They come off before the windows are
    // destroyed, since destruction sends more messages, which would run partProc on a
    // half-destroyed object.
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_}) {
        if (!part) continue;
        ::RemoveWindowSubclass(HeaderOf(part), HeaderProc, kHeaderSubclass);
        ::RemoveWindowSubclass(part, PartProc, kPartSubclass);
    }
    DestroyQuietly();
}

data::Result<TableView*> TableView::NewWithCfg(ContainerBase& parent, const TableViewCfg& cfg) {
    return gui::New<TableView>(parent, cfg);
}

data::Status TableView::Create(ContainerBase& parent, const TableViewCfg& cfg) {
    // A local static runs its initializer once, so the window class is registered with the first
    // table and not again with the next.
    static const bool registered = [] {
        MustRegisterWindowClass(L"Gui_TableView_Class");
        return true;
    }();
    (void)registered;
    // Both heights are stored before any window exists: the header height decides below whether
    // headers are subclassed, and the row height is what WM_MEASUREITEM answers with.
    customHeaderHeight_ = cfg.CustomHeaderHeight;
    customRowHeight_ = cfg.CustomRowHeight;
    if (auto s =
            InitWidget(parent, L"Gui_TableView_Class", WS_VISIBLE | WS_BORDER, WS_EX_CONTROLPARENT);
        !s)
        return s;
    // Undoes a half-finished creation. Dispose tests each part's handle, so this also works when
    // only the frozen part, or neither, was made.
    auto fail = [this](data::Error error) -> data::Status {
        Dispose();
        return data::Fail(std::move(error));
    };
    // Owner drawing is requested only to make the list view ask for a row height through
    // WM_MEASUREITEM. The handler gives the height and takes the style away again; the rows
    // themselves are coloured through custom draw.
    const DWORD rowHeightStyle = cfg.CustomRowHeight >= 1 ? LVS_OWNERDRAWFIXED : 0;
    // The parts clip their headers: rows drawn again (a reset, a sort) leave the header alone,
    // whose themed items cost Wine dozens of server calls a paint.
    const DWORD style = rowHeightStyle | cfg.Style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                        WS_CLIPCHILDREN | WS_TABSTOP | LVS_OWNERDATA | LVS_REPORT;
    // The frozen part is made first, so a normal part that exists means both do. updateLVSizes and
    // CheckBoxes rely on this when they test only the normal one.
    for (HWND* part : {&hwndFrozenLV_, &hwndNormalLV_}) {
        *part = ::CreateWindowExW(0, WC_LISTVIEWW, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
        if (!*part)
            return fail(data::Error(part == &hwndFrozenLV_ ? "creating frozen lv failed"
                                                           : "creating normal lv failed"));
        // Only a header of its own height needs its messages: under Wine each message through a
        // subclass costs the window's property looked up on the server, several times a paint.
        if (!::SetWindowSubclass(*part, PartProc, kPartSubclass,
                                 reinterpret_cast<DWORD_PTR>(this)) ||
            (customHeaderHeight_ != 0 &&
             !::SetWindowSubclass(HeaderOf(*part), HeaderProc, kHeaderSubclass,
                                  reinterpret_cast<DWORD_PTR>(this))))
            return fail(data::Error("SetWindowSubclass"));
    }
    persistent_ = true;
    // The styles are read from one part and the same set is given to both, so that the two start
    // out alike.
    const auto exStyle =
        static_cast<DWORD>(::SendMessageW(hwndFrozenLV_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    const DWORD wanted = exStyle | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT |
                         LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES;
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_}) {
        ::SendMessageW(part, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, wanted);
        if (const HRESULT hr = ::SetWindowTheme(part, L"Explorer", nullptr); FAILED(hr))
            return fail(data::Error("SetWindowTheme: Error " + std::to_string(hr)));
        ::SendMessageW(part, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    }
    applyFont(parent.Font());
    style_.setDPI(DPI());
    ApplySysColors();
    currentIndex_ = -1;
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);

    MustRegisterProperty("ColumnsOrderable",
                         std::make_unique<BoolProperty>([this] { return ColumnsOrderable(); },
                                                        [this](bool b) -> data::Status {
                                                            SetColumnsOrderable(b);
                                                            return {};
                                                        },
                                                        ColumnsOrderableChanged()));
    MustRegisterProperty("ColumnsSizable", std::make_unique<BoolProperty>(
                                               [this] { return ColumnsSizable(); },
                                               [this](bool b) { return SetColumnsSizable(b); },
                                               ColumnsSizableChanged()));
    MustRegisterProperty("CurrentIndex", std::make_unique<ValueProperty>(
                                             [this]() -> PropertyValue { return currentIndex_; },
                                             [this](const PropertyValue& v) -> data::Status {
                                                 // A value of another type than int, an empty one
                                                 // included, clears the current row instead of
                                                 // failing: any_cast is reached only when the type
                                                 // matches.
                                                 return SetCurrentIndex(v.type() == typeid(int)
                                                                            ? std::any_cast<int>(v)
                                                                            : -1);
                                             },
                                             CurrentIndexChanged()));
    MustRegisterProperty("CurrentItem", std::make_unique<ValueProperty>(
                                            [this]() -> PropertyValue {
                                                auto* items =
                                                    dynamic_cast<currentItemer*>(model_.get());
                                                // Empty without a current row, or when the model
                                                // cannot hand out its items. The value is fetched
                                                // anew at each read and not kept, so it follows the
                                                // model.
                                                if (!items || currentIndex_ < 0) return {};
                                                return items->itemAt(currentIndex_);
                                            },
                                            nullptr, CurrentIndexChanged()));
    // Shares its event with CurrentIndex, so bindings are also told when the current row moves
    // from one row to another and this value stays true.
    MustRegisterProperty("HasCurrentItem",
                         std::make_unique<BoolProperty>([this] { return currentIndex_ != -1; },
                                                        nullptr, CurrentIndexChanged()));
    MustRegisterProperty("ItemCount", std::make_unique<ValueProperty>(
                                          [this]() -> PropertyValue { return ItemCount(); },
                                          nullptr, ItemCountChanged()));
    MustRegisterProperty("SelectedCount", std::make_unique<ValueProperty>(
                                              [this]() -> PropertyValue {
                                                  // The size of the recorded selection, not a question
                                                  // to the list view: it agrees with what
                                                  // SelectedIndexesChanged last reported or is about
                                                  // to report after its delay.
                                                  return static_cast<int>(selectedIndexes_.size());
                                              },
                                              nullptr, SelectedIndexesChanged()));
    return {};
}

void TableView::Dispose() {
    // The model may publish after this: it must find nothing of the table.
    detachModel();
    // The pointers cleared below were cast from this model or refer to it; they must go together
    // with it, since they own nothing.
    model_.reset();
    providedModel_ = nullptr;
    itemChecker_ = nullptr;
    imageProvider_ = nullptr;
    for (const auto& column : columns_.items_)
        column->tv_ = nullptr;
    // Runs while the parts still exist, because the image list has to be taken off them before it
    // is given up.
    disposeImageListAndCaches();
    if (hwnd_) {
        ::KillTimer(hwnd_, kCurrentIndexTimer);
        ::KillTimer(hwnd_, kSelectedIndexesTimer);
    }
    // The subclasses are removed before DestroyWindow, so the messages of destruction go straight
    // to the list view. Clearing the handles lets the destructor and a second call skip this step.
    for (HWND* part : {&hwndFrozenLV_, &hwndNormalLV_}) {
        if (!*part) continue;
        ::RemoveWindowSubclass(HeaderOf(*part), HeaderProc, kHeaderSubclass);
        ::RemoveWindowSubclass(*part, PartProc, kPartSubclass);
        ::DestroyWindow(*part);
        *part = nullptr;
    }
    formActivating_.Reset();
    WidgetBase::Dispose();
}

// ---- Columns and parts ----

std::vector<ColumnPlacement> TableView::placements() const {
    // A plain copy of what the column arithmetic needs. Hidden columns are included, so a position
    // in the result is also the column's index in columns_.items_.
    std::vector<ColumnPlacement> out;
    out.reserve(columns_.items_.size());
    for (const auto& c : columns_.items_)
        out.push_back({c->visible_, c->frozen_, c->width_});
    return out;
}

int TableView::visibleColumnCount() const {
    return VisibleColumnCount(placements());
}

int TableView::visibleFrozenColumnCount() const {
    return VisibleFrozenColumnCount(placements());
}

void TableView::updateHasFrozenColumn() {
    hasFrozenColumn_ = visibleFrozenColumnCount() > 0;
}

int TableView::frozenWidthPixels() const {
    int width = 0;
    for (const auto& c : columns_.items_)
        if (c->frozen_) width += c->visible_ ? c->Width() : c->width_;
    // The widths are added in 1/96 inch and converted once, so rounding does not pile up column by
    // column: 60 and 80 make 140, which is 210 pixels at 144 DPI.
    return IntFrom96DPI(width);
}

// The frozen part takes the width of its columns and the normal part gets the rest. With a client
// area of 400 by 300 and frozen columns 120 wide, the normal part stands at x 120 and is 280 wide.
void TableView::updateLVSizes() {
    // WM_SIZE already arrives while the table's own window is being created, before there are
    // parts to place.
    if (!hwnd_ || !hwndNormalLV_) return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int w = frozenWidthPixels();
    // A part already in place is not moved: a move of the same bounds still lays the list view
    // and its header out again.
    const auto place = [this](HWND part, int x, int width, int height) {
        // GetWindowRect answers in screen coordinates; mapped to the table's client area they can
        // be compared with the wanted place.
        RECT now{};
        ::GetWindowRect(part, &now);
        ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&now), 2);
        if (now.left != x || now.top != 0 || now.right - now.left != width ||
            now.bottom - now.top != height)
            ::MoveWindow(part, x, 0, width, height, TRUE);
    };
    place(hwndNormalLV_, w, client.right - w, client.bottom);
    // Read only after the normal part was placed, since its new width decides whether it shows a
    // horizontal scroll bar. The frozen part gives up that height so that both show the same rows:
    // 300 less a 17 pixel bar leaves 283.
    int frozenHeight = client.bottom;
    if (::GetWindowLongW(hwndNormalLV_, GWL_STYLE) & WS_HSCROLL)
        frozenHeight -= ::GetSystemMetrics(SM_CYHSCROLL);
    place(hwndFrozenLV_, 0, w, frozenHeight);
}

std::vector<TableViewColumn*> TableView::VisibleColumnsInDisplayOrder() const {
    const auto columns = placements();
    const int frozen = VisibleFrozenColumnCount(columns);
    const int normal = VisibleColumnCount(columns) - frozen;
    // The list view fills in exactly as many entries as it is asked for, so each array is sized to
    // the visible columns of its part. A part with none is not asked, as its answer would look
    // like a failure.
    std::vector<int> frozenOrder(frozen), normalOrder(normal);
    if ((frozen > 0 && !::SendMessageW(hwndFrozenLV_, LVM_GETCOLUMNORDERARRAY, frozen,
                                       reinterpret_cast<LPARAM>(frozenOrder.data()))) ||
        (normal > 0 && !::SendMessageW(hwndNormalLV_, LVM_GETCOLUMNORDERARRAY, normal,
                                       reinterpret_cast<LPARAM>(normalOrder.data())))) {
        return {};
    }
    std::vector<TableViewColumn*> out;
    for (int index : DisplayOrder(columns, frozenOrder, normalOrder))
        out.push_back(columns_.items_[index].get());
    return out;
}

// The normal part answers for the whole table; both parts show the same rows.
int TableView::RowsPerPage() const {
    return static_cast<int>(::SendMessageW(hwndNormalLV_, LVM_GETCOUNTPERPAGE, 0, 0));
}

bool TableView::ItemVisible(int row) const {
    return ::SendMessageW(hwndNormalLV_, LVM_ISITEMVISIBLE, row, 0) != 0;
}

void TableView::EnsureItemVisible(int row) {
    ::SendMessageW(hwndNormalLV_, LVM_ENSUREVISIBLE, row, FALSE);
}

// ---- Options ----

bool TableView::ColumnsOrderable() const {
    return (::SendMessageW(hwndNormalLV_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
            LVS_EX_HEADERDRAGDROP) != 0;
}

void TableView::SetColumnsOrderable(bool orderable) {
    auto exStyle =
        static_cast<DWORD>(::SendMessageW(checkBoxPart(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    exStyle = orderable ? exStyle | LVS_EX_HEADERDRAGDROP : exStyle & ~LVS_EX_HEADERDRAGDROP;
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        ::SendMessageW(part, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle);
    columnsOrderableChanged_.Publish();
}

bool TableView::ColumnsSizable() const {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(hwndNormalLV_, LVM_GETHEADER, 0, 0));
    return (::GetWindowLongW(header, GWL_STYLE) & HDS_NOSIZING) == 0;
}

// The style sits on the header windows, not on the list views. ColumnsSizableChanged is raised
// only when both headers have taken it.
data::Status TableView::SetColumnsSizable(bool sizable) {
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_}) {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
        if (auto s = setAndClearWindowLongBits(header, GWL_STYLE, sizable ? 0 : HDS_NOSIZING,
                                               sizable ? HDS_NOSIZING : 0);
            !s)
            return s;
    }
    columnsSizableChanged_.Publish();
    return {};
}

// One part that still takes header clicks is enough for the answer to be yes.
bool TableView::SortableByHeaderClick() const {
    return !(::GetWindowLongW(hwndFrozenLV_, GWL_STYLE) & LVS_NOSORTHEADER) ||
           !(::GetWindowLongW(hwndNormalLV_, GWL_STYLE) & LVS_NOSORTHEADER);
}

bool TableView::HeaderHidden() const {
    return (::GetWindowLongW(hwndNormalLV_, GWL_STYLE) & LVS_NOCOLUMNHEADER) != 0;
}

data::Status TableView::SetHeaderHidden(bool hidden) {
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (auto s = setAndClearWindowLongBits(part, GWL_STYLE, hidden ? LVS_NOCOLUMNHEADER : 0,
                                               hidden ? 0 : LVS_NOCOLUMNHEADER);
            !s)
            return s;
    return {};
}

bool TableView::CheckBoxes() const {
    if (!hwndNormalLV_) return false;
    return (::SendMessageW(checkBoxPart(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
            LVS_EX_CHECKBOXES) != 0;
}

void TableView::SetCheckBoxes(bool checkBoxes) {
    if (!hwndNormalLV_) return;
    // Only one part may show the boxes, or a row would have two. The other gets the same extended
    // styles with the check box bit taken out.
    HWND holder = checkBoxPart();
    HWND other = holder == hwndFrozenLV_ ? hwndNormalLV_ : hwndFrozenLV_;
    const auto exStyle =
        static_cast<DWORD>(::SendMessageW(holder, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    const DWORD wanted = checkBoxes ? exStyle | LVS_EX_CHECKBOXES : exStyle & ~LVS_EX_CHECKBOXES;
    if (wanted != exStyle) ::SendMessageW(holder, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, wanted);
    ::SendMessageW(other, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, wanted & ~LVS_EX_CHECKBOXES);
    // With this mask the list view does not store the state image but asks for it, and
    // onGetDispInfo answers from the model's ItemChecker. Without it the boxes would not follow
    // the model.
    auto mask = static_cast<UINT>(::SendMessageW(holder, LVM_GETCALLBACKMASK, 0, 0));
    mask = checkBoxes ? mask | LVIS_STATEIMAGEMASK : mask & ~LVIS_STATEIMAGEMASK;
    ::SendMessageW(holder, LVM_SETCALLBACKMASK, mask, 0);
}

data::Status TableView::SetLastColumnStretched(bool stretched) {
    if (stretched)
        if (auto s = StretchLastColumn(); !s) return s;
    // Recorded only after the first stretch succeeded. From then on each erase of a part stretches
    // the column again, which is how it follows a resize.
    lastColumnStretched_ = stretched;
    return {};
}

data::Status TableView::StretchLastColumn() {
    // The normal part's own last column, also when frozen columns stand before it.
    const int subItem = StretchedSubItem(placements());
    if (subItem < 0) return {};
    // A view not laid out yet has no width to fill; it stretches once it has one.
    RECT client{};
    if (!::GetClientRect(hwndNormalLV_, &client) || client.right <= client.left) return {};
    // Asked before every erase: a column that already ends at the edge is left as it is, since
    // setting even the same width lays the header out and paints it again.
    RECT item{};
    if (::SendMessageW(HeaderOf(hwndNormalLV_), HDM_GETITEMRECT, subItem,
                       reinterpret_cast<LPARAM>(&item)) &&
        item.left < client.right && item.right == client.right &&
        ::GetScrollPos(hwndNormalLV_, SB_HORZ) == 0)
        return {};
    // For the last column of a list view this special width means the rest of the client area, so
    // no width has to be worked out here.
    if (!::SendMessageW(hwndNormalLV_, LVM_SETCOLUMNWIDTH, subItem, LVSCW_AUTOSIZE_USEHEADER))
        return data::Fail("LVM_SETCOLUMNWIDTH failed");
    return {};
}

void TableView::SetAlternatingRowBGColor(Color color) {
    alternatingRowBGColor_ = color;
    (void)Invalidate();
}

data::Status TableView::Invalidate() {
    // The parts cover the table: its own erase would only paint over their headers, which
    // rows drawn again leave as they are.
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (part) ::InvalidateRect(part, nullptr, TRUE);
    return {};
}

gui::LayoutFlags TableView::LayoutFlags() const {
    return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;
}

gui::Size TableView::MinSizeHint() const {
    return SizeFrom96DPI({10, 10});
}

gui::Size TableView::SizeHint() const {
    return SizeFrom96DPI({100, 100});
}

// Disabling a parent keeps input from its children but does not mark them as disabled, so the
// parts are told themselves and can draw greyed.
void TableView::applyEnabled(bool enabled) {
    WidgetBase::applyEnabled(enabled);
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (part) ::EnableWindow(part, enabled);
}

// A null font leaves the parts with the one they have. The font handle is made for the table's
// DPI, not the screen's.
void TableView::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    if (!font) return;
    HFONT handle = font->HandleForDPI(DPI());
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (part) ::SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
}

// Images are looked up for one DPI, so the cached ones are dropped; the next paint fetches them
// again through imageIndex.
void TableView::ApplyDPI(int dpi) {
    style_.setDPI(dpi);
    WidgetBase::ApplyDPI(dpi);
    for (const auto& column : columns_.items_)
        (void)column->update();
    disposeImageListAndCaches();
}

void TableView::ApplySysColors() {
    (void)WidgetBase::Invalidate();
    // Each colour first gets a classic value, so it is defined even when no theme is active or the
    // parts do not exist yet.
    themeNormalBGColor_ = SysColor(COLOR_WINDOW);
    themeNormalTextColor_ = SysColor(COLOR_WINDOWTEXT);
    // The classic colours stand where the theme has none (a theme without list-item colours
    // would otherwise paint the selection like any other row).
    themeSelectedBGColor_ = SysColor(COLOR_HIGHLIGHT);
    themeSelectedTextColor_ = SysColor(COLOR_HIGHLIGHTTEXT);
    themeSelectedNotFocusedBGColor_ = SysColor(COLOR_BTNFACE);
    if (HTHEME theme = hwndNormalLV_ ? ::OpenThemeData(hwndNormalLV_, L"Listview") : nullptr) {
        const auto read = [&](int state, int property, Color& field) {
            COLORREF color = 0;
            // A colour the theme does not define leaves the field untouched, with the classic
            // value set above.
            if (SUCCEEDED(::GetThemeColor(theme, LVP_LISTITEM, state, property, &color)))
                field = Color{static_cast<std::uint32_t>(color)};
        };
        read(LISS_NORMAL, TMT_FILLCOLOR, themeNormalBGColor_);
        read(LISS_NORMAL, TMT_TEXTCOLOR, themeNormalTextColor_);
        read(LISS_SELECTED, TMT_FILLCOLOR, themeSelectedBGColor_);
        read(LISS_SELECTED, TMT_TEXTCOLOR, themeSelectedTextColor_);
        read(LISS_SELECTEDNOTFOCUS, TMT_FILLCOLOR, themeSelectedNotFocusedBGColor_);
        ::CloseThemeData(theme);
    }
    for (HWND part : {hwndNormalLV_, hwndFrozenLV_}) {
        if (!part) continue;
        // Common controls learn of a colour change only from their parent.
        ::SendMessageW(part, WM_SYSCOLORCHANGE, 0, 0);
        ::SendMessageW(part, LVM_SETBKCOLOR, 0, themeNormalBGColor_.value);
    }
}

// ---- Model ----

data::Status TableView::SetModel(TableSource mdl) {
    // The source is tried as a table model first, then through the reflecting adapter, then as a
    // list of maps. If all three refuse, the error of the last is returned and the table keeps its
    // old model, since nothing has been changed yet. A null source leaves this pointer empty and
    // clears the table.
    std::shared_ptr<gui::TableModel> model;
    if (auto direct = mdl.AsTableModel()) {
        model = direct;
    } else if (!mdl.IsNull()) {
        auto reflect = newReflectTableModel(mdl);
        if (reflect) {
            model = *reflect;
        } else {
            auto map = newMapTableModel(mdl);
            if (!map) return data::Fail(map.error());
            model = *map;
        }
    }
    SetSuspended(true);
    // Runs on the way out, so the table is painted once, after the new model, its sort order and
    // the row count are all in place.
    const data::ScopeExit resume([this] {
        SetSuspended(false);
        (void)Invalidate();
    });
    if (model_) {
        // The old subscriptions end before model_ is replaced below. The SortChanged handler holds
        // a bare pointer into the old model and must not outlive it.
        detachModel();
        disposeImageListAndCaches();
    }
    // A model that styles its own cells takes over as styler. stylerIsModel_ remembers this, so
    // that the next model without styling removes it, while a styler set separately stays. This
    // has to come before mdl is moved from.
    if (auto* styler = mdl.As<gui::CellStyler>()) {
        styler_ = styler;
        stylerIsModel_ = true;
    } else if (stylerIsModel_) {
        styler_ = nullptr;
        stylerIsModel_ = false;
    }
    providedModel_ = std::move(mdl);
    model_ = std::move(model);
    // The optional abilities are looked up once per model and kept as bare pointers; null means
    // the model does not offer them.
    itemChecker_ = dynamic_cast<gui::ItemChecker*>(model_.get());
    imageProvider_ = dynamic_cast<ImageProvider*>(model_.get());
    if (model_) {
        // Attached before the sort below, so that its SortChanged reaches the table and puts the
        // sort mark on the header.
        attachModel();
        std::vector<std::string> members;
        std::vector<RowLess> less;
        // One entry for each column, hidden ones included, so that the position in both lists is
        // the model's column index. The model gets them before it is told to sort, as the order
        // may depend on them.
        for (const auto& column : columns_.items_) {
            members.push_back(column->DataMemberEffective());
            less.push_back(column->lessFunc_);
        }
        if (auto* setter = dynamic_cast<dataMembersSetter*>(model_.get()))
            setter->setDataMembers(std::move(members));
        if (auto* setter = dynamic_cast<lessFuncsSetter*>(model_.get()))
            setter->setLessFuncs(std::move(less));
        if (auto* sorter = dynamic_cast<Sorter*>(model_.get())) {
            const int visible = visibleColumnCount();
            // The sort column carries over from the previous model if it still fits. With three
            // visible columns, a remembered 3 falls back to column 0 ascending; with none visible
            // it becomes -1.
            if (sortedColumnIndex_ >= visible) {
                sortedColumnIndex_ = visible > 0 ? 0 : -1;
                sortOrder_ = data::SortAscending;
            }
            (void)sorter->Sort(sortedColumnIndex_, sortOrder_);
        }
    }
    (void)SetCurrentIndex(-1);
    (void)setItemCount();
    // Raised for each model set, also when the new one has as many rows as the old, since the rows
    // behind the count are different.
    itemCountChanged_.Publish();
    return {};
}

// The subscriptions are kept in members and detachModel resets them. The model must not be
// replaced in between without that call.
void TableView::attachModel() {
    rowsReset_ = model_->RowsReset().Subscribe([this] { onRowsReset(); });
    rowChanged_ = model_->RowChanged().Subscribe([this](int row) { (void)UpdateItem(row); });
    rowsInserted_ =
        model_->RowsInserted().Subscribe([this](int from, int to) { onRowsInserted(from, to); });
    rowsRemoved_ =
        model_->RowsRemoved().Subscribe([this](int from, int to) { onRowsRemoved(from, to); });
    // Sorting keeps the row count, so a new sort mark and a repaint are enough: the parts fetch
    // the reordered values while painting.
    if (auto* sorter = dynamic_cast<Sorter*>(model_.get())) {
        sortChanged_ = sorter->SortChanged().Subscribe([this, sorter] {
            (void)setSortIcon(sorter->SortedColumn(), sorter->SortOrder());
            (void)Invalidate();
        });
    }
}

void TableView::detachModel() {
    for (Subscription* subscription :
         {&rowsReset_, &rowChanged_, &rowsInserted_, &rowsRemoved_, &sortChanged_})
        subscription->Reset();
}

// An owner-data list view has to be told only how many rows there are. LVSICF_NOSCROLL keeps the
// scroll position, so added or removed rows do not make the view jump.
data::Status TableView::setItemCount() {
    const int count = ItemCount();
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_}) {
        if (!part) return data::Fail("SendMessage(LVM_SETITEMCOUNT)");
        // An unchanged count only needs the rows drawn again: setting it anew still costs the
        // list view a scroll bar update, tens of milliseconds a part under Wine.
        if (::SendMessageW(part, LVM_GETITEMCOUNT, 0, 0) == count) {
            ::InvalidateRect(part, nullptr, TRUE);
            continue;
        }
        if (!::SendMessageW(part, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL))
            return data::Fail("SendMessage(LVM_SETITEMCOUNT)");
    }
    return {};
}

// The new count goes in first: the list view refuses to select or show a row beyond the count it
// knows.
void TableView::onRowsReset() {
    (void)setItemCount();
    (void)SetCurrentIndex(CurrentRowAfterRowsReset());
    itemCountChanged_.Publish();
}

void TableView::onRowsInserted(int from, int to) {
    // Taken before the count changes, so that the new position is worked out from the row that was
    // current when the event came.
    const int current = currentIndex_;
    (void)setItemCount();
    // Rows added below the current one do not move it, and then nothing is selected, scrolled or
    // published. Calling SetCurrentIndex regardless would raise CurrentIndexChanged without a
    // change.
    if (const int moved = CurrentRowAfterRowsInserted(current, from, to); moved != current)
        (void)SetCurrentIndex(moved);
    itemCountChanged_.Publish();
}

void TableView::onRowsRemoved(int from, int to) {
    // As for inserted rows, the current row is read before the list views learn of the smaller
    // count.
    const int current = currentIndex_;
    (void)setItemCount();
    if (const int moved = CurrentRowAfterRowsRemoved(current, from, to); moved != current)
        (void)SetCurrentIndex(moved);
    itemCountChanged_.Publish();
}

// In a sorted model a changed value can move its row, so the model sorts again by its present
// column and order and the whole table is redrawn. Without a Sorter only this row is redrawn, in
// both parts.
data::Status TableView::UpdateItem(int row) {
    if (auto* sorter = dynamic_cast<Sorter*>(model_.get())) {
        auto sorted = sorter->Sort(sorter->SortedColumn(), sorter->SortOrder());
        (void)Invalidate();
        return sorted;
    }
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (!::SendMessageW(part, LVM_UPDATE, row, 0)) return data::Fail("LVM_UPDATE");
    return {};
}

// ---- Images ----

// The first image usually comes while a row is painted: the rows painted before the list had
// images were laid out without their room, so they are painted again.
int TableView::imageIndex(const PropertyValue& image) {
    return images_.IndexOf(image, DPI(), [this](HIMAGELIST list) {
        for (HWND part : {hwndFrozenLV_, hwndNormalLV_}) {
            ::SendMessageW(part, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list));
            ::InvalidateRect(part, nullptr, TRUE);
        }
    });
}

void TableView::reapplyImageList() {
    // The image list is made with the first image; until then there is nothing to hand to the
    // parts.
    if (!images_.Handle()) return;
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (part)
            ::SendMessageW(part, LVM_SETIMAGELIST, LVSIL_SMALL,
                           reinterpret_cast<LPARAM>(images_.Handle()));
}

void TableView::disposeImageListAndCaches() {
    // The parts know the list only by its handle, so it is taken off them before images_ gives it
    // up; they would otherwise go on drawing from it. The shared system list is left in place.
    if (images_.Handle() && !images_.IsSystemList())
        for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
            if (part) ::SendMessageW(part, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    images_.Dispose();
}

// ---- Cells ----

void TableView::onGetDispInfo(HWND part, NMLVDISPINFOW* info) {
    LVITEMW& item = info->item;
    const int row = item.iItem;
    // A sub-item counts only the visible columns of its own part. With column 0 frozen, 1 hidden
    // and 2 normal, sub-item 0 of the normal part is model column 2.
    const int col = FromLVColIdx(placements(), part == hwndFrozenLV_, item.iSubItem);
    // The model changes its rows before it publishes, so until the parts get the new count they
    // can ask for a row that is already gone. Such a request is left unanswered.
    if (col < 0 || !model_ || row < 0 || row >= model_->RowCount()) return;
    const TableViewColumn& column = *columns_.items_[col];
    if (item.mask & LVIF_TEXT) {
        CellFormat format;
        format.format = column.format_;
        format.precision = column.precision_;
        format.formatFunc = column.formatFunc_;
        const std::string text = CellText(model_->Value(row, col), format);
        // The text has to leave room for the terminator written below: with cchTextMax 260 it may
        // be at most 259 units long.
        const std::u16string units = ItemBufferText(text, item.cchTextMax);
        if (item.cchTextMax > 0 && item.pszText) {
            std::copy(units.begin(), units.end(), item.pszText);
            item.pszText[units.size()] = L'\0';
        }
    }
    // Minus one means no image. It is set first because the steps below may find no image or fail
    // to load one.
    if (item.mask & LVIF_IMAGE) item.iImage = -1;
    if ((item.mask & LVIF_IMAGE) && (imageProvider_ || styler_)) {
        PropertyValue image;
        // The image provider comes first, and only for sub-item 0; the styler is asked when it
        // gave nothing.
        if (item.iSubItem == 0 && imageProvider_) image = imageProvider_->Image(row);
        if (!image.has_value() && styler_) {
            // Empty bounds and no device context: Canvas() then returns null, so a styler can name
            // an image here but not paint.
            style_.prepare(row, col, {}, nullptr);
            // One CellStyle serves all cells. Without the reset, a cell whose styler sets no image
            // would show that of the cell asked for before.
            style_.Image.reset();
            styler_->StyleCell(style_);
            image = style_.Image;
        }
        if (image.has_value())
            if (const int index = imageIndex(image); index >= 0) item.iImage = index;
    }
    if (item.iSubItem == 0 && (item.mask & LVIF_STATE) && (item.stateMask & LVIS_STATEIMAGEMASK) &&
        itemChecker_) {
        // State image 2 is the checked box and 1 the empty one; the macro moves the number into
        // bits 12 to 15, giving 0x2000 and 0x1000.
        item.state = INDEXTOSTATEIMAGEMASK(itemChecker_->Checked(row) ? 2 : 1);
    }
}

// ---- Selection ----

bool TableView::MultiSelection() const {
    return !(::GetWindowLongW(hwndNormalLV_, GWL_STYLE) & LVS_SINGLESEL);
}

data::Status TableView::SetMultiSelection(bool multi) {
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (auto s = setAndClearWindowLongBits(part, GWL_STYLE, multi ? 0 : LVS_SINGLESEL,
                                               multi ? LVS_SINGLESEL : 0);
            !s)
            return s;
    return {};
}

bool TableView::SelectionHiddenWithoutFocus() const {
    return !(::GetWindowLongW(hwndNormalLV_, GWL_STYLE) & LVS_SHOWSELALWAYS);
}

data::Status TableView::SetSelectionHiddenWithoutFocus(bool hidden) {
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (auto s = setAndClearWindowLongBits(part, GWL_STYLE, hidden ? 0 : LVS_SHOWSELALWAYS,
                                               hidden ? LVS_SHOWSELALWAYS : 0);
            !s)
            return s;
    return {};
}

bool TableView::Focused() const {
    HWND focus = ::GetFocus();
    return focus && (focus == hwndFrozenLV_ || focus == hwndNormalLV_);
}

// Makes a row current in both parts, or clears the current row for -1. currentIndex_ changes only
// after both parts have accepted the row, so a refused one leaves the old index.
data::Status TableView::SetCurrentIndex(int index) {
    // The state changes below send notifications, and onItemChanged calls back in here. The inner
    // call returns at once and the outer one completes the work.
    if (inSetCurrentIndex_) return {};
    const auto guard = Guard(inSetCurrentIndex_);
    const UINT mask = LVIS_FOCUSED | LVIS_SELECTED;
    // With single selection the list view deselects the old row by itself when another is
    // selected, so the rows are cleared only for multiple selection or when no row is to stay
    // current.
    if (MultiSelection() || index < 0)
        for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
            if (!ClearRows(part)) return data::Fail("SendMessage(LVM_SETITEMSTATE)");
    if (index >= 0)
        for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
            if (!SetItemState(part, index, mask, mask))
                return data::Fail("SendMessage(LVM_SETITEMSTATE)");
    if (index != -1)
        for (HWND part : {hwndFrozenLV_, hwndFrozenLV_, hwndNormalLV_, hwndNormalLV_})
            if (!::SendMessageW(part, LVM_ENSUREVISIBLE, index, FALSE))
                return data::Fail("SendMessage(LVM_ENSUREVISIBLE)");
    currentIndex_ = index;
    // With a delay, only a cleared row is published here. For a clicked row onItemChanged has
    // started the timer that publishes it; an activated row is published by onPartNotify.
    if (index == -1 || delay_ <= 0) currentIndexChanged_.Publish();
    if (MultiSelection()) updateSelectedIndexes();
    return {};
}

data::Status TableView::SetSelectedIndexes(const std::vector<int>& indexes) {
    // Runs on each way out, the failing ones too: the flag is always taken back, and it is cleared
    // before the event, so handlers may change the selection themselves.
    const data::ScopeExit finish([this] {
        inSetSelectedIndexes_ = false;
        publishSelectedIndexesChanged();
    });
    // Holds back the updates onItemChanged would make for each single row, so a request for ten
    // rows raises one SelectedIndexesChanged and not a series of partial ones.
    inSetSelectedIndexes_ = true;
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (!ClearRows(part)) return data::Fail("SendMessage(LVM_SETITEMSTATE)");
    for (int index : indexes) {
        // Every row (-1) can be selected but not focused: the list view refuses the whole
        // request when it asks for the focus as well.
        const UINT mask = index == -1 ? LVIS_SELECTED : LVIS_FOCUSED | LVIS_SELECTED;
        for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
            if (!SetItemState(part, index, mask, mask))
                return data::Fail("SendMessage(LVM_SETITEMSTATE)");
    }
    // The request may hold -1 for every row, which names no row by itself. The count the list view
    // reports is passed along so that the recorded selection can be worked out.
    selectedIndexes_ = SelectedIndexesAfterRequest(
        indexes, static_cast<int>(::SendMessageW(hwndNormalLV_, LVM_GETSELECTEDCOUNT, 0, 0)));
    return {};
}

// One user action can send several notifications. Only a selection that really differs from the
// recorded one is published. Reading one part is enough, since both are kept alike.
void TableView::updateSelectedIndexes() {
    std::vector<int> rows = SelectedRows(hwndNormalLV_);
    if (rows == selectedIndexes_) return;
    selectedIndexes_ = std::move(rows);
    publishSelectedIndexesChanged();
}

void TableView::publishSelectedIndexesChanged() {
    if (delay_ <= 0) {
        selectedIndexesChanged_.Publish();
    } else {
        ::SetTimer(hwnd_, kSelectedIndexesTimer, delay_, nullptr);
    }
}

// Replaces the selection of one part by that of the other. Clearing also takes the focus mark from
// the target part; only the selection is copied back.
void TableView::copySelectedIndexes(HWND to, HWND from) {
    ClearRows(to);
    for (int row : SelectedRows(from))
        SetItemState(to, row, LVIS_SELECTED, LVIS_SELECTED);
}

void TableView::moveFocusByKey(HWND part, int row) {
    // As the list view does it: the row alone is selected and focused, it anchors a later
    // Shift selection and both parts show it. The notifications of these changes keep the other
    // part, the current row and the selection in step as for the list view's own moves.
    const UINT mask = LVIS_FOCUSED | LVIS_SELECTED;
    // Clearing comes first, so that exactly one row is selected afterwards, also when a range was
    // selected before.
    if (!ClearRows(part) || !SetItemState(part, row, mask, mask)) return;
    ::SendMessageW(part, LVM_SETSELECTIONMARK, 0, row);
    for (HWND each : {hwndFrozenLV_, hwndNormalLV_})
        ::SendMessageW(each, LVM_ENSUREVISIBLE, row, FALSE);
}

void TableView::onItemChanged(HWND part, NMLISTVIEW* change) {
    // Row -1 reports a change to all rows at once. It is ignored unless a click into the empty
    // area announced that the selection is about to be cleared; that permission holds for one
    // notification.
    if (change->iItem == -1 && !publishNextSelClear_) return;
    publishNextSelClear_ = false;
    const bool selectedNow = (change->uNewState & LVIS_SELECTED) != 0;
    const bool selectedBefore = (change->uOldState & LVIS_SELECTED) != 0;
    // A row becomes current here only when it is newly selected, a pressed button is on record and
    // neither Shift nor Ctrl is held: extending a selection leaves the current row where it is.
    if (itemIndexOfLastMouseButtonDown_ != -1 && selectedNow && !selectedBefore &&
        (ModifiersDown() & (ModShift | ModControl)) == 0) {
        // The previous row is kept for onMouseButton, which compares the two on a double click to
        // see whether the change still has to be published.
        prevIndex_ = currentIndex_;
        currentIndex_ = change->iItem;
        if (delay_ > 0) {
            delayedCurrentIndex_.Selected();
            ::SetTimer(hwnd_, kCurrentIndexTimer, delay_, nullptr);
        }
        (void)SetCurrentIndex(change->iItem);
    }
    // Skipped while SetSelectedIndexes is at work, which records and publishes the complete result
    // itself.
    if (selectedNow != selectedBefore && !inSetSelectedIndexes_ && MultiSelection())
        updateSelectedIndexes();
}

data::Status TableView::toggleItemChecked(int row) {
    if (!itemChecker_) return {};
    // The opposite of the model's present state is requested. If the model refuses, its error is
    // returned and nothing is redrawn; otherwise the row is redrawn so that the parts ask for the
    // new mark.
    if (auto s = itemChecker_->SetChecked(row, !itemChecker_->Checked(row)); !s) return s;
    for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
        if (!::SendMessageW(part, LVM_UPDATE, row, 0)) return data::Fail("SendMessage(LVM_UPDATE)");
    return {};
}

data::Status TableView::setSortIcon(int column, data::SortOrder order) {
    for (const HeaderMark& mark : SortMarks(placements(), column, order)) {
        HWND part = mark.frozen ? hwndFrozenLV_ : hwndNormalLV_;
        HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
        HDITEMW item{};
        // Only the format is read and written back, so the text and width stay as they are, and so
        // do the alignment bits within it.
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, mark.item, reinterpret_cast<LPARAM>(&item)))
            return data::Fail("SendMessage(HDM_GETITEM)");
        // Both arrows are cleared first. A column that changes from ascending to descending would
        // otherwise carry both bits, and one no longer sorted would keep its arrow.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (mark.mark == SortMark::Up) item.fmt |= HDF_SORTUP;
        if (mark.mark == SortMark::Down) item.fmt |= HDF_SORTDOWN;
        if (!::SendMessageW(header, HDM_SETITEMW, mark.item, reinterpret_cast<LPARAM>(&item)))
            return data::Fail("SendMessage(HDM_SETITEM)");
    }
    return {};
}

void TableView::maybePublishFocusChanged(UINT msg, WPARAM wParam) {
    const bool gaining = msg == WM_SETFOCUS;
    // Both focus messages name the other window involved. When that is one of the parts, the focus
    // only moved within the table and the host is told nothing.
    HWND other = reinterpret_cast<HWND>(wParam);
    if (gaining == focused_ || other == hwndFrozenLV_ || other == hwndNormalLV_) return;
    focused_ = gaining;
    // The window base publishes FocusedChanged for the host; the parts raise it the same way.
    WidgetBase::WndProc(hwnd_, msg, 0, 0);
}

// ---- Messages ----

void TableView::onMouseButton(HWND part, UINT msg, LPARAM lParam, bool& swallow) {
    swallow = false;
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The message returns the row, or -1, and fills in hit.flags, which the cases below depend on.
    const int row =
        static_cast<int>(::SendMessageW(part, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    itemIndexOfLastMouseButtonDown_ = row;
    if (hit.flags == LVHT_NOWHERE) {
        // A click below the rows has three outcomes. With multiple selection, the coming clear
        // notification is let through. With single selection and no check boxes, the table takes
        // the focus and swallows the click, so the current row stays. With check boxes, the
        // current row is cleared.
        if (MultiSelection()) {
            publishNextSelClear_ = true;
        } else if (!CheckBoxes()) {
            ::SetFocus(hwndFrozenLV_);
            swallow = true;
            return;
        } else if (currentIndex_ != -1) {
            (void)SetCurrentIndex(-1);
        }
        if (ignoreNowhere_) {
            swallow = true;
            return;
        }
    }
    // Double clicks are left out, so the second press of a quick pair does not toggle the box a
    // second time.
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
    if (down && (hit.flags & LVHT_ONITEMSTATEICON) && itemChecker_ && CheckBoxes())
        (void)toggleItemChecked(row);
    const bool doubleClick = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK;
    // A double click does not wait for the delay: the new row is published now, ahead of the
    // activation. Setting prevIndex_ equal keeps a further double click on the same row from
    // publishing again.
    if (doubleClick && currentIndex_ != prevIndex_ && delay_ > 0) {
        prevIndex_ = currentIndex_;
        currentIndexChanged_.Publish();
    }
}

LRESULT CALLBACK TableView::PartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
    auto* table = reinterpret_cast<TableView*>(data);
    // A failed handler's error reaches the message loop; the part still gets its default answer.
    const std::optional<LRESULT> handled = AtSystemEntry<std::optional<LRESULT>>(
        std::nullopt, [&] { return std::optional(table->partProc(hwnd, msg, wParam, lParam)); });
    return handled ? *handled : ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TableView::HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* table = reinterpret_cast<TableView*>(data);
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wParam, lParam);
    // A header of its own height: the header's layout runs first, then takes the height.
    if (msg == HDM_LAYOUT && table->customHeaderHeight_ != 0) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        // The rows start where the header ends, so both values have to be the same: a height of 40
        // puts the first row at 40 and makes the header 40 tall.
        layout->prc->top = table->customHeaderHeight_;
        layout->pwpos->cy = table->customHeaderHeight_;
    }
    return result;
}

// Each stage must ask for the next: the first answer requests item notifications, the second the
// one after an item is painted. The styler therefore draws on top of the finished header item.
LRESULT TableView::onHeaderCustomDraw(HWND part, NMCUSTOMDRAW* draw) {
    switch (draw->dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPOSTPAINT: {
            const int col = FromLVColIdx(placements(), part == hwndFrozenLV_,
                                         static_cast<int>(draw->dwItemSpec));
            if (!styler_ || col < 0) return CDRF_DODEFAULT;
            const RECT r = draw->rc;
            style_.prepare(-1, col,
                           RectangleTo96DPI({r.left, r.top, r.right - r.left, r.bottom - r.top}),
                           draw->hdc);
            style_.TextColor = themeNormalTextColor_;
            style_.Font = nullptr;
            styler_->StyleCell(style_);
            // The device context belongs to this one notification, so neither it nor a canvas made
            // from it may be kept for the next item.
            style_.disposeCanvas();
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// A message first passes the switch, then mouse messages go to the widget base for the host's
// events, and last the list view gets it. A return inside the switch skips both later steps.
LRESULT TableView::partProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const bool frozen = hwnd == hwndFrozenLV_;
    HWND other = frozen ? hwndNormalLV_ : hwndFrozenLV_;
    // The frozen part never shows scroll bars. Its style changes are left alone: the style still
    // holds the bars while it changes, and taking them away again there nests a change in a change
    // dozens deep whenever the row count gives the list view a scroll bar.
    if (frozen && msg != WM_STYLECHANGING && msg != WM_STYLECHANGED) {
        const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        if (style & (WS_HSCROLL | WS_VSCROLL))
            ::SetWindowLongW(hwnd, GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
    }
    switch (msg) {
        case WM_SETFOCUS:
            // The normal part holds the keyboard focus for the whole table. The frozen one passes
            // it on at once, so SetFocus on the frozen part elsewhere in this code ends at the
            // normal part too.
            if (frozen) {
                ::SetFocus(hwndNormalLV_);
                return 0;
            }
            maybePublishFocusChanged(msg, wParam);
            break;
        case WM_KILLFOCUS:
            if (!frozen) {
                ::SendMessageW(hwndFrozenLV_, WM_KILLFOCUS, wParam, lParam);
                maybePublishFocusChanged(msg, wParam);
            }
            break;
        case WM_MOUSEWHEEL:
            if (frozen) ::SendMessageW(hwndNormalLV_, msg, wParam, lParam);
            break;
        case WM_ERASEBKGND:
            // Stretching changes a column width, which can cause another erase before it returns;
            // the guard stops that from starting over.
            if (lastColumnStretched_ && !inEraseBkgnd_) {
                const auto guard = Guard(inEraseBkgnd_);
                (void)StretchLastColumn();
            }
            // The list view itself answers: double-buffered, it leaves the erase to its paint,
            // which fills the background only when the erase is still to be done. Taken here, the
            // paint kept what lay on the screen, the parent's colour where no row is drawn.
            break;
        case WM_GETDLGCODE:
            // Claims the Enter key, so that a dialog does not press its default button and the
            // list view can activate the row.
            if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            if (!frozen && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN))
                ::SetFocus(hwndFrozenLV_);
            bool swallow = false;
            onMouseButton(hwnd, msg, lParam, swallow);
            // A swallowed click reaches neither the host's mouse events nor the list view, which
            // would clear the selection.
            if (swallow) return 0;
            break;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Ends the span in which onItemChanged treats a newly selected row as clicked.
            itemIndexOfLastMouseButtonDown_ = -1;
            break;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
            // The message is repeated in the other part so that the hover highlight covers the
            // row's full width. The guard keeps that part from sending it back.
            if (!inMouseEvent_) {
                const auto guard = Guard(inMouseEvent_);
                if (msg == WM_MOUSEMOVE) lParam = MAKELPARAM(0, HIWORD(lParam));
                ::SendMessageW(other, msg, wParam, lParam);
            }
            break;
        case WM_KEYDOWN: {
            if (wParam == VK_SPACE && currentIndex_ >= 0 && itemChecker_ && CheckBoxes())
                (void)toggleItemChecked(currentIndex_);
            // Only plain keys are taken over. With Shift or Ctrl the list view extends the
            // selection or moves the focus alone, as usual.
            const int target = ModifiersDown() == 0 ? NavigationTarget(hwnd, wParam) : -1;
            if (target >= 0) {
                // The row moves before the key is reported, so key handlers find the new state.
                // Returning 0 keeps the list view from moving a second time.
                moveFocusByKey(hwnd, target);
                handleKeyDown(wParam, lParam);
                return 0;
            }
            handleKeyDown(wParam, lParam);
            break;
        }
        case WM_KEYUP:
            publishKeyUp(static_cast<std::uint16_t>(wParam));
            break;
        case WM_UPDATEUISTATE:
            if (LOWORD(wParam) == UIS_SET) {
                // Adds the hide-focus bit to whatever is being hidden, in line with Create, which
                // hides the focus rectangles from the start.
                wParam = MAKEWPARAM(UIS_SET, HIWORD(wParam) | UISF_HIDEFOCUS);
            } else if (LOWORD(wParam) == UIS_CLEAR || LOWORD(wParam) == UIS_INITIALIZE) {
                wParam = MAKEWPARAM(0, HIWORD(wParam) & UISF_HIDEFOCUS);
            }
            break;
        case WM_NOTIFY: {
            // A header is a child of its list view, so its notifications arrive here and not at
            // the table's own window.
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Only a width moves the parts: the sort mark changes a header item too.
            if (header->code == HDN_ITEMCHANGEDW) {
                const HDITEMW* item = reinterpret_cast<NMHEADERW*>(header)->pitem;
                if (!item || (item->mask & HDI_WIDTH)) updateLVSizes();
            }
            if (header->code == NM_CUSTOMDRAW && customHeaderHeight_ != 0 &&
                header->hwndFrom == HeaderOf(hwnd))
                return onHeaderCustomDraw(hwnd, reinterpret_cast<NMCUSTOMDRAW*>(header));
            break;
        }
        default:
            break;
    }
    // Positions in the table's coordinates: the normal part stands right of the frozen one.
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN ||
        msg == WM_MBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONUP ||
        msg == WM_MBUTTONUP || msg == WM_MOUSEWHEEL) {
        LPARAM at = lParam;
        if (!frozen && hasFrozenColumn_) {
            // A button press at x 30 in the normal part, beside frozen columns 120 wide, is
            // reported to the host at 150.
            const int x = GET_X_LPARAM(lParam) + frozenWidthPixels();
            // Coordinates are signed 16-bit halves. The mask keeps a negative x, as it occurs
            // while the mouse is captured, from spilling into the half that holds y.
            at = MAKELPARAM(x & 0xFFFF, HIWORD(lParam));
        }
        WidgetBase::WndProc(hwnd_, msg, wParam, at);
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Cases that return leave handled set, and their result goes back to the list view. Leaving the
// switch clears it, and WndProc gives the notification to the default procedure.
LRESULT TableView::onPartNotify(HWND part, NMHDR* header, bool& handled) {
    handled = true;
    HWND other = part == hwndFrozenLV_ ? hwndNormalLV_ : hwndFrozenLV_;
    switch (header->code) {
        case LVN_GETDISPINFOW:
            onGetDispInfo(part, reinterpret_cast<NMLVDISPINFOW*>(header));
            return 0;
        case LVN_BEGINSCROLL: {
            // Scrolling the other part makes it send this notification as well; the guard keeps
            // the two from scrolling each other in turn.
            if (scrolling_) return 0;
            const auto guard = Guard(scrolling_);
            RECT bounds{};
            bounds.left = LVIR_BOUNDS;  // which rectangle the list view is asked for
            ::SendMessageW(part, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
            const int rowHeight = bounds.bottom - bounds.top;
            // In report view dy counts rows while LVM_SCROLL wants pixels: 3 rows of 20 pixels
            // scroll the other part by 60.
            const int dy = reinterpret_cast<NMLVSCROLL*>(header)->dy;
            ::SendMessageW(other, LVM_SCROLL, 0, dy * rowHeight);
            return 0;
        }
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED: {
            // Copying the selection below makes the other part report changes too. While one part
            // is the source, reports from the other are ignored, or the copy would be copied back.
            if (hwndItemChanged_ && hwndItemChanged_ != part) break;
            // Further changes in the same part can nest inside this one. Restoring the outer
            // value, not null, keeps the protection up until the outermost call is done.
            HWND outer = hwndItemChanged_;
            hwndItemChanged_ = part;
            copySelectedIndexes(other, part);
            if (header->code == LVN_ODSTATECHANGED) {
                // This notification covers a range of rows and names no single one, so the
                // selection is read anew and the current row is left alone.
                updateSelectedIndexes();
            } else {
                onItemChanged(part, reinterpret_cast<NMLISTVIEW*>(header));
            }
            hwndItemChanged_ = outer;
            return 0;
        }
        case LVN_ITEMACTIVATE: {
            int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
            // Enter on a row reached with the keyboard can come without its row: the focused
            // row is the one activated.
            if (row < 0)
                row = static_cast<int>(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
            if (delay_ > 0) delayedCurrentIndex_.Activated();
            // A change of the current row only when the row changes, once: without a delay
            // SetCurrentIndex raises it itself.
            if (row != currentIndex_) {
                (void)SetCurrentIndex(row);
                // With a delay SetCurrentIndex stays silent for a real row, so the change is
                // published here, before ItemActivated, and handlers of the latter find it already
                // known.
                if (delay_ > 0) currentIndexChanged_.Publish();
            }
            itemActivated_.Publish();
            return 0;
        }
        case LVN_COLUMNCLICK: {
            const int col = FromLVColIdx(placements(), part == hwndFrozenLV_,
                                         reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
            if (auto* sorter = dynamic_cast<Sorter*>(model_.get());
                sorter && col >= 0 && sorter->ColumnSortable(col)) {
                const data::SortOrder order =
                    OrderForHeaderClick(col, sorter->SortedColumn(), sorter->SortOrder());
                // Remembered before sorting, so that SetModel can sort the next model the same
                // way. The header mark is not set here: it follows from the model's SortChanged.
                sortedColumnIndex_ = col;
                sortOrder_ = order;
                (void)sorter->Sort(col, order);
            }
            // Published for each header click, also when there is no sorter or the column cannot
            // be sorted.
            columnClicked_.Publish(col);
            return 0;
        }
        case NM_CUSTOMDRAW:
            return onCustomDraw(part, reinterpret_cast<NMLVCUSTOMDRAW*>(header));
        default:
            break;
    }
    handled = false;
    return 0;
}

// The row stage runs first and leaves its colours and font in itemBGColor_, itemTextColor_ and
// itemFont_; the cell stages that follow start from these. Each stage has to request the next by
// its return value.
LRESULT TableView::onCustomDraw(HWND part, NMLVCUSTOMDRAW* draw) {
    const DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    if (stage == CDDS_ITEMPREPAINT) {
        const bool selected =
            (::SendMessageW(part, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        itemBGColor_ = selected ? themeSelectedBGColor_ : themeNormalBGColor_;
        // Without the focus a selected row shows on the pale not-focused colour, where the
        // selection's text colour (white in the classic look) would not read.
        itemTextColor_ = selected && Focused() ? themeSelectedTextColor_ : themeNormalTextColor_;
        // Colours rows 1, 3, 5 and so on, counted from 0. A colour value of 0, which is black,
        // means no alternating colour.
        if (!selected && row % 2 == 1 && alternatingRowBGColor_.value != 0)
            itemBGColor_ = alternatingRowBGColor_;
        style_.BackgroundColor = itemBGColor_;
        style_.TextColor = itemTextColor_;
        itemFont_ = nullptr;
        if (styler_) {
            RECT r = draw->nmcd.rc;
            // Column -1 asks the styler about the row as a whole. No device context is offered, so
            // it can choose colours and a font but not paint yet.
            style_.prepare(row, -1,
                           RectangleTo96DPI({r.left, r.top, r.right - r.left, r.bottom - r.top}),
                           nullptr);
            style_.Font = nullptr;
            style_.Image.reset();
            styler_->StyleCell(style_);
            itemFont_ = style_.Font;
        }
        // On a selected row the selection colours win and the styler's choice is dropped. On other
        // rows the styler's row colours become the starting point for its cells.
        if (!selected) {
            itemBGColor_ = style_.BackgroundColor;
            itemTextColor_ = style_.TextColor;
        } else {
            style_.BackgroundColor = itemBGColor_;
            style_.TextColor = itemTextColor_;
        }
        Color fill = style_.BackgroundColor;
        // Only the background changes for a selection without focus; the readable text colour was
        // already chosen above.
        if (selected && !Focused()) fill = themeSelectedNotFocusedBGColor_;
        // Always: the list view leaves a row's empty image room unpainted, and nothing erases
        // the part's background, so what an earlier paint left there would stay.
        const win::Brush brush(::CreateSolidBrush(fill.value));
        ::FillRect(draw->nmcd.hdc, &draw->nmcd.rc, brush.get());
        draw->clrText = style_.TextColor.value;
        draw->clrTextBk = fill.value;
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ||
        stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
        const int col = FromLVColIdx(placements(), part == hwndFrozenLV_, draw->iSubItem);
        if (col < 0) return CDRF_DODEFAULT;
        if (itemFont_ && stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
            ::SelectObject(draw->nmcd.hdc, itemFont_->HandleForDPI(ScreenDPI()));
        bool painted = false;
        if (styler_) {
            RECT r = draw->nmcd.rc;
            style_.prepare(row, col,
                           RectangleTo96DPI({r.left, r.top, r.right - r.left, r.bottom - r.top}),
                           draw->nmcd.hdc);
            // Starts each cell from the row's colours again. The style object is shared, so a
            // colour set for one cell would otherwise run on into the next.
            style_.BackgroundColor = itemBGColor_;
            style_.TextColor = itemTextColor_;
            style_.Font = nullptr;
            style_.Image.reset();
            styler_->StyleCell(style_);
            // Asking for the canvas is how a styler claims the cell. Its colours and font are then
            // not passed to the list view.
            if (style_.hasCanvas()) {
                painted = true;
            } else if (stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
                drawSelectedCellImage(part, draw, row);
            } else {
                draw->clrTextBk = style_.BackgroundColor.value;
                draw->clrText = style_.TextColor.value;
                if (style_.Font) ::SelectObject(draw->nmcd.hdc, style_.Font->HandleForDPI(DPI()));
            }
            // Must follow the hasCanvas test and end this cell's paint; a canvas left over would
            // make the next cell count as painted.
            style_.disposeCanvas();
        }
        // With a theme, a cell the styler painted is finished here. Without one, the list view
        // draws it first, and the post-paint notification requested here lets the styler paint
        // over it.
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
            return painted && ::IsAppThemed() ? CDRF_SKIPDEFAULT
                                              : CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        return painted ? CDRF_SKIPDEFAULT : CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

// A list view without a theme draws the image of a selected row blended half with the selection
// colour, which turns a yellow mark grey-green and a red one purple. The row's colours are the
// table's own, and so are its images: drawn again as they are.
void TableView::drawSelectedCellImage(HWND part, const NMLVCUSTOMDRAW* draw, int row) {
    if (!style_.Image.has_value() || !images_.Handle()) return;
    if ((::SendMessageW(part, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) == 0) return;
    const int index = imageIndex(style_.Image);
    if (index < 0) return;
    // LVM_GETSUBITEMRECT takes its input in the rectangle it fills: left says which part of the
    // cell is wanted, top which sub-item.
    RECT icon{.left = LVIR_ICON, .top = draw->iSubItem};
    if (!::SendMessageW(part, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&icon))) return;
    (void)::ImageList_Draw(images_.Handle(), index, draw->nmcd.hdc, icon.left, icon.top,
                           ILD_NORMAL);
}

LRESULT TableView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            // Subscribed at the first size message that finds a form, and once only: Active()
            // keeps later sizes from adding more.
            if (!formActivating_.Active()) {
                if (FormBase* form = Form()) {
                    formActivating_ = form->Activating().Subscribe([this] {
                        // The frozen part passes the focus straight back, so the normal part gets
                        // a fresh WM_SETFOCUS. No FocusedChanged results, since moves between the
                        // parts are filtered out.
                        if (::GetFocus() == hwndNormalLV_) ::SetFocus(hwndFrozenLV_);
                    });
                }
            }
            updateLVSizes();
            break;
        case WM_MOVE:
            // A table moved along in a growing parent keeps the picture copied with it, and the
            // parent's erase of the room it gained can come later and cover it: the parts paint
            // themselves again after it, their headers too.
            InvalidatePartsAndHeaders({hwndFrozenLV_, hwndNormalLV_});
            break;
        case WM_PAINT:
            // Painted, the table was drawn over by itself or an ancestor (a resize, a page shown
            // again, a menu closed over it). The parts clip their headers, so the invalidation
            // that reached them left the headers out: they are painted again as well.
            InvalidatePartsAndHeaders({hwndFrozenLV_, hwndNormalLV_});
            break;
        case WM_SETFOCUS:
            if (hwndNormalLV_) ::SetFocus(hwndNormalLV_);
            break;
        case WM_MEASUREITEM:
            if (customRowHeight_ > 0) {
                // The list view asks its parent once for a height shared by all rows. With the
                // answer given, the owner-draw style has served its purpose and is removed, or the
                // rows would be left for the table to draw.
                reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = customRowHeight_;
                for (HWND part : {hwndFrozenLV_, hwndNormalLV_})
                    (void)setAndClearWindowLongBits(part, GWL_STYLE, 0, LVS_OWNERDRAWFIXED);
                return TRUE;
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == hwndFrozenLV_ || header->hwndFrom == hwndNormalLV_) {
                bool handled = false;
                const LRESULT result = onPartNotify(header->hwndFrom, header, handled);
                if (handled) return result;
                // Notifications the table does not use end here and do not reach the widget base;
                // those of other senders do.
                return ::DefWindowProcW(hwnd, msg, wParam, lParam);
            }
            break;
        }
        case WM_TIMER:
            if (wParam == kCurrentIndexTimer) {
                ::KillTimer(hwnd, kCurrentIndexTimer);
                // The timer is stopped before this, since a Windows timer otherwise repeats.
                // delayedCurrentIndex_ has been told of selections and activations and decides
                // whether the event is still due, so an activation need not be followed by a late
                // second one.
                if (delayedCurrentIndex_.Expired()) currentIndexChanged_.Publish();
                return 0;
            }
            if (wParam == kSelectedIndexesTimer) {
                ::KillTimer(hwnd, kSelectedIndexesTimer);
                selectedIndexesChanged_.Publish();
                return 0;
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
