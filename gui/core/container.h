#pragma once
// Containers hold child widgets and arrange them with a layout.
//
// Layouts are scheduled: while a plain event of the active form is being published, layout
// requests (a widget whose size needs changed, a layout whose settings changed) are only
// collected, each layout once; they run in one pass when the outermost event returns, also when
// a handler failed. Outside events a request runs at once. Children are moved in one deferred
// window-positioning batch per container.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/core/databinder.h"
#include "gui/core/widget.h"

namespace gui {

class Layout {
  public:
    virtual ~Layout() = default;
    virtual ContainerBase* Container() const = 0;
    virtual void SetContainer(ContainerBase* container) = 0;
    virtual gui::LayoutFlags LayoutFlags() const = 0;
    virtual gui::Margins Margins() const = 0;
    virtual data::Status SetMargins(gui::Margins margins) = 0;
    virtual int Spacing() const = 0;
    virtual data::Status SetSpacing(int spacing) = 0;
    // In pixels.
    virtual gui::Size MinSize() = 0;
    virtual gui::Size MinSizeForSize(gui::Size size) = 0;
    virtual data::Status Update(bool reset) = 0;
    // A pass unless the children already stand where one would put them.
    virtual data::Status UpdateIfStale() { return Update(false); }
};

// The computed place of one child, in pixels of the container's client area.
struct LayoutResultItem {
    WidgetBase* widget = nullptr;
    gui::Rectangle bounds;
};

// What every layout shares: the container link, margins, spacing and alignment in 1/96 inch and
// in pixels, the scheduling gate and a cache of minimum sizes. A concrete layout computes the
// places of the children; the arithmetic itself belongs to gui/layout.
class LayoutBase : public Layout {
  public:
    LayoutBase() = default;
    ~LayoutBase() override;

    ContainerBase* Container() const override { return container_; }
    void SetContainer(ContainerBase* container) override;
    gui::Margins Margins() const override { return margins96dpi_; }
    data::Status SetMargins(gui::Margins margins) override;
    int Spacing() const override { return spacing96dpi_; }
    data::Status SetSpacing(int spacing) override;
    Alignment2D Alignment() const { return alignment_; }
    data::Status SetAlignment(Alignment2D alignment);
    gui::Margins MarginsPixels() const { return margins_; }
    int SpacingPixels() const { return spacing_; }

    // Prepares, asks the scheduling gate and, when the layout may run now, lays the children out.
    data::Status Update(bool reset) final;
    // Nothing when the last pass ran at the container's present client size and DPI and nothing
    // that a pass reads has changed since (a child's hints, visibility or font, the children, the
    // margins or spacing: each of those clears the cache of minimum sizes or asks for a pass).
    data::Status UpdateIfStale() final;

    gui::Size MinSize() override { return MinSizeForSize({}); }
    gui::Size MinSizeForSize(gui::Size size) override;

    void updateMargins();
    void updateSpacing();
    void InvalidateMinSizeCache() {
        sizeAndDPI2MinSize_.clear();
        stale_ = true;
    }

  protected:
    // The places of the children for the container's client size.
    virtual std::vector<LayoutResultItem> Compute(gui::Size clientSize) = 0;
    // The smallest client size the children need, given the size offered.
    virtual gui::Size ComputeMinSize(gui::Size offered) = 0;
    // Whether a pass waits while the container has no form or its form is suspended.
    virtual bool waitsForForm() const { return true; }
    bool resetNeeded_ = false;

  private:
    ContainerBase* container_ = nullptr;
    gui::Margins margins96dpi_, margins_;
    int spacing96dpi_ = 0, spacing_ = 0;
    Alignment2D alignment_ = AlignHVDefault;
    std::map<std::pair<std::pair<int, int>, int>, gui::Size> sizeAndDPI2MinSize_;
    // What the last completed pass ran at; stale until one completes.
    bool stale_ = true;
    gui::Size laidOutSize_;
    int laidOutDpi_ = 0;
};

class ContainerBase : public WidgetBase, public WidgetListObserver {
  public:
    ContainerBase();
    ~ContainerBase() override;

    ContainerBase* AsContainer() override { return this; }
    WidgetList* Children() { return &children_; }
    gui::Layout* Layout() const { return layout_.get(); }
    // The container owns its layout.
    data::Status SetLayout(std::unique_ptr<gui::Layout> layout);
    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    // The binder of the data shown in this container, or null. Setting one hands it the
    // descendants with a property bound to a path, leaving out the subtrees of containers that
    // have a binder of their own.
    const std::shared_ptr<gui::DataBinder>& DataBinder() const { return dataBinder_; }
    void SetDataBinder(std::shared_ptr<gui::DataBinder> binder);
    data::Status SaveState() override;
    data::Status RestoreState() override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    void SetSuspended(bool suspend) override;
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    void ApplySysColors() override;
    void ApplyDPI(int dpi) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Focuses the first descendant that can take the focus (visible, enabled, a tab stop).
    // A field that offers text selection loses the selection focusing made, 1 ms later.
    void focusFirstCandidateDescendant();

