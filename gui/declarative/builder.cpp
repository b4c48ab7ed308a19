/*
 * Builds a tree of windows from descriptions, in passes. While the tree is made, initWidget
 * applies the common fields, places the widget, creates its children and records it for later.
 * Once the root has its whole tree, properties are bound, so that an expression may name any
 * window in it, and then the deferred steps run. The passes share the builder's name maps, current
 * parent and grid cursor, the last two restored after each container. A failed build disposes of
 * its windows and clears the assigned pointers. BuildInto runs the same passes for new children of
 * an existing container.
 */
#include "gui/declarative/builder.h"

#include <cstdint>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/containers/groupbox.h"
#include "gui/containers/scrollview.h"
#include "gui/containers/splitter.h"
#include "gui/containers/splitterlayout.h"
#include "gui/core/form.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/layouts.h"
#include "gui/graphics/brush.h"

namespace gui::decl {

namespace {

// Runs a function on every way out of a scope.
template <class F>
class OnExit {
  public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    // Copying is deleted, since a copy would run the function a second time.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    ~OnExit() { f_(); }

  private:
    F f_;
};

data::Status SetLayoutOf(gui::WindowBase& w, std::unique_ptr<gui::Layout> layout) {
    // The named kinds are tried before the general container, which takes what is left; a window
    // that is none of these fails.
    if (auto* form = w.AsForm()) return form->SetLayout(std::move(layout));
    if (auto* group = dynamic_cast<gui::GroupBox*>(&w)) return group->SetLayout(std::move(layout));
    if (auto* scroll = dynamic_cast<gui::ScrollView*>(&w))
        return scroll->SetLayout(std::move(layout));
    if (auto* splitter = dynamic_cast<gui::Splitter*>(&w))
        return splitter->SetLayout(std::move(layout));
    if (auto* container = w.AsContainer()) return container->SetLayout(std::move(layout));
    return data::Fail("window takes no layout");
}

void SetDataBinderOf(gui::WindowBase& w, std::shared_ptr<gui::DataBinder> binder) {
    // The binder is made only for windows that ContainerOf accepts, so one of the two branches
    // applies.
    if (auto* form = w.AsForm())
        form->SetDataBinder(std::move(binder));
    else if (auto* container = ContainerOf(w))
        container->SetDataBinder(std::move(binder));
}

// Objects a build made for a window (expressions, validators, presenters): the properties of the
// window that follow them are unbound before they go.
class KeptObjects {
  public:
    void Add(std::shared_ptr<void> object) { objects_.push_back(std::move(object)); }
    // Properties let go of their sources first, because a source may be a raw pointer into an
    // object held here; releasing the objects first would leave it dangling. Both lists end empty,
    // so a second call does nothing.
    void Dispose() {
        for (auto* property : properties_)
            (void)property->SetSource({});
        properties_.clear();
        objects_.clear();
    }
    // The pointer is not owned, and Dispose calls through it unchecked, so it must not be null and
    // must still be valid then.
    void Follows(gui::Property* property) { properties_.push_back(property); }

