#pragma once
// The declarative builder: turns a tree of window descriptions into live toolkit widgets.
//
// A description is an aggregate that lists its fields through data/Fields.h (the window and
// widget groups below are embedded records, so their fields count as the description's own).
// Its Create makes the widget under the builder's current parent, stores it through AssignTo and
// hands it to InitWidget, which applies the common fields in a fixed order, places the widget in
// its parent's layout, builds a container's children and data binder and, at the root, binds
// every property built (the property pass) and runs the work deferred until the whole tree
// exists. Fields are read by name: a field a description doesn't declare reads as its zero
// value; one of another type than asked for is a programming error (data::Panic).
//
// Ownership: everything a build makes lives with the widgets and the form; a failed build
// disposes what it made and clears every AssignTo variable it filled. GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/Error.h"
#include "data/Expression.h"
#include "data/Fields.h"
#include "gui/core/action.h"
#include "gui/core/bindingexpression.h"
#include "gui/core/container.h"
#include "gui/core/databinder.h"
#include "gui/core/event.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/menu.h"
#include "gui/declarative/described.h"
#include "gui/declarative/property.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/color.h"
#include "gui/graphics/font.h"
#include "gui/layout/placement.h"

// Descriptions are written with designated initializers that name only the fields they need; the
// rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace gui::decl {

class Builder;
struct DataBinder;

// A size in 1/96 inch (form sizes: pixels).
struct Size {
    int Width = 0;
    int Height = 0;
    gui::Size toW() const { return {Width, Height}; }
};

// Layout margins in 1/96 inch.
struct Margins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool isZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    gui::Margins toW() const { return {Left, Top, Right, Bottom}; }
};

// Calls a menu item description's createAction.
struct CallCreateAction {
    template <class D>
    static data::Result<gui::ActionPtr> Call(const D& d, Builder& b, gui::Menu* menu) {
        return d.createAction(b, menu);
    }
};

// Any widget description (controls and containers).
using Widget = Described<CallCreate, data::Status, Builder&>;
// Any layout description (HBox, VBox, Grid, Flow).
using Layout = Described<CallCreate, data::Result<std::unique_ptr<gui::Layout>>>;
// Any menu item description (Action, Menu, Separator).
using MenuItem = Described<CallCreateAction, data::Result<gui::ActionPtr>, Builder&, gui::Menu*>;
// Any brush description (SolidColorBrush).
using Brush = Described<CallCreate, data::Result<std::shared_ptr<gui::Brush>>>;

// A font: none (the widget keeps its own) when Family is empty and PointSize is 0.
struct Font {
    std::string Family;
    int PointSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    data::Result<gui::Font*> Create() const;
};

struct SolidColorBrush {
    gui::Color Color;
    data::Result<std::shared_ptr<gui::Brush>> Create() const;
};

using Handler = std::function<void()>;
using KeyHandler = gui::KeyEvent::Handler;
using MouseHandler = gui::MouseEvent::Handler;

// The fields of every description that becomes a window, in declared order.
struct WindowFields {
    Brush Background;
    std::vector<MenuItem> ContextMenuItems;
    bool DoubleBuffering = false;
    Property Enabled;
    decl::Font Font;
    Size MaxSize;
    Size MinSize;
    std::string Name;
    Handler OnBoundsChanged;
    KeyHandler OnKeyDown;
    KeyHandler OnKeyPress;
    KeyHandler OnKeyUp;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    Handler OnSizeChanged;
    Handler OnScrolled;  // the descriptions of scrolling widgets only
    bool Persistent = false;
    bool RightToLeftReading = false;
    Property ToolTipText;
    Property Visible;

    static constexpr auto Fields() {
        using W = WindowFields;
        return std::tuple{data::Field("Background", &W::Background),
                          data::Field("ContextMenuItems", &W::ContextMenuItems),
                          data::Field("DoubleBuffering", &W::DoubleBuffering),
                          data::Field("Enabled", &W::Enabled),
                          data::Field("Font", &W::Font),
                          data::Field("MaxSize", &W::MaxSize),
                          data::Field("MinSize", &W::MinSize),
                          data::Field("Name", &W::Name),
                          data::Field("OnBoundsChanged", &W::OnBoundsChanged),
                          data::Field("OnKeyDown", &W::OnKeyDown),
                          data::Field("OnKeyPress", &W::OnKeyPress),
                          data::Field("OnKeyUp", &W::OnKeyUp),
                          data::Field("OnMouseDown", &W::OnMouseDown),
                          data::Field("OnMouseMove", &W::OnMouseMove),
                          data::Field("OnMouseUp", &W::OnMouseUp),
                          data::Field("OnSizeChanged", &W::OnSizeChanged),
                          data::Field("OnScrolled", &W::OnScrolled),
                          data::Field("Persistent", &W::Persistent),
                          data::Field("RightToLeftReading", &W::RightToLeftReading),
                          data::Field("ToolTipText", &W::ToolTipText),
                          data::Field("Visible", &W::Visible)};
    }
};

