#include "gui/core/container.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/ScopeExit.h"
#include "gui/core/action.h"
#include "gui/core/application.h"
#include "gui/core/error.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/layoutpass.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/font.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

// Scheduling state, GUI thread only. An event counts against the form that was active when it
// began, and ends against that same form: the active form may change while it runs (a window
// shown, another program taking the foreground), and a count left behind would keep that form's
// layouts waiting for an end that never comes.
std::map<FormBase*, int>& inProgress() {
    static std::map<FormBase*, int> map;
    return map;
}
std::map<FormBase*, std::vector<Layout*>>& scheduled() {
    static std::map<FormBase*, std::vector<Layout*>> map;
    return map;
}
// The forms whose whole layout runs again when their event ends.
std::set<FormBase*>& resizeScheduled() {
    static std::set<FormBase*> forms;
    return forms;
}
// The counts of the events in progress when work handed to the GUI thread began, innermost last.
std::vector<std::map<FormBase*, int>>& setAside() {
    static std::vector<std::map<FormBase*, int>> counts;
    return counts;
}
bool& performing() {
    static bool performing = false;
    return performing;
}

bool ActiveFormHasEventInProgress() {
    auto& map = inProgress();
    auto it = map.find(App().ActiveForm());
    return App().ActiveForm() && it != map.end() && it->second > 0;
}

}  // namespace

namespace detail {

FormBase* BeginEvent() {
    FormBase* form = App().ActiveForm();
    ++inProgress()[form];
    return form;
}

void EndEvent(FormBase* form) {
    auto& map = inProgress();
    auto it = map.find(form);
    // Gone: the form went away while its event ran.
    if (it == map.end()) return;
    if (--it->second > 0) return;
    map.erase(it);
    PerformScheduledLayouts(form);
}

bool ScheduleLayout(Layout& layout) {
    FormBase* active = App().ActiveForm();
    if (!ActiveFormHasEventInProgress()) return false;
    auto& list = scheduled()[active];
    if (std::find(list.begin(), list.end(), &layout) == list.end()) list.push_back(&layout);
    return true;
}

void PerformScheduledLayouts(FormBase* form) {
    auto it = scheduled().find(form);
    if (it == scheduled().end()) return;
    std::vector<Layout*> layouts = std::move(it->second);
    scheduled().erase(it);
    if (layouts.empty()) return;
    const data::ScopeExit restore([previous = performing()] { performing() = previous; });
    performing() = true;
    if (resizeScheduled().erase(form) > 0) {
        if (form) LogFailure("form layout", form->ReapplyBounds());
        return;
    }
    for (Layout* layout : layouts) {
        ContainerBase* container = layout->Container();
        if (container && container->Form() != form) continue;
        LogFailure("layout update", layout->Update(false));
    }
}

void LayOutBeforeShow(FormBase& form) {
    const data::ScopeExit restore([previous = performing()] { performing() = previous; });
    performing() = true;
    // Outer layouts first: the children they move lay themselves out as they get their size,
    // and the walk catches the ones whose size stayed.
    WalkDescendants(form, [](WindowBase& w) {
        if (auto* container = w.AsContainer(); container && container->Layout())
            LogFailure("layout update", container->Layout()->UpdateIfStale());
        return true;
    });
}

EventsSetAside::EventsSetAside() {
    setAside().push_back(std::exchange(inProgress(), {}));
}

EventsSetAside::~EventsSetAside() {
    // Every event the work began has ended with it.
    inProgress() = std::move(setAside().back());
    setAside().pop_back();
}

void ForgetForm(FormBase* form) {
    inProgress().erase(form);
    for (auto& counts : setAside())
        counts.erase(form);
    scheduled().erase(form);
    resizeScheduled().erase(form);
}

}  // namespace detail

