/*
 * Turns the text of a binding into something a property can follow. ConditionOrProperty resolves
 * the dotted paths against the scope and returns at once when the whole text is one window
 * property or a member path below one. Otherwise it parses the text and evaluates it once to
 * choose between a condition, a general expression and nothing. BindingExpressionParts collects
 * the pieces meanwhile and moves them into the finished object, which subscribes to them. From
 * then on a change in a piece causes a new evaluation, compared with lastReportedValue_.
 */
#include "gui/core/bindingexpression.h"

#include "data/BindingPaths.h"
#include "data/DataSource.h"
#include "data/Log.h"
#include "gui/core/databinder.h"
#include "gui/core/models.h"
#include "gui/core/window.h"

namespace gui {

PropertyValue ReflectExpression::Value() const {
    PropertyValue root = root_.Value();
    if (!root.has_value()) return {};
    // Starts out as the failure for a root that is neither a DataSource nor an AnyMap; a matching
    // cast below replaces it with the outcome of the read.
    data::Result<data::MemberValue> value =
        data::Fail("cannot read member path '", path_, "' of ", data::AnyTypeName(root));
    if (const auto* source = std::any_cast<data::DataSource>(&root))
        value = source->Read(path_);
    else if (const auto* map = std::any_cast<data::AnyMap>(&root))
        value = data::DataSource(map).Read(path_);
    if (!value) {
        data::LogLine("gui - reflectExpression.Value - Error: " + value.error().Text());
        return {};
    }
    return std::move(*value).Get();
}

namespace {

// The same value: a change of type or value counts. Values of types that cannot be compared
// never count as the same, and comparing them never fails.
bool sameValue(const PropertyValue& a, const PropertyValue& b) {
    auto x = ValueOfProperty(a), y = ValueOfProperty(b);
    if (x && y) return *x == *y;
    return propertyValuesEqual(a, b);
}

}  // namespace

// What a binding text is made of while it is being resolved.
struct BindingExpressionParts {
    std::string text;
    std::vector<BindingExpression::SubExpression> subExpressions;
    // The sub-expressions point at these objects with raw pointers. Moving the vector moves the
    // unique_ptrs and not the objects, so the pointers still hold after make().
    std::vector<std::unique_ptr<Expression>> owned;
    data::ParsedExpression parsed;

    bool has(std::string_view path) const {
        for (const auto& sub : subExpressions)
            if (sub.path == path) return true;
        return false;
    }
    void add(std::string path, Expression* expression) {
        subExpressions.push_back({std::move(path), expression});
    }
    Expression* own(std::unique_ptr<Expression> expression) {
        owned.push_back(std::move(expression));
        return owned.back().get();
    }

    // Static and fed with its inputs, so that the trial run in ConditionOrProperty, before an
    // expression object exists, and BindingExpression::evaluate follow the same lookup.
    static data::Result<data::Value> evaluate(
        const data::ParsedExpression& parsed,
        const std::vector<BindingExpression::SubExpression>& subs) {
        return parsed.Evaluate([&subs](std::string_view name) -> data::Result<data::Value> {
            for (const auto& sub : subs) {
                if (sub.path != name) continue;
                PropertyValue value = sub.expression->Value();
                if (auto v = ValueOfProperty(value)) return *v;
                return data::Fail("the value of \"", name, "\" is of type ",
                                  data::AnyTypeName(value));
            }
            return data::Fail("invalid sub expression: \"", name, "\"");
        });
    }