// The fields of controls and containers inside a form: how they sit in their parent's layout.
struct WidgetFields {
    Alignment2D Alignment = AlignHVDefault;
    bool AlwaysConsumeSpace = false;
    int Column = 0;
    int ColumnSpan = 0;
    std::vector<WidgetGraphicsEffectPtr> GraphicsEffects;
    int Row = 0;
    int RowSpan = 0;
    int StretchFactor = 0;

    static constexpr auto Fields() {
        using W = WidgetFields;
        return std::tuple{data::Field("Alignment", &W::Alignment),
                          data::Field("AlwaysConsumeSpace", &W::AlwaysConsumeSpace),
                          data::Field("Column", &W::Column),
                          data::Field("ColumnSpan", &W::ColumnSpan),
                          data::Field("GraphicsEffects", &W::GraphicsEffects),
                          data::Field("Row", &W::Row),
                          data::Field("RowSpan", &W::RowSpan),
                          data::Field("StretchFactor", &W::StretchFactor)};
    }
};

// The field of that name when the description declares it, else a zero value; a field of
// another type is a programming error.
// A pointer to the field of that name when the description declares it, else null; a field of
// another type is a programming error.
template <class T, class D>
const T* FieldPointerOrNull(const D& d, std::string_view name) {
    const T* out = nullptr;
    data::VisitField(d, name, [&](std::string_view, const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<M, T>)
            out = &member;
        else
            data::Panic(std::string(name) + ": field of unexpected type");
    });
    return out;
}

// The field of that name when the description declares it, else a zero value; a field of
// another type is a programming error.
template <class T, class D>
const T& FieldOf(const D& d, std::string_view name) {
    static const T zero{};
    const T* field = FieldPointerOrNull<T>(d, name);
    return field ? *field : zero;
}

namespace detail {

// The common fields of one description, read by name.
struct CommonFields {
    const Brush* background = nullptr;
    const std::vector<MenuItem>* contextMenuItems = nullptr;
    bool doubleBuffering = false;
    const decl::Font* font = nullptr;
    Size maxSize, minSize;
    const std::string* name = nullptr;
    const Handler *onBoundsChanged = nullptr, *onSizeChanged = nullptr, *onScrolled = nullptr;
    const KeyHandler *onKeyDown = nullptr, *onKeyPress = nullptr, *onKeyUp = nullptr;
    const MouseHandler *onMouseDown = nullptr, *onMouseMove = nullptr, *onMouseUp = nullptr;
    bool rightToLeftReading = false;
    CellRequest cell;
    Alignment2D alignment = AlignHVDefault;
    bool alwaysConsumeSpace = false;
    const std::vector<WidgetGraphicsEffectPtr>* graphicsEffects = nullptr;
    // containers
    const std::vector<Widget>* children = nullptr;
    const decl::DataBinder* dataBinder = nullptr;
    const decl::Layout* layout = nullptr;
};

// Reads the common fields from one walk over a description's fields: a field whose name is one
// of theirs is taken, the first of a name counting; a common name on a field of another type is a
// programming error. One walk with one call per field keeps each description's instantiations few
// (a lookup by name per common field made the builder's files the slowest of the build).
class CommonFieldReader {
  public:
    void Take(std::string_view name, const std::type_info& type, const void* member);
    // The fields read; those the description lacks read as zero values.
    CommonFields Finish() const;

  private:
    CommonFields fields_;
    std::uint32_t taken_ = 0;
};

template <class D>
CommonFields ReadCommonFields(const D& d);

// Sets or binds the properties of w after the fields of d, in declared order.
using PropertyPass = data::Status (*)(Builder&, const void* d, gui::WindowBase& w);
template <class D>
data::Status InitProperties(Builder& b, const void* d, gui::WindowBase& w);

}  // namespace detail

class Builder {
  public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // Applies the common fields of d to w (made by d's Create), then customInit (d's own
    // fields); see the header comment. On failure w is disposed.
    template <class D>
    data::Status InitWidget(const D& d, gui::WindowBase& w,
                            std::function<data::Status()> customInit = {}) {
        return initWidget(detail::ReadCommonFields(d), &d, &detail::InitProperties<D>, w,
                          std::move(customInit));
    }

    // The container new widgets are made in.
    gui::ContainerBase* Parent() const { return parent_; }
    // Runs once the root has been built and its properties bound, in the order registered.
    void Defer(std::function<data::Status()> f) { deferred_.push_back(std::move(f)); }

    // Stores the widget through an AssignTo variable (when given) and remembers the variable, so
    // that a failed build can clear it.
    template <class V, class U>
    void Assign(V* variable, U&& value) {
        if (!variable) return;
        *variable = std::forward<U>(value);
        assigned_.push_back([variable] { *variable = nullptr; });
    }
    // Keeps a description made during the build (a copy with fields of its own) until the build
    // ends: the property pass reads its fields again.
    void KeepUntilBuilt(std::shared_ptr<const void> description) {
        keptDescriptions_.push_back(std::move(description));
    }
    // Clears every AssignTo variable the build filled.
    void ClearAssigned();

