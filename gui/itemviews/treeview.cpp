/*
 * Fills a native tree control from a TreeModel and turns the control's notifications into the
 * view's events. SetModel subscribes to the model and rebuilds through resetItems; insertItem and
 * insertChildren then add the nodes, the whole tree at once for an eager model, one level at a
 * time for a lazy one. item2Info_ and handle2Item_ must change together, and entries leave them
 * before the control deletes its items, because the deletion sends notifications back into
 * onNotify. Selecting or expanding an item goes through ensureInserted first, which fills in the
 * path down to it.
 */
#include "gui/itemviews/treeview.h"

#include "data/ScopeExit.h"
#include "data/Utf.h"
#include "gui/core/dialog.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "gui/itemviews/core/celltext.h"

namespace gui {

namespace {

data::Error InvalidItem() {
    return data::Error("invalid item");
}

// Counts the steps up to the root: a root is level 0, its grandchild level 2, and null gives -1,
// so "no item" differs from a root.
int LevelOf(const TreeItem* item) {
    if (!item) return -1;
    int level = 0;
    for (TreeItem* p = item->Parent(); p; p = p->Parent())
        ++level;
    return level;
}

}  // namespace

// The model's handlers capture this, so they are dropped before the window and the members go.
TreeView::~TreeView() {
    detachModel();
    DestroyQuietly();
}

data::Result<TreeView*> TreeView::New(ContainerBase& parent) {
    return gui::New<TreeView>(parent);
}

data::Status TreeView::Create(ContainerBase& parent) {
    const DWORD style = WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT |
                        TVS_SHOWSELALWAYS | TVS_TRACKSELECT;
    if (auto s = InitWidget(parent, WC_TREEVIEWW, style, WS_EX_CLIENTEDGE); !s) return s;
    const LRESULT result =
        ::SendMessageW(hwnd_, TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    // This message answers with an HRESULT, so success is S_OK, which is zero, and not a nonzero
    // result as with most tree messages used here.
    if (result != S_OK) {
        Dispose();
        return data::Fail("TVM_SETEXTENDEDSTYLE: Error ", std::to_string(result));
    }
    (void)setTheme("Explorer");
    if (InteractionEffect) (void)GraphicsEffects().Add(InteractionEffect);
    if (FocusEffect) (void)GraphicsEffects().Add(FocusEffect);
    // With no current item the property holds an empty value, not a null TreeItem pointer. The
    // three properties share CurrentItemChanged, since each is computed from currItem_.
    MustRegisterProperty("CurrentItem", std::make_unique<ValueProperty>(
                                            [this]() -> PropertyValue {
                                                if (!currItem_) return {};
                                                return currItem_;
                                            },
                                            nullptr, CurrentItemChanged()));
    MustRegisterProperty(
        "CurrentItemLevel",
        std::make_unique<ValueProperty>([this]() -> PropertyValue { return LevelOf(currItem_); },
                                        nullptr, CurrentItemChanged()));
    MustRegisterProperty("HasCurrentItem",
                         std::make_unique<BoolProperty>([this] { return currItem_ != nullptr; },
                                                        nullptr, CurrentItemChanged()));
    return {};
}

void TreeView::detachModel() {
    itemsReset_.Reset();
    itemChanged_.Reset();
}

void TreeView::Dispose() {
    // A model that publishes later must find nothing of this view.
    detachModel();
    // The maps are emptied before the base class disposes of the window, so a late notification
    // finds no item through itemOf. The images go last, when the control no longer draws with
    // them.
    model_.reset();
    item2Info_.clear();
    handle2Item_.clear();
    currItem_ = nullptr;
    WidgetBase::Dispose();
    images_.Dispose();
}

data::Status TreeView::SetModel(std::shared_ptr<TreeModel> model) {
    if (model_) {
        detachModel();
        // The control does not own its image list, so it must let go of the list before images_
        // disposes of it.
        if (hwnd_) ::SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        images_.Dispose();
    }
    model_ = std::move(model);
    if (model_) {
        // Asked once per model: a model that changes its answer later is not noticed until it is
        // set again.
        lazyPopulation_ = model_->LazyPopulation();
        itemsReset_ =
            model_->ItemsReset().Subscribe([this](TreeItem* parent) { onItemsReset(parent); });
        itemChanged_ =
            model_->ItemChanged().Subscribe([this](TreeItem* item) { onItemChanged(item); });
    }
    return resetItems();
}

// Without a window there is nothing to fill, and the call succeeds.
data::Status TreeView::resetItems() {
    if (!hwnd_) return {};
    SetSuspended(true);
    const data::ScopeExit resume([this] { SetSuspended(false); });
    // The old handles are forgotten first, so no request of the deletion reaches an old item.
    item2Info_.clear();
    handle2Item_.clear();
    currItem_ = nullptr;
    if (!::SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)))
        return data::Fail("SendMessage(TVM_DELETEITEM) failed");
    if (!model_) return {};
    // insertItem puts each node first among its siblings, so the roots go in backwards: 2, 1, 0
    // ends up shown as 0, 1, 2.
    for (int i = model_->RootCount() - 1; i >= 0; --i)
        if (auto s = insertItem(model_->RootAt(i)); !s) return s;
    return {};
}