    // Moves the parts into the expression and follows the sub-expressions.
    template <class E>
    std::shared_ptr<E> make() {
        // The pieces are moved, so the parts are spent afterwards. The evaluation at the end gives
        // lastReportedValue_ a first value to compare later changes with.
        auto e = std::make_shared<E>();
        e->expr_ = std::move(parsed);
        e->text_ = std::move(text);
        e->subExpressions_ = std::move(subExpressions);
        e->owned_ = std::move(owned);
        // The handlers hold a plain pointer, so subscribing adds no owner that would keep the
        // expression alive.
        BindingExpression* self = e.get();
        for (const auto& sub : self->subExpressions_) {
            self->subExpressionChanged_.push_back(sub.expression->Changed().Subscribe([self] {
                // Copied first because Value() overwrites lastReportedValue_. For "cb1.Checked &&
                // cb2.Checked" with both boxes clear, checking one gives false again and publishes
                // nothing; checking the second gives true and publishes.
                PropertyValue last = self->lastReportedValue_;
                if (!sameValue(last, self->Value())) self->changed_.Publish();
            }));
        }
        (void)self->Value();
        return e;
    }
};

data::Result<data::Value> BindingExpression::evaluate() const {
    return BindingExpressionParts::evaluate(expr_, subExpressions_);
}

PropertyValue BindingExpression::Value() const {
    auto value = evaluate();
    if (!value) {
        data::LogLine("gui - failed to evaluate expression \"" + text_ +
                      "\": " + value.error().Text());
        // Null becomes the new basis for comparison, so the next change is measured against null
        // and not against the last good value.
        lastReportedValue_ = PropertyValue();
    } else {
        lastReportedValue_ = PropertyValueOf(*value);
    }
    return lastReportedValue_;
}

bool BoolExpression::Satisfied() const {
    PropertyValue value = Value();
    // Only a stored bool counts: a number, or the null of a failed evaluation, reads as not
    // satisfied.
    const bool* flag = std::any_cast<bool>(&value);
    return flag && *flag;
}

PropertySource BindingTarget::Source() const {
    if (property) return PropertySource(property);
    // Asked before the plain expression, since a BoolExpression is both and would otherwise be
    // followed as a mere value.
    if (Condition* condition = AsCondition()) return PropertySource(condition);
    if (expression) return PropertySource(expression.get());
    return {};
}

BindingTarget ConditionOrProperty(std::string_view text, const BindingScope& scope) {
    if (text.empty()) return {};
    BindingExpressionParts parts;
    parts.text = std::string(text);
    BindingTarget whole;
    for (const data::DottedPath& found : data::FindDottedPaths(text)) {
        const std::string path(text.substr(found.offset, found.length));
        // A path that occurs twice, as in "a.b || !a.b", needs just one sub-expression and one
        // subscription.
        if (parts.has(path)) continue;

        const size_t firstDot = path.find('.');
        const std::string name = path.substr(0, firstDot);
        const std::string afterName = path.substr(firstDot + 1);
        // The path is a piece of the text, so equal length means that it is the whole text.
        const bool isWhole = path.size() == text.size();
        // Windows are asked first, then data binders, then named expressions, so a window hides
        // the others of the same name. A name that none of them knows adds nothing here; the trial
        // evaluation below deals with it.
        if (WindowBase* window = scope.window ? scope.window(name) : nullptr) {
            const size_t secondDot = afterName.find('.');
            const std::string propertyName = afterName.substr(0, secondDot);
            Property* property = window->Property(propertyName);
            if (!property) data::Panic("invalid sub expression: \"" + path + "\"");
            if (secondDot == std::string::npos) {
                if (isWhole) {
                    whole.property = property;
                    return whole;
                }
                parts.add(path, parts.own(std::make_unique<PropertyExpression>(*property)));
            } else {
                // For "tb1.Data.City" the name is "tb1", the property "Data" and the member path
                // "City". The wrapper around the property has no other owner, so the
                // ReflectExpression keeps it.
                auto reflect = std::make_unique<ReflectExpression>(
                    std::make_unique<PropertyExpression>(*property),
                    afterName.substr(secondDot + 1));
                if (isWhole) {
                    whole.expression = std::move(reflect);
                    return whole;
                }
                parts.add(path, parts.own(std::move(reflect)));
            }
        } else if (DataBinder* binder = scope.dataBinder ? scope.dataBinder(name) : nullptr) {
            parts.add(path, binder->Expression(afterName));
        } else if (Expression* named = scope.expression ? scope.expression(name) : nullptr) {
            // Only the wrapper is owned; it refers to the named expression, which must outlive it.
            parts.add(path, parts.own(std::make_unique<ReflectExpression>(*named, afterName)));
        }
    }

    auto parsed = data::ParseExpression(data::EscapeDottedPaths(text), scope.functions);
    if (!parsed) data::Panic("invalid expression \"" + parts.text + "\": " + parsed.error().Text());
    parts.parsed = std::move(*parsed);
    // Names without a dot are not among the dotted paths, so they are picked from the parsed
    // tokens, and only named expressions are tried for them.
    if (scope.expression) {
        for (const auto& token : parts.parsed.Tokens()) {
            if (token.kind != data::ExpressionTokenKind::Variable) continue;
            const std::string* name = token.value.If<std::string>();
            if (!name || parts.has(*name)) continue;
            if (Expression* named = scope.expression(*name)) parts.add(*name, named);
        }
    }
    // Must run before make() moves the parts away. It bypasses Value(), so a plain data path such
    // as "Name" ends here as an empty target without a log line from Value().
    auto first = BindingExpressionParts::evaluate(parts.parsed, parts.subExpressions);
    if (!first) return {};
    // The type of this first value settles the kind of object for good, whatever later evaluations
    // yield.
    if (first->Is<bool>())
        whole.expression = parts.make<BoolExpression>();
    else
        whole.expression = parts.make<BindingExpression>();
    return whole;
}

}  // namespace gui
