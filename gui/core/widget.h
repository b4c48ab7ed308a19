#pragma once
// A widget is a child window that lives in a container and takes part in its layout.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/window.h"

namespace gui {

class WidgetBase;
class WidgetGraphicsEffect;
class WidgetGraphicsEffectList;

// Widgets whose input can be switched off without disabling them (edits, for example).
class ReadOnlyer {
  public:
    virtual ~ReadOnlyer() = default;
    virtual bool ReadOnly() const = 0;
};

// Widgets with a selectable text; SetTextSelection(-1, -1) removes the selection and keeps the
// caret.
class TextSelecter {
  public:
    virtual ~TextSelecter() = default;
    virtual void SetTextSelection(int start, int end) = 0;
};

// Told about every change of a children list, before and after; an error refuses or undoes it.
class WidgetListObserver {
  public:
    virtual ~WidgetListObserver() = default;
    virtual data::Status onInsertingWidget(int index, WidgetBase& widget) = 0;
    virtual data::Status onInsertedWidget(int index, WidgetBase& widget) = 0;
    virtual data::Status onRemovingWidget(int index, WidgetBase& widget) = 0;
    virtual data::Status onRemovedWidget(int index, WidgetBase& widget) = 0;
    virtual data::Status onClearingWidgets() = 0;
    virtual data::Status onClearedWidgets() = 0;
};

// The ordered children of a container (not owning them).
class WidgetList {
  public:
    explicit WidgetList(WidgetListObserver* observer) : observer_(observer) {}
    int Len() const { return static_cast<int>(items_.size()); }
    WidgetBase& At(int index) const;
    int Index(const WidgetBase& widget) const;
    bool Contains(const WidgetBase& widget) const { return Index(widget) >= 0; }
    bool containsHandle(HWND hwnd) const;
    data::Status Add(WidgetBase& widget) { return Insert(Len(), widget); }
    data::Status Insert(int index, WidgetBase& widget);
    data::Status Remove(WidgetBase& widget);
    data::Status RemoveAt(int index);
    data::Status Clear();
    const std::vector<WidgetBase*>& Items() const { return items_; }
    void SetObserver(WidgetListObserver* observer) { observer_ = observer; }

  private:
    std::vector<WidgetBase*> items_;
    WidgetListObserver* observer_;
    WidgetBase* widgetInRemoval_ = nullptr;
};

class WidgetBase : public WindowBase {
  public:
    WidgetBase();
    ~WidgetBase() override;
    WidgetBase* AsWidget() override { return this; }

    // The effects that the parent draws around the widget, in drawing order.
    WidgetGraphicsEffectList& GraphicsEffects() { return *graphicsEffects_; }
    // Repaints the strips around the widget in which its parent draws the effects.
    void invalidateBorderInParent();
    // Whether the parent repaints the strips around the widget when its focus changes (the focus
    // effect); a window that takes the focus without showing it says no.
    virtual bool FocusShowsInParent() const { return true; }

    ContainerBase* Parent() const { return parent_; }
    // The form that holds the widget.
    FormBase* Form();
    Alignment2D Alignment() const { return alignment_; }
    data::Status SetAlignment(Alignment2D alignment);
    bool AlwaysConsumeSpace() const { return alwaysConsumeSpace_; }
    data::Status SetAlwaysConsumeSpace(bool always);
    virtual gui::LayoutFlags LayoutFlags() const { return gui::LayoutFlags{}; }
    // In pixels.
    virtual gui::Size MinSizeHint() const { return {10, 10}; }
    virtual gui::Size SizeHint() const { return MinSizeHint(); }
    // The least size that shows the content whole (a button's caption), which no maximum given
    // to the widget cuts; none by default (pixels).
    virtual gui::Size ContentMinSize() const { return {}; }
    // What the widget shows of itself, around which its effects are drawn (pixels of the parent's
    // client area): its bounds unless it shows less of them.
    virtual gui::Rectangle EffectBoundsPixels() const { return BoundsPixels(); }
    // Moves the widget to another container (which then owns it) or out of any (null).
    data::Status SetParent(ContainerBase* parent);

    // Raises the parent first, then the widget.
    data::Status BringToTop() override;
    bool Enabled() const override;
    gui::Font* Font() const override;
    void applyFont(gui::Font* font) override;
    gui::Rectangle BoundsPixels() const override;
    data::Status SetMinMaxSize(gui::Size min, gui::Size max) override;

    // Asks for a new layout after the widget's size needs changed (see container.h).
    void updateParentLayoutWithReset(bool reset);
    void updateParentLayout() { updateParentLayoutWithReset(false); }
    // A window of the toolkit that is no child of a container but lives inside this widget (the
    // inner composite of a scroll view or group box, a tab page) asks for a new layout; by
    // default the request climbs on to this widget's parent.
    virtual void innerLayoutRequested(WidgetBase& inner, bool reset) {
        updateParentLayoutWithReset(reset);
    }
    // Containers inside this widget that are no children of a container (tab pages); descendant
    // walks visit them.
    virtual std::vector<ContainerBase*> innerContainers() { return {}; }
    // Widgets inside this widget that are no children of a container (the number edit's inner
    // edit); descendant walks visit them.
    virtual std::vector<WidgetBase*> innerWidgets() { return {}; }

    // Set when this widget is the client area of a form.
    FormBase* ClientOf() const { return clientOf_; }

    // The widget's text in the process-wide tool tip; also its "ToolTipText" property.
    std::string ToolTipText();
    data::Status SetToolTipText(std::string_view text);

  protected:
    // Registers the new window with the process-wide tool tip.
    data::Status init() override;
    // Creates the child window inside `parent` (a container or, for a form's client area, the
    // form) and appends it to the container's children.
    data::Status InitWidget(WindowBase& parent, const wchar_t* className, DWORD style,
                            DWORD exStyle);

  private:
    friend class WidgetList;
    friend class ContainerBase;
    friend class FormBase;
    class EffectsObserver;
    std::unique_ptr<EffectsObserver> effectsObserver_;
    std::unique_ptr<WidgetGraphicsEffectList> graphicsEffects_;
    ContainerBase* parent_ = nullptr;
    FormBase* form_ = nullptr;
    FormBase* clientOf_ = nullptr;
    Alignment2D alignment_ = AlignHVDefault;
    bool alwaysConsumeSpace_ = false;
    EventPublisher toolTipTextChanged_;
    bool inToolTip_ = false;  // joined the shared tool tip
};

using Widget = WidgetBase;

// The root form of a widget's window, or null.
FormBase* Ancestor(const WindowBase& widget);
// Per axis the larger of the minimum size and the hint, capped by a positive maximum, but never
// below the content's own minimum (pixels).
gui::Size MinSizeEffective(const WidgetBase& widget);
// The maximum size given to the widget, raised where it is positive to the content's own minimum,
// so that a caller's fixed size never cuts a caption (pixels; 0 in a dimension means none).
gui::Size MaxSizeEffective(const WidgetBase& widget);

}  // namespace gui