    // Handlers that table and tree views queue for the form to run after the build.
    void QueueStarted(std::function<void()> f) { onStarted_.push_back(std::move(f)); }
    // Runs the queued start handlers in order and empties the list.
    void RunStarted();

    // Named things that binding expressions may use.
    std::map<std::string, std::shared_ptr<gui::Expression>, std::less<>>& Expressions() {
        return expressions_;
    }
    data::ExpressionFunctions& Functions() { return functions_; }
    gui::WindowBase* WindowNamed(std::string_view name) const;
    std::shared_ptr<gui::DataBinder> DataBinderNamed(std::string_view name) const;
    // The binder the description of a container made for it, or null.
    std::shared_ptr<gui::DataBinder> DataBinderOf(const gui::WindowBase& w) const {
        auto it = window2DataBinder_.find(&w);
        return it == window2DataBinder_.end() ? nullptr : it->second;
    }

    // What a bindable value becomes: another widget's property, an expression or condition the
    // property follows, or neither (a plain value, or a binding whose text is a data path).
    gui::BindingTarget conditionOrProperty(const Property& value);

    // Keeps an object made for the build (an expression, a validator) as long as the window
    // that uses it.
    void Keep(gui::WindowBase& w, std::shared_ptr<void> object);

    // Sets or binds one property after a field's value (used by the property pass).
    data::Status bindProperty(gui::WindowBase& w, std::string_view field, const Property& value);
    data::Status setPlainProperty(gui::WindowBase& w, std::string_view field,
                                  const PropertyValue& value);

    int level() const { return level_; }

  private:
    friend data::Status BuildInto(gui::ContainerBase& parent, const std::vector<Widget>& children);

    data::Status initWidget(const detail::CommonFields& c, const void* d, detail::PropertyPass pass,
                            gui::WindowBase& w, std::function<data::Status()> customInit);
    data::Status applyCommon(const detail::CommonFields& c, gui::WindowBase& w);
    data::Result<GridCell> place(const detail::CommonFields& c, gui::WidgetBase& widget);
    data::Status buildContainer(const detail::CommonFields& c, gui::WindowBase& w,
                                gui::ContainerBase& container);
    data::Status initProperties();
    data::Status runDeferred();

    struct DeclWidget {
        const void* d;
        detail::PropertyPass pass;
        gui::WindowBase* w;
    };

    int level_ = 0;
    GridCursor grid_;
    gui::ContainerBase* parent_ = nullptr;
    std::vector<DeclWidget> declWidgets_;
    std::map<std::string, gui::WindowBase*, std::less<>> name2Window_;
    std::map<std::string, std::shared_ptr<gui::DataBinder>, std::less<>> name2DataBinder_;
    std::map<const gui::WindowBase*, std::shared_ptr<gui::DataBinder>> window2DataBinder_;
    std::vector<std::function<data::Status()>> deferred_;
    std::map<std::string, std::shared_ptr<gui::Expression>, std::less<>> expressions_;
    data::ExpressionFunctions functions_;
    std::vector<std::function<void()>> assigned_;
    std::vector<std::function<void()>> onStarted_;
    std::vector<std::shared_ptr<const void>> keptDescriptions_;
};

// Builds descriptions as the last children of an existing container, as the build of a form does
// for its own: the property pass and the deferred work once every child exists (binders set and
// reset), then the start handlers. The container lays out once, at the end. A failed build
// disposes every child it made, clears the AssignTo variables it filled and runs nothing later.
data::Status BuildInto(gui::ContainerBase& parent, const std::vector<Widget>& children);

// Attaches a handler to an event when one is given.
template <class E>
void AttachIfGiven(E& event, const typename E::Handler& handler) {
    if (handler) (void)event.Attach(handler);
}

// The container a window's children go in: a form's client area, a group box's or scroll view's
// inner composite, a container itself; null for other widgets.
gui::ContainerBase* ContainerOf(gui::WindowBase& w);

namespace detail {

template <class D>
CommonFields ReadCommonFields(const D& d) {
    CommonFieldReader reader;
    data::ForEachField(d, [&reader](std::string_view name, const auto& member) {
        reader.Take(name, typeid(std::remove_cvref_t<decltype(member)>), &member);
    });
    return reader.Finish();
}

template <class T>
inline constexpr bool IsPropertyValueType = std::is_copy_constructible_v<T>;

template <class D>
data::Status InitProperties(Builder& b, const void* p, gui::WindowBase& w) {
    const D& d = *static_cast<const D*>(p);
    data::Status result;
    data::ForEachField(d, [&](std::string_view name, const auto& member) {
        if (!result) return;
        using M = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<M, Property>) {
            result = b.bindProperty(w, name, member);
        } else if constexpr (std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) {
            // A plain field whose name meets a property is set again after the settings step.
            if (w.Property(name)) result = b.setPlainProperty(w, name, PropertyValue(member));
        }
    });
    return result;
}

}  // namespace detail

}  // namespace gui::decl