  private:
    // A shared pointer to void still destroys the object as its real type, so one list holds
    // objects of different types.
    std::vector<std::shared_ptr<void>> objects_;
    std::vector<gui::Property*> properties_;
};

// Raises the stretch factors of the child's column and row to its own when lower; errors are of
// no consequence here.
void RaiseStretch(gui::GridLayout& grid, int column, int row, int stretch) {
    // The largest factor wins whatever the order of the children: with a column at 1, a child of 3
    // raises it to 3 and a later child of 2 leaves it there.
    if (grid.ColumnStretchFactor(column) < stretch)
        (void)grid.SetColumnStretchFactor(column, stretch);
    if (grid.RowStretchFactor(row) < stretch) (void)grid.SetRowStretchFactor(row, stretch);
}

// A common field: its name, its type, and where a field of the description is kept.
struct CommonFieldSlot {
    std::string_view name;
    const std::type_info& type;
    // Stores larger fields as pointers into the description and flags, numbers and sizes as
    // copies. The member must really be of the slot's type.
    void (*keep)(detail::CommonFields& c, const void* member);
};

template <class T>
const T& As(const void* member) {
    // The cast checks nothing; Take compares the types before it calls a slot.
    return *static_cast<const T*>(member);
}

// The field itself when the description has it, else a zero value.
template <class T>
const T* OrZero(const T* field) {
    // One zero value for each type, which lasts as long as the program, so its address may be kept
    // in the common fields.
    static const T zero{};
    return field ? field : &zero;
}

std::span<const CommonFieldSlot> CommonFieldSlots() {
    using C = detail::CommonFields;
    // Static, because the returned span only points at the table. An entry's index is also the
    // number of its bit in taken_.
    static const CommonFieldSlot slots[] = {
        {"Background", typeid(Brush), [](C& c, const void* m) { c.background = &As<Brush>(m); }},
        {"ContextMenuItems", typeid(std::vector<MenuItem>),
         [](C& c, const void* m) { c.contextMenuItems = &As<std::vector<MenuItem>>(m); }},
        {"DoubleBuffering", typeid(bool),
         [](C& c, const void* m) { c.doubleBuffering = As<bool>(m); }},
        {"Font", typeid(decl::Font), [](C& c, const void* m) { c.font = &As<decl::Font>(m); }},
        {"MaxSize", typeid(Size), [](C& c, const void* m) { c.maxSize = As<Size>(m); }},
        {"MinSize", typeid(Size), [](C& c, const void* m) { c.minSize = As<Size>(m); }},
        {"Name", typeid(std::string), [](C& c, const void* m) { c.name = &As<std::string>(m); }},
        {"OnBoundsChanged", typeid(Handler),
         [](C& c, const void* m) { c.onBoundsChanged = &As<Handler>(m); }},
        {"OnKeyDown", typeid(KeyHandler),
         [](C& c, const void* m) { c.onKeyDown = &As<KeyHandler>(m); }},
        {"OnKeyPress", typeid(KeyHandler),
         [](C& c, const void* m) { c.onKeyPress = &As<KeyHandler>(m); }},
        {"OnKeyUp", typeid(KeyHandler),
         [](C& c, const void* m) { c.onKeyUp = &As<KeyHandler>(m); }},
        {"OnMouseDown", typeid(MouseHandler),
         [](C& c, const void* m) { c.onMouseDown = &As<MouseHandler>(m); }},
        {"OnMouseMove", typeid(MouseHandler),
         [](C& c, const void* m) { c.onMouseMove = &As<MouseHandler>(m); }},
        {"OnMouseUp", typeid(MouseHandler),
         [](C& c, const void* m) { c.onMouseUp = &As<MouseHandler>(m); }},
        {"OnSizeChanged", typeid(Handler),
         [](C& c, const void* m) { c.onSizeChanged = &As<Handler>(m); }},
        {"OnScrolled", typeid(Handler),
         [](C& c, const void* m) { c.onScrolled = &As<Handler>(m); }},
        {"RightToLeftReading", typeid(bool),
         [](C& c, const void* m) { c.rightToLeftReading = As<bool>(m); }},
        {"Row", typeid(int), [](C& c, const void* m) { c.cell.row = As<int>(m); }},
        {"RowSpan", typeid(int), [](C& c, const void* m) { c.cell.rowSpan = As<int>(m); }},
        {"Column", typeid(int), [](C& c, const void* m) { c.cell.column = As<int>(m); }},
        {"ColumnSpan", typeid(int), [](C& c, const void* m) { c.cell.columnSpan = As<int>(m); }},
        {"StretchFactor", typeid(int),
         [](C& c, const void* m) { c.cell.stretchFactor = As<int>(m); }},
        {"Alignment", typeid(Alignment2D),
         [](C& c, const void* m) { c.alignment = As<Alignment2D>(m); }},
        {"AlwaysConsumeSpace", typeid(bool),
         [](C& c, const void* m) { c.alwaysConsumeSpace = As<bool>(m); }},
        {"GraphicsEffects", typeid(std::vector<WidgetGraphicsEffectPtr>),
         [](C& c, const void* m) {
             c.graphicsEffects = &As<std::vector<WidgetGraphicsEffectPtr>>(m);
         }},
        {"Children", typeid(std::vector<Widget>),
         [](C& c, const void* m) { c.children = &As<std::vector<Widget>>(m); }},
        {"DataBinder", typeid(decl::DataBinder),
         [](C& c, const void* m) { c.dataBinder = &As<decl::DataBinder>(m); }},
        {"Layout", typeid(decl::Layout),
         [](C& c, const void* m) { c.layout = &As<decl::Layout>(m); }},
    };
    return slots;
}

}  // namespace

// Offers one field of a description to the table. A name the table lacks is passed over, and of
// two fields with the same name the first one counts. A known name with another type panics, as
// the cast in the slot would read the member as something it is not.
void detail::CommonFieldReader::Take(std::string_view name, const std::type_info& type,
                                     const void* member) {
    const auto slots = CommonFieldSlots();
    // The 28 is the length of the table written by hand, so it must grow with each new entry.
    static_assert(sizeof(taken_) * 8 >= 28, "a bit for every common field");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name != name) continue;
        // For example, "Font" stands at index 3, so its bit is 8.
        const std::uint32_t bit = std::uint32_t{1} << i;
        // Leaves the earlier member in place and skips the type check for this one.
        if (taken_ & bit) return;
        if (slots[i].type != type) data::Panic(std::string(name) + ": field of unexpected type");
        taken_ |= bit;
        slots[i].keep(fields_, member);
        return;
    }
}