void WidgetBase::updateParentLayoutWithReset(bool reset) {
    gui::Layout* layout = clientOf_ ? clientOf_->Layout() : (parent_ ? parent_->Layout() : nullptr);
    // The layout measures the widget again at its next pass, even one that waits for a suspended
    // form.
    if (auto* base = dynamic_cast<LayoutBase*>(layout)) base->InvalidateMinSizeCache();
    FormBase* form = Form();
    if (!form || form->Suspended()) return;
    if (!parent_ && !clientOf_ && Handle()) {
        // The inner window of a compound widget: the widget around it decides.
        auto* outer = FromHandle(::GetParent(Handle()));
        if (auto* widget = outer ? outer->AsWidget() : nullptr)
            widget->innerLayoutRequested(*this, reset);
        return;
    }
    if (!layout) return;
    if (!(resizeScheduled().contains(App().ActiveForm()) && ActiveFormHasEventInProgress())) {
        if (clientOf_) {
            if (ActiveFormHasEventInProgress()) {
                resizeScheduled().insert(App().ActiveForm());
            } else {
                // Changes made together lay the form out once, when their batch ends.
                auto relayout = [form = Weak(*clientOf_)] {
                    if (FormBase* f = form.Get()) LogFailure("form layout", f->ReapplyBounds());
                };
                if (!LayoutBatch::Defer(clientOf_, relayout)) relayout();
                return;
            }
        } else {
            // A nested container: the request climbs to the form.
            parent_->updateParentLayoutWithReset(reset);
            return;
        }
    }
    (void)layout->Update(reset);
}

// Layouts.

LayoutBase::~LayoutBase() {
    for (auto& [form, list] : scheduled())
        std::erase(list, static_cast<Layout*>(this));
}

void LayoutBase::SetContainer(ContainerBase* container) {
    if (container == container_) return;
    container_ = container;
    if (container_) {
        updateMargins();
        updateSpacing();
        (void)Update(true);
    }
}

data::Status LayoutBase::SetMargins(gui::Margins m) {
    if (m == margins96dpi_) return {};
    if (m.HNear < 0 || m.VNear < 0 || m.HFar < 0 || m.VFar < 0)
        return data::Fail("margins must be positive");
    margins96dpi_ = m;
    updateMargins();
    return Update(false);
}

data::Status LayoutBase::SetSpacing(int spacing) {
    if (spacing == spacing96dpi_) return {};
    if (spacing < 0) return data::Fail("spacing cannot be negative");
    spacing96dpi_ = spacing;
    updateSpacing();
    return Update(false);
}

data::Status LayoutBase::SetAlignment(Alignment2D alignment) {
    if (alignment == alignment_) return {};
    if (alignment > AlignHFarVFar) return data::Fail("invalid Alignment value");
    alignment_ = alignment;
    return Update(false);
}

void LayoutBase::updateMargins() {
    if (container_) margins_ = container_->MarginsFrom96DPI(margins96dpi_);
}

void LayoutBase::updateSpacing() {
    if (container_) spacing_ = container_->IntFrom96DPI(spacing96dpi_);
}

gui::Size LayoutBase::MinSizeForSize(gui::Size size) {
    int dpi = container_ ? container_->DPI() : 96;
    auto key = std::make_pair(std::make_pair(size.Width, size.Height), dpi);
    auto it = sizeAndDPI2MinSize_.find(key);
    if (it != sizeAndDPI2MinSize_.end()) return it->second;
    gui::Size min = ComputeMinSize(size);
    sizeAndDPI2MinSize_[key] = min;
    return min;
}

data::Status LayoutBase::Update(bool reset) {
    if (!container_) return {};
    sizeAndDPI2MinSize_.clear();
    stale_ = true;
    if (reset) resetNeeded_ = true;
    if (container_->Suspended()) return {};
    if (waitsForForm()) {
        FormBase* form = container_->Form();
        if (!form || form->Suspended()) return {};
    }
    if (!performing() && detail::ScheduleLayout(*this)) return {};
    const gui::Size size = container_->ClientBoundsPixels().Size();
    auto items = Compute(size);
    resetNeeded_ = false;
    // Cleared before the children move: a change their moves cause makes the layout stale again.
    stale_ = false;
    laidOutSize_ = size;
    laidOutDpi_ = container_->DPI();
    auto applied = ApplyLayoutResults(*container_, items);
    if (!applied) stale_ = true;
    return applied;
}