// Leaves the structure untouched for an item that is no Imager or whose image gets no index, so
// the caller's mask then sets no image.
void TreeView::applyImage(TVITEMW& tvi, TreeItem* item) {
    auto* imager = dynamic_cast<Imager*>(item);
    if (!imager) return;
    const int index = images_.IndexOf(imager->Image(), DPI(), [this](HIMAGELIST list) {
        ::SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    });
    if (index < 0) return;
    // The control keeps a separate image for the selected state; setting both to the same index
    // keeps the icon from changing on selection.
    tvi.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.iImage = tvi.iSelectedImage = index;
}

// The parent must be mapped already, so nodes go in from the top down. For a root hParent stays
// null, which the control takes as the top level.
data::Status TreeView::insertItem(TreeItem* item) {
    if (!item) return data::Fail(InvalidItem());
    TVINSERTSTRUCTW insert{};
    insert.hInsertAfter = TVI_FIRST;
    if (TreeItem* parent = item->Parent()) {
        auto it = item2Info_.find(parent);
        if (it == item2Info_.end()) return data::Fail("invalid parent");
        insert.hParent = it->second.handle;
    }
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    // Neither the text nor the child count is stored in the control; it asks for both with
    // TVN_GETDISPINFOW, answered in onNotify.
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    applyImage(insert.item, item);
    auto handle = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!handle) return data::Fail("TVM_INSERTITEM failed");
    // Both maps must know the item before its children are inserted, because insertItem looks up
    // the parent's handle there.
    item2Info_[item] = ItemInfo{handle, {}};
    handle2Item_[handle] = item;
    if (!lazyPopulation_) return insertChildren(item);
    return {};
}

// Runs backwards for the same reason as the loop over the roots. Each child is recorded in
// child2Handle, which is what marks the parent as filled; a node without children keeps an empty
// map and is simply asked again next time.
data::Status TreeView::insertChildren(TreeItem* item) {
    for (int i = item->ChildCount() - 1; i >= 0; --i) {
        TreeItem* child = item->ChildAt(i);
        if (auto s = insertItem(child); !s) return s;
        item2Info_[item].child2Handle[child] = item2Info_[child].handle;
    }
    return {};
}

// Climbs to the nearest ancestor already in the control, then fills in children from there
// downwards. With only roots shown and a target three levels below R2, the list becomes
// grandchild, child, R2; walked in reverse, R2 gets its children first, and the last step inserts
// the target itself.
data::Status TreeView::ensureInserted(TreeItem* item) {
    if (!item) return data::Fail(InvalidItem());
    if (item2Info_.contains(item)) return {};
    std::vector<TreeItem*> ancestors;
    TreeItem* p = item->Parent();
    for (; p && !item2Info_.contains(p); p = p->Parent())
        ancestors.push_back(p);
    // The climb passed a root without meeting a mapped item, so the item belongs to no tree shown
    // here.
    if (!p) return data::Fail(InvalidItem());
    ancestors.push_back(p);
    for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) {
        ItemInfo& info = item2Info_[*a];
        // A level that already has children is skipped; inserting again would show them twice.
        if (info.child2Handle.empty())
            if (auto s = insertChildren(*a); !s) return s;
    }
    // An item may name a parent that does not list it as a child, so having filled the path does
    // not prove that the item is in.
    return item2Info_.contains(item) ? data::Status{} : data::Fail(InvalidItem());
}