detail::CommonFields detail::CommonFieldReader::Finish() const {
    // Works on a copy and replaces missing pointers with zero values, so that initWidget and
    // applyCommon can dereference them without a test.
    CommonFields c = fields_;
    c.background = OrZero(c.background);
    c.contextMenuItems = OrZero(c.contextMenuItems);
    c.font = OrZero(c.font);
    c.name = OrZero(c.name);
    c.onBoundsChanged = OrZero(c.onBoundsChanged);
    c.onKeyDown = OrZero(c.onKeyDown);
    c.onKeyPress = OrZero(c.onKeyPress);
    c.onKeyUp = OrZero(c.onKeyUp);
    c.onMouseDown = OrZero(c.onMouseDown);
    c.onMouseMove = OrZero(c.onMouseMove);
    c.onMouseUp = OrZero(c.onMouseUp);
    c.onSizeChanged = OrZero(c.onSizeChanged);
    c.onScrolled = OrZero(c.onScrolled);
    c.graphicsEffects = OrZero(c.graphicsEffects);
    c.children = OrZero(c.children);
    c.layout = OrZero(c.layout);
    // A description without a data binder has none: this one stays null.
    return c;
}

// Finds what a value follows. Binding text is resolved against the windows, data binders, named
// expressions and functions known to the builder; a condition that is also an expression, or an
// expression, is passed on as it is. An empty target means that nothing was found to follow, as
// for empty text.
gui::BindingTarget Builder::conditionOrProperty(const Property& value) {
    if (const BindData* binding = value.Binding()) {
        if (binding->expression.empty()) return {};
        gui::BindingScope scope;
        // The lookups see only what is registered at the time of the call, which is why bindings
        // are resolved after the tree is complete.
        scope.window = [this](std::string_view name) { return WindowNamed(name); };
        // The raw pointer outlives the temporary shared pointer because the name map holds a
        // reference of its own.
        scope.dataBinder = [this](std::string_view name) { return DataBinderNamed(name).get(); };
        scope.expression = [this](std::string_view name) -> gui::Expression* {
            auto it = expressions_.find(name);
            return it == expressions_.end() ? nullptr : it->second.get();
        };
        scope.functions = functions_;
        return gui::ConditionOrProperty(binding->expression, scope);
    }
    if (auto condition = value.Condition())
        if (auto expression = std::dynamic_pointer_cast<gui::Expression>(condition))
            return {nullptr, expression};
    if (auto expression = value.Expression()) return {nullptr, expression};
    return {};
}

gui::ContainerBase* ContainerOf(gui::WindowBase& w) {
    // Children of a form go into its client composite and not into the form itself. The result is
    // null for a window that is neither a form nor a container.
    if (auto* form = w.AsForm()) return form->ClientComposite();
    return w.AsContainer();
}