data::Status LayoutBase::UpdateIfStale() {
    if (!stale_ && container_ && container_->ClientBoundsPixels().Size() == laidOutSize_ &&
        container_->DPI() == laidOutDpi_)
        return {};
    return Update(false);
}

data::Status ApplyLayoutResults(ContainerBase& container,
                                const std::vector<LayoutResultItem>& items) {
    // Many children of a shown container move with its drawing switched off and are repainted
    // once afterwards: moving each visible child separately costs far more.
    constexpr std::size_t kQuietMoveThreshold = 32;
    HWND handle = container.Handle();
    bool quiet = items.size() >= kQuietMoveThreshold && ::IsWindowVisible(handle);
    if (quiet) win::SendMessage(handle, WM_SETREDRAW, FALSE, 0);
    struct Redraw {
        HWND handle;
        bool quiet;
        ~Redraw() {
            if (!quiet) return;
            win::SendMessage(handle, WM_SETREDRAW, TRUE, 0);
            ::RedrawWindow(handle, nullptr, nullptr,
                           RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
    } redraw{handle, quiet};
    HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(items.size()));
    if (!hdwp) return data::Fail(win::LastError("BeginDeferWindowPos"));
    for (const auto& item : items) {
        gui::Rectangle current = item.widget->BoundsPixels();
        if (current == item.bounds) continue;
        hdwp = ::DeferWindowPos(hdwp, item.widget->Handle(), nullptr, item.bounds.X, item.bounds.Y,
                                item.bounds.Width, item.bounds.Height,
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        if (!hdwp) return data::Fail(win::LastError("DeferWindowPos"));
    }
    if (!::EndDeferWindowPos(hdwp)) return data::Fail(win::LastError("EndDeferWindowPos"));
    return {};
}

namespace {
// Shown within its top-level window: the window itself may not show yet, as a form is laid out
// before it first shows.
bool ShownInItsWindow(HWND hwnd) {
    for (; hwnd; hwnd = ::GetParent(hwnd)) {
        const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        if (!(style & WS_CHILD)) return true;
        if (!(style & WS_VISIBLE)) return false;
    }
    return true;
}
}  // namespace

std::vector<WidgetBase*> WidgetsToLayout(const WidgetList& children) {
    std::vector<WidgetBase*> result;
    for (auto* w : children.Items()) {
        if (!(ShownInItsWindow(w->Handle()) || w->AlwaysConsumeSpace())) continue;
        if (w->SizeHint() == gui::Size{} && w->LayoutFlags() == 0) continue;
        result.push_back(w);
    }
    return result;
}

void WalkDescendants(WindowBase& window, const std::function<bool(WindowBase&)>& f) {
    if (!f(window)) return;
    if (auto* form = window.AsForm()) {
        if (auto* client = form->ClientComposite()) WalkDescendants(*client, f);
        return;
    }
    if (auto* container = window.AsContainer()) {
        // Copy: a callback may change the list.
        std::vector<WidgetBase*> children = container->Children()->Items();
        for (auto* child : children)
            WalkDescendants(*child, f);
    } else if (auto* widget = window.AsWidget()) {
        for (auto* inner : widget->innerContainers())
            WalkDescendants(*inner, f);
        for (auto* inner : widget->innerWidgets())
            WalkDescendants(*inner, f);
    }
}

namespace {

// The windows that have had the font and the DPI during the DPI change being handled; null
// outside one. GUI thread only.
std::unique_ptr<std::unordered_set<const WindowBase*>> seenInApplyFontToDescendantsDuringDPIChange;
std::unique_ptr<std::unordered_set<const WindowBase*>> seenInApplyDPIToDescendantsDuringDPIChange;

// True when the window was not in the set yet (or no DPI change is being handled).
bool firstTimeIn(std::unordered_set<const WindowBase*>* seen, const WindowBase& window) {
    return !seen || seen->insert(&window).second;
}

}  // namespace

namespace detail {

DpiChangeScope::DpiChangeScope() {
    seenInApplyFontToDescendantsDuringDPIChange =
        std::make_unique<std::unordered_set<const WindowBase*>>();
    seenInApplyDPIToDescendantsDuringDPIChange =
        std::make_unique<std::unordered_set<const WindowBase*>>();
}

DpiChangeScope::~DpiChangeScope() {
    seenInApplyFontToDescendantsDuringDPIChange.reset();
    seenInApplyDPIToDescendantsDuringDPIChange.reset();
}

void DpiChangeScope::markDPIApplied(WindowBase& window) {
    if (seenInApplyDPIToDescendantsDuringDPIChange)
        seenInApplyDPIToDescendantsDuringDPIChange->insert(&window);
}

}  // namespace detail

namespace {
int layoutBatchDepth = 0;
std::vector<std::pair<const void*, std::function<void()>>>& batchedLayouts() {
    static std::vector<std::pair<const void*, std::function<void()>>> batched;
    return batched;
}
}  // namespace

LayoutBatch::LayoutBatch() {
    ++layoutBatchDepth;
}

LayoutBatch::~LayoutBatch() {
    if (--layoutBatchDepth > 0) return;
    // Work run here may open batches of its own; what they defer runs when they end.
    auto batched = std::move(batchedLayouts());
    batchedLayouts().clear();
    for (auto& [key, run] : batched) {
        try {
            run();
        } catch (...) {
            // A layout that fails leaves the widgets where they were, as a failed pass does.
        }
    }
}

bool LayoutBatch::Defer(const void* key, std::function<void()> run) {
    if (layoutBatchDepth == 0) return false;
    auto& batched = batchedLayouts();
    auto it = std::find_if(batched.begin(), batched.end(),
                           [key](const auto& entry) { return entry.first == key; });
    if (it != batched.end()) {
        it->second = std::move(run);
    } else {
        batched.emplace_back(key, std::move(run));
    }
    return true;
}

void applyFontToDescendants(WindowBase& window, gui::Font* font) {
    const LayoutBatch batch;
    window.WindowBase::applyFont(font);
    WalkDescendants(window, [&window, font](WindowBase& w) {
        if (&w == &window) return true;
        if (w.WindowBase::Font() != Font::Default()) return false;  // has a font of its own
        if (firstTimeIn(seenInApplyFontToDescendantsDuringDPIChange.get(), w)) w.applyFont(font);
        return true;
    });
}

void applyDPIToDescendants(WindowBase& window, int dpi) {
    window.WindowBase::ApplyDPI(dpi);
    WalkDescendants(window, [&window, dpi](WindowBase& w) {
        if (&w == &window) return true;
        if (firstTimeIn(seenInApplyDPIToDescendantsDuringDPIChange.get(), w)) w.ApplyDPI(dpi);
        return true;
    });
}

// Containers.

WindowBase* FirstFocusableDescendant(const WindowBase& container) {
    HWND found = nullptr;
    ::EnumChildWindows(
        container.Handle(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            if (::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd) &&
                (::GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP)) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (HWND h = found; h; h = ::GetParent(h))
        if (auto* w = WindowBase::FromHandle(h)) return w;
    return nullptr;
}

void ContainerBase::focusFirstCandidateDescendant() {
    WindowBase* w = FirstFocusableDescendant(*this);
    if (!w || !w->SetFocus()) return;
    // Focusing an edit selects its whole text; a moment later (once the messages posted before
    // have been handled) the selection is removed again, leaving the caret, unless the focus has
    // moved on meanwhile. Queued on this thread: no thread of its own outlives the window, or the
    // program.
    if (!dynamic_cast<TextSelecter*>(w)) return;
    gui::Synchronize<WindowBase>(Weak(*w), [](WindowBase& window) {
        if (!window.Focused()) return;
        if (auto* selecter = dynamic_cast<TextSelecter*>(&window))
            selecter->SetTextSelection(-1, -1);
    });
}

data::Status ContainerBase::paintEffects(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hwnd, &ps);
    struct EndPaint {
        HWND hwnd;
        PAINTSTRUCT* ps;
        ~EndPaint() { ::EndPaint(hwnd, ps); }
    } endPaint{hwnd, &ps};
    if (!hdc) return data::Fail(win::LastError("BeginPaint"));
    auto canvas = newCanvasFromHDC(hdc);
    if (!canvas) return data::Fail(canvas.error());
    auto draw = [&](WidgetBase& child, WidgetGraphicsEffect& effect) -> data::Status {
        gui::Rectangle b = child.BoundsPixels();
        ::ExcludeClipRect(hdc, b.X, b.Y, b.X + b.Width, b.Y + b.Height);
        return effect.Draw(child, **canvas);
    };
    // Copy: an effect may change the list.
    std::vector<WidgetBase*> children = children_.Items();
    for (auto* child : children) {
        WidgetGraphicsEffectList& effects = child->GraphicsEffects();
        for (int i = 0; i < effects.Len(); ++i) {
            WidgetGraphicsEffect* effect = effects.At(i).get();
            if (effect == InteractionEffect.get()) {
                auto* readOnlyer = dynamic_cast<ReadOnlyer*>(child);
                if (readOnlyer && readOnlyer->ReadOnly()) continue;
                if (!::IsWindowEnabled(child->Handle()) || !::IsWindowVisible(child->Handle()))
                    continue;
            }
            if (effect == FocusEffect.get()) continue;
            if (auto s = draw(*child, *effect); !s) return s;
        }
    }
    if (!FocusEffect) return {};
    // The focus may sit in an inner window of a widget (the edit of a combo box): the widget is
    // the nearest toolkit widget with a parent container.
    WidgetBase* focused = nullptr;
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h)) {
        auto* window = FromHandle(h);
        if (!window) continue;
        auto* widget = window->AsWidget();
        if (widget && widget->Parent()) {
            focused = widget;
            break;
        }
    }
    if (!focused || focused->Parent() != this) return {};
    WidgetGraphicsEffectList& effects = focused->GraphicsEffects();
    for (int i = 0; i < effects.Len(); ++i) {
        if (effects.At(i).get() != FocusEffect.get()) continue;
        if (auto s = draw(*focused, *FocusEffect); !s) return s;
    }
    return {};
}