data::Status TreeView::SetCurrentItem(TreeItem* item) {
    if (item == currItem_) return {};
    if (!item) {
        ::SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, 0);
        currItem_ = nullptr;
        return {};
    }
    if (auto s = ensureInserted(item); !s) return s;
    auto it = item2Info_.find(item);
    if (it == item2Info_.end()) return data::Fail(InvalidItem());
    // The control sends TVN_SELCHANGEDW while this message runs, so handlers of CurrentItemChanged
    // have run before the call returns.
    if (!::SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET,
                        reinterpret_cast<LPARAM>(it->second.handle)))
        return data::Fail("SendMessage(TVM_SELECTITEM) failed");
    currItem_ = item;
    return {};
}

bool TreeView::Expanded(TreeItem* item) const {
    auto it = item2Info_.find(item);
    if (it == item2Info_.end()) return false;
    const auto state = ::SendMessageW(hwnd_, TVM_GETITEMSTATE,
                                      reinterpret_cast<WPARAM>(it->second.handle), TVIS_EXPANDED);
    return (state & TVIS_EXPANDED) != 0;
}

// Only expanding inserts a missing path; collapsing an item that was never inserted fails as
// invalid.
data::Status TreeView::SetExpanded(TreeItem* item, bool expanded) {
    if (expanded)
        if (auto s = ensureInserted(item); !s) return s;
    auto it = item2Info_.find(item);
    if (it == item2Info_.end()) return data::Fail(InvalidItem());
    // The first TVM_EXPAND of an item sends TVN_ITEMEXPANDINGW, and that is where a lazy model's
    // children are inserted before the node opens.
    if (!::SendMessageW(hwnd_, TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE,
                        reinterpret_cast<LPARAM>(it->second.handle)))
        return data::Fail("SendMessage(TVM_EXPAND) failed");
    return {};
}

TreeItem* TreeView::ItemAt(int x, int y) const {
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    auto handle = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A point that hits no item yields a null handle, which is never mapped, so the result is
    // null.
    return itemOf(handle);
}

int TreeView::ItemHeight() const {
    return static_cast<int>(::SendMessageW(hwnd_, TVM_GETITEMHEIGHT, 0, 0));
}

void TreeView::SetItemHeight(int height) {
    ::SendMessageW(hwnd_, TVM_SETITEMHEIGHT, height, 0);
}

TreeItem* TreeView::itemOf(HTREEITEM handle) const {
    auto it = handle2Item_.find(handle);
    return it == handle2Item_.end() ? nullptr : it->second;
}

void TreeView::onItemsReset(TreeItem* parent) {
    if (!parent) {
        (void)resetItems();
        return;
    }
    // A parent not inserted yet shows no children; they are read fresh from the model when its
    // turn comes.
    if (!item2Info_.contains(parent)) return;
    SetSuspended(true);
    const data::ScopeExit resume([this] { SetSuspended(false); });
    // The model may have freed the old children already: they are forgotten by their handles,
    // every descendant with them, and never asked anything again.
    ItemInfo& info = item2Info_[parent];
    std::vector<HTREEITEM> children;
    for (const auto& [child, handle] : info.child2Handle)
        children.push_back(handle);
    info.child2Handle.clear();
    // A worklist that grows while it is walked: each forgotten item adds its children's handles. A
    // node with three children of three each starts with 3 entries and ends with 12. The loop uses
    // an index because push_back may move the storage.
    std::vector<HTREEITEM> stale = children;
    for (size_t i = 0; i < stale.size(); ++i) {
        auto it = handle2Item_.find(stale[i]);
        if (it == handle2Item_.end()) continue;
        // Possibly a dangling pointer by now: it serves only as a map key and for comparison, and
        // must not be dereferenced.
        TreeItem* gone = it->second;
        handle2Item_.erase(it);
        if (auto found = item2Info_.find(gone); found != item2Info_.end()) {
            for (const auto& [grandchild, handle] : found->second.child2Handle)
                stale.push_back(handle);
            item2Info_.erase(found);
        }
        if (currItem_ == gone) currItem_ = nullptr;
    }
    // Deleting the direct children is enough, as the control removes everything below them. If the
    // selection was among them, the control picks another item and reports it through
    // TVN_SELCHANGEDW.
    for (HTREEITEM handle : children)
        ::SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(handle));
    (void)insertChildren(parent);
}