data::Result<gui::Font*> Font::Create() const {
    // A null font without an error means that none was described, and applyCommon then leaves the
    // window's font alone. Style flags do not count on their own: Bold without a family or a size
    // still gives null.
    if (Family.empty() && PointSize == 0) return nullptr;
    int style = (Bold ? gui::FontBold : 0) | (Italic ? gui::FontItalic : 0) |
                (Underline ? gui::FontUnderline : 0) | (StrikeOut ? gui::FontStrikeOut : 0);
    return gui::Font::New(Family, PointSize, style);
}

data::Result<std::shared_ptr<gui::Brush>> SolidColorBrush::Create() const {
    auto brush = gui::NewSolidColorBrush(Color);
    if (!brush) return std::unexpected(brush.error());
    return std::shared_ptr<gui::Brush>(std::move(*brush));
}

void Builder::ClearAssigned() {
    for (auto& clear : assigned_)
        clear();
    assigned_.clear();
}

void Builder::RunStarted() {
    // The list is emptied before the handlers run, so one that registers another does not alter
    // the vector being walked, and a second call does not repeat them.
    auto handlers = std::exchange(onStarted_, {});
    for (auto& f : handlers)
        f();
}

gui::WindowBase* Builder::WindowNamed(std::string_view name) const {
    auto it = name2Window_.find(name);
    return it == name2Window_.end() ? nullptr : it->second;
}

std::shared_ptr<gui::DataBinder> Builder::DataBinderNamed(std::string_view name) const {
    auto it = name2DataBinder_.find(name);
    return it == name2DataBinder_.end() ? nullptr : it->second;
}

void Builder::Keep(gui::WindowBase& w, std::shared_ptr<void> object) {
    auto kept = std::make_shared<KeptObjects>();
    kept->Add(std::move(object));
    // The window takes over the object's lifetime; unlike in bindProperty, no property has to be
    // unbound when it goes.
    w.AddDisposable(kept);
}

data::Status Builder::setPlainProperty(gui::WindowBase& w, std::string_view field,
                                       const PropertyValue& value) {
    // A field without a property of that name is passed over and counts as success.
    if (auto* property = w.Property(field)) return property->Set(value);
    return {};
}

// Sorts a value by its kind. A plain value is set once, while bindings, conditions and expressions
// become a source that the property keeps following. A binding or a condition on a field that is
// no property panics, whereas a plain value or an expression there is ignored.
data::Status Builder::bindProperty(gui::WindowBase& w, std::string_view field,
                                   const Property& value) {
    if (value.IsNull()) return {};
    gui::Property* property = w.Property(field);
    // Ties the followed object to the window before setting it as the source, since the source is
    // only a raw pointer. Should SetSource fail, the object already has an owner that will unbind
    // and release it.
    auto follow = [&](std::shared_ptr<void> object, gui::PropertySource source) -> data::Status {
        auto kept = std::make_shared<KeptObjects>();
        kept->Add(std::move(object));
        kept->Follows(property);
        w.AddDisposable(kept);
        return property->SetSource(std::move(source));
    };
    if (const BindData* binding = value.Binding()) {
        if (!property) data::Panic(std::string(field) + " is not a property");
        gui::BindingTarget bound = conditionOrProperty(value);
        // The target holds only a pointer to the other property, so there is no object to keep.
        if (bound.property) return property->SetSource(bound.property);
        if (bound.expression) {
            // The source is passed as a condition only when both sides are conditions; otherwise
            // the property follows the expression's value.
            gui::Condition* condition = bound.AsCondition();
            if (condition && dynamic_cast<gui::Condition*>(property))
                return follow(bound.expression, condition);
            return follow(bound.expression, bound.expression.get());
        }
        // Text that resolved to neither a property nor an expression goes to the property as its
        // source, for instance the name of a data member. The validator is set before that source,
        // and Keep holds it for the window because the property receives a raw pointer.
        if (binding->validator) {
            auto validator = binding->validator.Create();
            if (!validator) return std::unexpected(validator.error());
            if (auto s = property->SetValidator(validator->get()); !s) return s;
            Keep(w, *validator);
        }
        return property->SetSource(binding->expression);
    }
    if (auto condition = value.Condition()) {
        if (!property) data::Panic(std::string(field) + " is not a property");
        return follow(condition, condition.get());
    }
    if (auto expression = value.Expression()) {
        // An expression field follows the expression rather than taking it as a value.
        if (!property) return {};
        return follow(expression, expression.get());
    }
    if (const PropertyValue* plain = value.Plain(); plain && property) return property->Set(*plain);
    return {};
}