ContainerBase::ContainerBase() : children_(this) {}

ContainerBase::~ContainerBase() {
    layout_.reset();
    DestroyQuietly();
}

std::unique_ptr<WidgetBase> ContainerBase::ReleaseOwned(WidgetBase& widget) {
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() == &widget) {
            auto result = std::move(*it);
            owned_.erase(it);
            return result;
        }
    }
    return nullptr;
}

data::Status ContainerBase::SetLayout(std::unique_ptr<gui::Layout> layout) {
    if (layout.get() == layout_.get()) return {};
    if (layout_) layout_->SetContainer(nullptr);
    layout_ = std::move(layout);
    if (layout_ && layout_->Container() != this) layout_->SetContainer(this);
    return {};
}

data::Status ContainerBase::SaveState() {
    for (auto* child : children_.Items())
        if (child->Persistent())
            if (auto s = child->SaveState(); !s) return s;
    return {};
}

data::Status ContainerBase::RestoreState() {
    for (auto* child : children_.Items())
        if (child->Persistent())
            if (auto s = child->RestoreState(); !s) return s;
    return {};
}

gui::LayoutFlags ContainerBase::LayoutFlags() const {
    return layout_ ? layout_->LayoutFlags() : gui::LayoutFlags{};
}

gui::Size ContainerBase::MinSizeHint() const {
    return layout_ ? layout_->MinSize() : gui::Size{};
}

