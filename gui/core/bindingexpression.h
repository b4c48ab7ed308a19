#pragma once
// Expressions that keep their value current: a property seen as an expression, the value at a
// member path below another expression, and the binding expressions of window descriptions,
// which combine named things of the window being built with the operators of data/Expression.h:
//
//     "cb1.Checked && cb2.Checked"      a condition over two check boxes' properties
//     "cb1.Checked"                     that property itself
//     "db.Address.City"                 a path into the source of the data binder named db
//     "Name"                            nothing: the text is a plain data path for the binder
//
// Every dotted name of two or more parts (letters, then letters and digits) names the property
// of a widget ("cb1.Checked"), a path into a named binder's data or a member of a named
// expression; a name of the window that has no such property is a fault of the description.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Expression.h"
#include "gui/core/event.h"
#include "gui/core/property.h"

namespace gui {

class DataBinder;
class WindowBase;
struct BindingExpressionParts;

// A property as an expression: its value and its Changed event.
class PropertyExpression : public Expression {
  public:
    explicit PropertyExpression(Property& property) : property_(property) {}
    gui::Event& Changed() override { return property_.Changed(); }
    PropertyValue Value() const override { return property_.Get(); }

  private:
    Property& property_;
};

// The value at a member path below the current value of a root expression (a data::DataSource or
// a data::AnyMap; anything else has no members): null while the root's value is null or the path
// names nothing. A path that fails is logged ("gui - reflectExpression.Value - Error: ...") and
// reads null. It changes when its root changes.
class ReflectExpression : public Expression {
  public:
    ReflectExpression(Expression& root, std::string path) : root_(root), path_(std::move(path)) {}
    // Below a root that it keeps.
    ReflectExpression(std::unique_ptr<Expression> root, std::string path)
        : root_(*root), path_(std::move(path)), ownedRoot_(std::move(root)) {}
    gui::Event& Changed() override { return root_.Changed(); }
    PropertyValue Value() const override;
    const std::string& Path() const { return path_; }

  private:
    Expression& root_;
    std::string path_;
    std::unique_ptr<Expression> ownedRoot_;
};

// What a window being built knows by name; each lookup gives null for an unknown name.
struct BindingScope {
    std::function<WindowBase*(std::string_view name)> window;
    std::function<DataBinder*(std::string_view name)> dataBinder;
    std::function<Expression*(std::string_view name)> expression;
    // The functions that binding texts may call.
    data::ExpressionFunctions functions;
};

// An expression over named things of a window, evaluated with data/Expression.h. It publishes
// Changed when a thing it reads changes and its value then differs from the last one reported
// (in type or value). An evaluation that fails is logged ("gui - failed to evaluate expression
// ...") and gives null.
class BindingExpression : public Expression {
  public:
    gui::Event& Changed() override { return changed_.Event(); }
    PropertyValue Value() const override;
    // The binding's text as written.
    const std::string& String() const { return text_; }

  private:
    friend struct BindingExpressionParts;
    struct SubExpression {
        std::string path;
        Expression* expression = nullptr;
    };
    data::Result<data::Value> evaluate() const;

    data::ParsedExpression expr_;
    std::string text_;
    std::vector<SubExpression> subExpressions_;
    // Expressions made for this one (member paths, properties seen as expressions).
    std::vector<std::unique_ptr<Expression>> owned_;
    std::vector<Subscription> subExpressionChanged_;
    EventPublisher changed_;
    mutable PropertyValue lastReportedValue_;
};

// A binding expression that yields a flag: a condition, satisfied when the value is true.
class BoolExpression : public BindingExpression, public Condition {
  public:
    gui::Event& Changed() override { return BindingExpression::Changed(); }
    bool Satisfied() const override;
};

// What a binding text becomes.
struct BindingTarget {
    // The text names a widget's property ("cb1.Checked").
    Property* property = nullptr;
    // An expression: a BoolExpression when it yields a flag, a ReflectExpression below a
    // property, or a BindingExpression.
    std::shared_ptr<Expression> expression;

    // Neither: the text is a plain data path.
    bool IsNull() const { return !property && !expression; }
    // The condition, when the expression yields a flag.
    Condition* AsCondition() const { return dynamic_cast<Condition*>(expression.get()); }
    // What a property follows: the property, the condition, the expression, or nothing.
    PropertySource Source() const;
};

// The expression a binding text names in the scope, or nothing when the text can't be evaluated
// there (a plain data path such as "Name" or "Title.Font.Family" in a window without a Title).
// A text that does not parse ("invalid expression \"<text>\": <message>") and a widget property
// that does not exist ("invalid sub expression: \"cb1.Nope\"") are faults (data::Panic).
BindingTarget ConditionOrProperty(std::string_view text, const BindingScope& scope);

}  // namespace gui