// Handles the root and its descendants alike: creating a child comes back here one level deeper,
// and the level decides who runs the closing passes. Both the description and its fields are kept
// by pointer, so they must last until the root returns. The customInit step may be empty; in a
// container it runs after the children, while parent_ still points at that container.
data::Status Builder::initWidget(const detail::CommonFields& c, const void* d,
                                 detail::PropertyPass pass, gui::WindowBase& w,
                                 std::function<data::Status()> customInit) {
    ++level_;
    bool succeeded = false;
    // A copy, because the guard lowers level_ before it asks whether this was the root.
    const int level = level_;
    // Runs on every return. On failure each level disposes of its own window, and the error
    // travels up until the root clears the pointers and steps shared by the whole build.
    OnExit restoreLevel([&] {
        --level_;
        if (succeeded) return;
        w.Dispose();
        if (level == 1) {
            // Nothing of a failed build stays reachable or runs later.
            ClearAssigned();
            onStarted_.clear();
            deferred_.clear();
        }
    });

    // Recorded before the children are made, so the property pass reaches a parent before its
    // children.
    declWidgets_.push_back({d, pass, &w});
    if (!c.name->empty()) {
        w.SetName(*c.name);
        // Of two windows with the same name, the one created later is found by bindings.
        name2Window_[*c.name] = &w;
    }
    if (auto s = applyCommon(c, w); !s) return s;

    // Holds the described spans until place gives the real cell; a widget without a parent is not
    // placed and keeps these.
    GridCell cell{0, 0, c.cell.columnSpan, c.cell.rowSpan};
    if (auto* widget = w.AsWidget()) {
        if (c.alignment != AlignHVDefault)
            if (auto s = widget->SetAlignment(c.alignment); !s) return s;
        if (auto s = widget->SetAlwaysConsumeSpace(c.alwaysConsumeSpace); !s) return s;
        for (const auto& effect : *c.graphicsEffects)
            if (auto s = widget->GraphicsEffects().Add(effect); !s) return s;
        if (widget->Parent()) {
            auto placed = place(c, *widget);
            if (!placed) return std::unexpected(placed.error());
            cell = *placed;
        }
    }

    gui::ContainerBase* container = ContainerOf(w);
    std::shared_ptr<gui::DataBinder> binder;
    if (container) {
        // The layout must be set before the children are created, because place looks at the
        // parent's layout to decide how to add each child.
        if (*c.layout) {
            auto layout = c.layout->Create();
            if (!layout) return std::unexpected(layout.error());
            if (auto s = SetLayoutOf(w, std::move(*layout)); !s) return s;
        }
        gui::ContainerBase* savedParent = parent_;
        parent_ = container;
        // Also restores the parent when a child fails, so the caller never continues with a
        // container that is being disposed of.
        OnExit restoreParent([&] { parent_ = savedParent; });
        const Grid* grid = c.layout->As<Grid>();
        // Taken after this container was placed, so it holds the outer grid's state including that
        // placement.
        GridCursor savedGrid = grid_;
        // Only a grid replaces the cursor for its children, so only then is the outer one rebuilt,
        // from the saved copy and the spans of this container. With another layout the guard does
        // nothing.
        OnExit restoreGrid([&] {
            if (grid) AdvancePastGridContainer(grid_, savedGrid, cell.rowSpan, cell.columnSpan);
        });
        if (grid) grid_ = {.rows = grid->Rows, .columns = grid->Columns};
        // Empty entries in the list are skipped.
        for (const auto& child : *c.children)
            if (child)
                if (auto s = child.Create(*this); !s) return s;
        if (c.dataBinder) {
            auto made = createDataBinder(*this, *c.dataBinder, w);
            if (!made) return std::unexpected(made.error());
            binder = *made;
            if (binder) {
                // Registered before the property pass, so that a binding can name the binder
                // although it is attached to the window only later.
                name2DataBinder_[c.dataBinder->Name] = binder;
                window2DataBinder_[&w] = binder;
            }
        }
        if (customInit)
            if (auto s = customInit(); !s) return s;
    } else if (customInit) {
        if (auto s = customInit(); !s) return s;
    }

    // Only the root gets here with the whole tree registered; a nested window leaves its binding
    // to it.
    if (level == 1)
        if (auto s = initProperties(); !s) return s;
    if (binder) {
        // The binder is attached and reset only after the properties it serves are bound. Children
        // finish first, so the binder of an inner container is attached before that of an outer
        // one. The step holds its own reference to the binder.
        Defer([&w, binder]() -> data::Status {
            SetDataBinderOf(w, binder);
            return resetDataBinder(*binder);
        });
    }
    // Comes after the root's own binder step is registered, so that this run includes it.
    if (level == 1)
        if (auto s = runDeferred(); !s) return s;
    // Set last, so that every earlier return counts as a failure and disposes of the window.
    succeeded = true;
    return {};
}