void ContainerBase::SetSuspended(bool suspend) {
    bool was = Suspended();
    WindowBase::SetSuspended(suspend);
    if (was && !suspend && layout_) (void)layout_->Update(false);
}

void ContainerBase::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    for (auto* child : children_.Items()) {
        WalkDescendants(*child, [enabled](WindowBase& w) {
            if (enabled && !w.WindowBase::Enabled()) return false;
            w.applyEnabled(enabled);
            return true;
        });
    }
}

void ContainerBase::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    applyFontToDescendants(*this, font);
}

void ContainerBase::ApplySysColors() {
    (void)Invalidate();
    for (auto* child : children_.Items())
        child->ApplySysColors();
}

void ContainerBase::ApplyDPI(int dpi) {
    applyDPIToDescendants(*this, dpi);
    if (auto* base = dynamic_cast<LayoutBase*>(layout_.get())) {
        base->updateMargins();
        base->updateSpacing();
    }
    if (layout_) (void)layout_->Update(false);
}

LRESULT ContainerBase::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_SIZING:
            if (layout_) LogFailure("layout update", layout_->Update(false));
            // Whatever shows through from the parent moved relative to this container.
            if (Background() == NullBrush()) (void)Invalidate();
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (HBRUSH brush =
                    handleWMCTLCOLOR(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_PAINT:
            // A failing effect must not take the program down with it: the effects are
            // decoration, so the failure is logged and the window goes on working.
            if (auto s = paintEffects(hwnd); !s) data::Log("paint effects:", s.error());
            return 0;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (auto* w = FromHandle(header->hwndFrom); w && w != this)
                return w->WndProc(header->hwndFrom, msg, wParam, lParam);
            break;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (auto* w = FromHandle(item->hwndItem); w && w != this)
                return w->WndProc(item->hwndItem, msg, wParam, lParam);
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // From a scroll bar or slider control: it handles its own.
            auto control = reinterpret_cast<HWND>(lParam);
            if (auto* w = FromHandle(control); w && w != this)
                return w->WndProc(control, msg, wParam, lParam);
            break;
        }
        case WM_COMMAND:
            if (lParam != 0) {
                auto control = reinterpret_cast<HWND>(lParam);
                if (auto* w = FromHandle(control); w && w != this) {
                    w->WndProc(control, msg, wParam, lParam);
                    return 0;
                }
            } else if (HIWORD(wParam) == 0) {
                // A menu item or accelerator: the action with that command id.
                if (TriggerActionById(LOWORD(wParam))) return 0;
            }
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

void ContainerBase::SetDataBinder(std::shared_ptr<gui::DataBinder> binder) {
    if (binder == dataBinder_) return;
    if (dataBinder_) dataBinder_->SetBoundWidgets({});
    dataBinder_ = std::move(binder);
    if (!dataBinder_) return;
    // A container with a binder of its own keeps its subtree to itself.
    std::vector<WidgetBase*> widgets;
    WalkDescendants(*this, [&](WindowBase& window) {
        if (&window == this) return true;
        if (auto* container = window.AsContainer(); container && container->DataBinder())
            return false;
        if (auto* widget = window.AsWidget();
            widget && window.hasPropertyBoundToPath() &&
            std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
            widgets.push_back(widget);
        return true;
    });
    dataBinder_->SetBoundWidgets(std::move(widgets));
}

data::Status ContainerBase::onInsertingWidget(int, WidgetBase&) {
    return {};
}

data::Status ContainerBase::onInsertedWidget(int, WidgetBase& widget) {
    if (widget.Parent() != this)
        if (auto s = widget.SetParent(this); !s) return s;
    if (layout_) (void)layout_->Update(true);
    widget.applyFont(Font());
    return {};
}

data::Status ContainerBase::onRemovingWidget(int, WidgetBase& widget) {
    if (widget.Parent() == this) return widget.SetParent(nullptr);
    return {};
}

data::Status ContainerBase::onRemovedWidget(int, WidgetBase&) {
    if (layout_) (void)layout_->Update(true);
    return {};
}

data::Status ContainerBase::onClearingWidgets() {
    std::vector<WidgetBase*> children = children_.Items();
    for (auto* child : children)
        if (child->Parent() == this)
            if (auto s = child->SetParent(nullptr); !s) return s;
    return {};
}

data::Status ContainerBase::onClearedWidgets() {
    if (layout_) (void)layout_->Update(true);
    return {};
}

data::Result<Composite*> Composite::New(ContainerBase& parent, DWORD style) {
    return gui::New<Composite>(parent, style);
}

data::Status Composite::Create(WindowBase& parent, DWORD style) {
    SetPersistent(true);
    if (auto s = InitWidget(parent, L"Gui_Composite_Class", style | WS_CHILD | WS_VISIBLE,
                            WS_EX_CONTROLPARENT);
        !s)
        return s;
    // The parent's background shows through.
    SetBackground(SharedNullBrush());
    return {};
}

}  // namespace gui