    // Ownership of the widgets made in (or moved to) this container.
    void Adopt(std::unique_ptr<WidgetBase> widget) { owned_.push_back(std::move(widget)); }
    std::unique_ptr<WidgetBase> ReleaseOwned(WidgetBase& widget);

    data::Status onInsertingWidget(int index, WidgetBase& widget) override;
    data::Status onInsertedWidget(int index, WidgetBase& widget) override;
    data::Status onRemovingWidget(int index, WidgetBase& widget) override;
    data::Status onRemovedWidget(int index, WidgetBase& widget) override;
    data::Status onClearingWidgets() override;
    data::Status onClearedWidgets() override;

  private:
    // Paints the graphics effects of the children around them.
    data::Status paintEffects(HWND hwnd);

    // Declared first so that it goes last: children are destroyed after the list and the layout
    // that point at them.
    std::vector<std::unique_ptr<WidgetBase>> owned_;
    WidgetList children_;
    std::unique_ptr<gui::Layout> layout_;
    std::shared_ptr<gui::DataBinder> dataBinder_;
    bool persistent_ = false;
};

using Container = ContainerBase;

// The plain container.
class Composite : public ContainerBase {
  public:
    static data::Result<Composite*> New(ContainerBase& parent, DWORD style = 0);
    // Creates the window; `parent` is a container or, for a form's client area, the form.
    data::Status Create(WindowBase& parent, DWORD style = 0);
};

// Makes a widget of type W inside `parent`, which owns it: W must have a Create(ContainerBase&,
// args...) that makes its window.
template <class W, class... Args>
data::Result<W*> New(ContainerBase& parent, Args&&... args) {
    auto widget = std::make_unique<W>();
    if (auto s = widget->Create(parent, std::forward<Args>(args)...); !s)
        return std::unexpected(s.error());
    W* raw = widget.get();
    parent.Adopt(std::move(widget));
    return raw;
}

// The first descendant window that can take the focus, as its nearest toolkit window, or null.
WindowBase* FirstFocusableDescendant(const WindowBase& container);

// Calls f on the window and, while f returns true, on its descendants (children of containers in
// order).
void WalkDescendants(WindowBase& window, const std::function<bool(WindowBase&)>& f);

// Applies the font to the window itself, then hands it to every descendant without a font of its
// own (whose subtree keeps its own font as well). While a form handles a change of DPI, each
// descendant is handed the font once, however many containers around it walk their subtrees.
void applyFontToDescendants(WindowBase& window, gui::Font* font);
// Applies the DPI to the window itself (its font), then to every descendant; while a form handles
// a change of DPI, each descendant gets it once.
void applyDPIToDescendants(WindowBase& window, int dpi);

// Moves the children to their computed bounds in one deferred positioning.
data::Status ApplyLayoutResults(ContainerBase& container,
                                const std::vector<LayoutResultItem>& items);

// The children that take part in a layout: visible ones (or hidden ones that keep their space),
// leaving out any with a zero size hint and no layout flags.
std::vector<WidgetBase*> WidgetsToLayout(const WidgetList& children);

// Changes that reach many widgets at once (a new font, a row of buttons shown or hidden together)
// come in a batch: a window that would measure its whole content at each change waits until the
// batch ends and measures once, and a form outside an event lays itself out once. Batches nest;
// GUI thread only.
class LayoutBatch {
  public:
    LayoutBatch();
    ~LayoutBatch();
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;
    // While a batch is open: keeps `run` under `key` (a later call for the same key replaces it),
    // to run once when the outermost batch ends, and answers true. False when no batch is open.
    static bool Defer(const void* key, std::function<void()> run);
};

namespace detail {
// Lives while a form handles a change of DPI: the windows that have had the font and the DPI of
// the descendant walks are remembered, so nested containers that walk their own subtrees again
// scale each window once.
class DpiChangeScope {
  public:
    DpiChangeScope();
    ~DpiChangeScope();
    DpiChangeScope(const DpiChangeScope&) = delete;
    DpiChangeScope& operator=(const DpiChangeScope&) = delete;
    // Counts the window as having had the DPI (a form's client area, which the form scales
    // itself).
    static void markDPIApplied(WindowBase& window);
};
// The scheduling gate: true when the layout was collected to run later.
bool ScheduleLayout(Layout& layout);
void PerformScheduledLayouts(FormBase* form);
// Forgets a form or layout that goes away.
void ForgetForm(FormBase* form);
}  // namespace detail

}  // namespace gui