// Applies the fields that need neither a parent nor a layout, which is why it can run before the
// widget is placed. The first error stops it, and the guard in initWidget then disposes of the
// window.
data::Status Builder::applyCommon(const detail::CommonFields& c, gui::WindowBase& w) {
    if (*c.background) {
        auto brush = c.background->Create();
        if (!brush) return std::unexpected(brush.error());
        w.SetBackground(std::move(*brush));
    }
    auto font = c.font->Create();
    if (!font) return std::unexpected(font.error());
    // Null means that the description gave no font.
    if (*font) w.SetFont(*font);
    if (auto s = w.SetMinMaxSize(c.minSize.toW(), c.maxSize.toW()); !s) return s;
    if (!c.contextMenuItems->empty()) {
        auto menu = gui::NewMenu();
        if (!menu) return std::unexpected(menu.error());
        // The window gets its menu at once, still empty. The items wait for the deferred pass
        // because their conditions may name windows that do not exist yet.
        w.SetContextMenu(*menu);
        // The items are held as a pointer into the description, while the menu pointer is copied
        // because the local one is gone by then.
        Defer([this, items = c.contextMenuItems, menu = *menu]() -> data::Status {
            for (const auto& item : *items) {
                auto action = item.Create(*this, menu.get());
                if (!action) return std::unexpected(action.error());
            }
            return {};
        });
    }
    // An empty handler is not attached, so raising an event cannot call an empty function.
    if (*c.onBoundsChanged) (void)w.BoundsChanged().Attach(*c.onBoundsChanged);
    if (*c.onKeyDown) (void)w.KeyDown().Attach(*c.onKeyDown);
    if (*c.onKeyPress) (void)w.KeyPress().Attach(*c.onKeyPress);
    if (*c.onKeyUp) (void)w.KeyUp().Attach(*c.onKeyUp);
    if (*c.onMouseDown) (void)w.MouseDown().Attach(*c.onMouseDown);
    if (*c.onMouseMove) (void)w.MouseMove().Attach(*c.onMouseMove);
    if (*c.onMouseUp) (void)w.MouseUp().Attach(*c.onMouseUp);
    if (*c.onSizeChanged) (void)w.SizeChanged().Attach(*c.onSizeChanged);
    if (*c.onScrolled) (void)w.Scrolled().Attach(*c.onScrolled);
    // Only true is applied; false leaves the window as it was created, and the same goes for the
    // reading order below.
    if (c.doubleBuffering)
        if (auto s = w.SetDoubleBuffering(true); !s) return s;
    if (c.rightToLeftReading)
        if (auto s = w.SetRightToLeftReading(true); !s) return s;
    return {};
}