void TreeView::onItemChanged(TreeItem* item) {
    auto it = item2Info_.find(item);
    if (it == item2Info_.end()) return;
    TVITEMW tvi{};
    tvi.mask = TVIF_HANDLE | TVIF_TEXT;
    tvi.hItem = it->second.handle;
    tvi.pszText = LPSTR_TEXTCALLBACKW;
    applyImage(tvi, item);
    ::SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
    // A text asked for by callback stays as painted until the item is painted again.
    RECT box{};
    *reinterpret_cast<HTREEITEM*>(&box) = it->second.handle;
    // The message reads the item's handle from the start of the rectangle it then fills. FALSE
    // asks for the whole line, so that the icon is covered too; an item that is not visible gives
    // zero and needs no repaint.
    if (::SendMessageW(hwnd_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&box)))
        ::InvalidateRect(hwnd_, &box, TRUE);
}

LRESULT TreeView::onNotify(NMHDR* header, bool& handled) {
    handled = false;
    switch (header->code) {
        case TVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
            TreeItem* item = itemOf(info->item.hItem);
            if (!item) break;  // a handle no longer mapped: nothing to ask
            if (info->item.mask & TVIF_TEXT) {
                // Copying needs room for the text and its terminator, so ItemBufferText must
                // return at most cchTextMax - 1 units.
                const std::u16string text = ItemBufferText(item->Text(), info->item.cchTextMax);
                if (info->item.cchTextMax > 0) {
                    std::copy(text.begin(), text.end(), info->item.pszText);
                    info->item.pszText[text.size()] = L'\0';
                }
            }
            if (info->item.mask & TVIF_CHILDREN) info->item.cChildren = item->ChildCount();
            break;
        }
        case TVN_ITEMEXPANDINGW: {
            auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
            TreeItem* item = itemOf(view->itemNew.hItem);
            // This arrives before the node opens, so the children are there in time. The empty map
            // keeps a second expansion from inserting them again.
            if (item && view->action == TVE_EXPAND && lazyPopulation_ &&
                item2Info_[item].child2Handle.empty())
                (void)insertChildren(item);
            break;
        }
        case TVN_ITEMEXPANDEDW: {
            auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
            // The low byte holds the action and higher bits are flags: 0x8001, a collapse that
            // also discards the children, becomes 1, TVE_COLLAPSE.
            const UINT action = view->action & 0xFF;
            if (TreeItem* item = itemOf(view->itemNew.hItem);
                item && (action == TVE_EXPAND || action == TVE_COLLAPSE))
                expandedChanged_.Publish(item);
            break;
        }
        case TVN_SELCHANGEDW: {
            auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
            // Set before publishing, since the event carries no item and handlers read
            // CurrentItem. A cleared selection comes with a null handle and gives null.
            currItem_ = itemOf(view->itemNew.hItem);
            currentItemChanged_.Publish();
            break;
        }
        case NM_DBLCLK:
            itemActivated_.Publish();
            break;
        case TVN_KEYDOWN:
            if (reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_RETURN)
                itemActivated_.Publish();
            break;
        default:
            break;
    }
    return 0;
}

LRESULT TreeView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE:
            // In a dialog, Enter would otherwise press the default button. Claiming it here lets
            // the key reach the control, which reports it as TVN_KEYDOWN. Other keys keep the base
            // class's answer.
            if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Other windows, such as the control's own tooltip, notify through the same message;
            // their headers must not be read as tree notifications.
            if (header->hwndFrom != hwnd_) break;
            bool handled = false;
            const LRESULT result = onNotify(header, handled);
            if (handled) return result;
            break;
        }
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

gui::LayoutFlags TreeView::LayoutFlags() const {
    return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;
}

gui::Size TreeView::SizeHint() const {
    return DialogBaseUnitsToPixels({100, 100});
}

void TreeView::SetBackground(std::shared_ptr<gui::Brush> brush) {
    // The control fills its background with one colour, so only a solid brush can be passed on;
    // null or another kind falls back to the system window colour. The colour is read before the
    // brush is moved away.
    COLORREF color = ::GetSysColor(COLOR_WINDOW);
    if (auto* solid = dynamic_cast<SolidColorBrush*>(brush.get())) color = solid->Color().value;
    WidgetBase::SetBackground(std::move(brush));
    if (hwnd_) ::SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
}

void TreeView::ApplyDPI(int dpi) {
    WidgetBase::ApplyDPI(dpi);
    // As in SetModel, the control lets go of the list before it is disposed of.
    if (hwnd_) ::SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    images_.Dispose();
}

}  // namespace gui