// Chooses by the type of the parent's layout. Box, flow and splitter layouts take just a stretch
// factor, and only a grid gives the widget a cell. With no layout or one of another type, every
// cast yields null and the described spans come back unchanged.
data::Result<GridCell> Builder::place(const detail::CommonFields& c, gui::WidgetBase& widget) {
    GridCell cell{0, 0, c.cell.columnSpan, c.cell.rowSpan};
    gui::Layout* layout = widget.Parent()->Layout();
    const int stretch = StretchFactorOf(c.cell);
    if (auto* box = dynamic_cast<gui::BoxLayout*>(layout)) {
        if (auto s = box->SetStretchFactor(widget, stretch); !s) return std::unexpected(s.error());
    } else if (auto* flow = dynamic_cast<gui::FlowLayout*>(layout)) {
        if (auto s = flow->SetStretchFactor(widget, stretch); !s) return std::unexpected(s.error());
    } else if (auto* splitter = dynamic_cast<gui::SplitterLayout*>(layout)) {
        if (auto s = splitter->SetStretchFactor(widget, stretch); !s)
            return std::unexpected(s.error());
    } else if (auto* grid = dynamic_cast<gui::GridLayout*>(layout)) {
        RaiseStretch(*grid, c.cell.column, c.cell.row, stretch);
        cell = PlaceInGrid(c.cell, grid_);
        if (auto s =
                grid->SetRange(&widget, {cell.column, cell.row, cell.columnSpan, cell.rowSpan});
            !s)
            return std::unexpected(s.error());
    }
    // The caller needs the spans to move the outer cursor past this widget when it is itself a
    // grid container.
    return cell;
}

data::Status Builder::initProperties() {
    // Windows are visited in the order they were recorded, and the first error stops the pass. The
    // descriptions are reached by raw pointer and must still exist.
    for (const auto& entry : declWidgets_)
        if (auto s = entry.pass(*this, entry.d, *entry.w); !s) return s;
    return {};
}

data::Status Builder::runDeferred() {
    // Deferred steps may register more (a menu built late); they run in the order registered.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // The step is copied out because running it may append to deferred_, and a vector that
        // grows would destroy the function while it runs. The loop uses an index for the same
        // reason.
        auto step = deferred_[i];
        if (auto s = step(); !s) return s;
    }
    // Reached only on success; after a failure the root's guard or BuildInto clears the list.
    deferred_.clear();
    return {};
}

// Adds children to a container that already exists, either all of them or, after an error, none.
// It stands in for the root: it runs the property and deferred passes itself and does the clearing
// that a root's guard would do.
data::Status BuildInto(gui::ContainerBase& parent, const std::vector<Widget>& children) {
    Builder b;
    b.parent_ = &parent;
    // The children are no roots: the passes a root runs run once, below, over all of them.
    b.level_ = 1;
    // Marks where the new children begin. With 2 children before and 3 made, a failure removes
    // those at indexes 2 to 4 and leaves the first two.
    const int before = parent.Children()->Len();
    // Remembered so that a container suspended by the caller stays suspended afterwards.
    const bool wasSuspended = parent.Suspended();
    parent.SetSuspended(true);
    auto fail = [&](const data::Error& error) -> data::Status {
        const auto& items = parent.Children()->Items();
        // A copy, because removing a widget changes the list that items refers to.
        const std::vector<gui::WidgetBase*> made(items.begin() + before, items.end());
        for (gui::WidgetBase* widget : made) {
            (void)parent.Children()->Remove(*widget);
            widget->Dispose();
        }
        // The children run at level 2 or deeper, so no guard has cleared these shared lists.
        b.ClearAssigned();
        b.onStarted_.clear();
        b.deferred_.clear();
        parent.SetSuspended(wasSuspended);
        return std::unexpected(error);
    };
    for (const auto& child : children)
        if (child)
            if (auto s = child.Create(b); !s) return fail(s.error());
    // The same order as for a root: properties first, then the deferred steps that rely on them.
    if (auto s = b.initProperties(); !s) return fail(s.error());
    if (auto s = b.runDeferred(); !s) return fail(s.error());
    parent.SetSuspended(wasSuspended);
    // The started handlers run only after a complete build, and once the container's suspended
    // state is restored.
    b.RunStarted();
    return {};
}

}  // namespace gui::decl
