/*
 * Compares property values, calls the property setters and ties a property to the source it
 * follows. For a property, condition or expression, SetSource tries to take the present value at
 * once, attaches a handler for later ones, then stores source and handle together. A handle of -1
 * means that nothing is attached. Handlers and source_ hold plain pointers, so a followed property
 * or condition has to exist until its follower is destroyed or given another source.
 */
#include "gui/core/property.h"

#include <cstdint>
#include <typeinfo>

namespace gui {
namespace {

// Both values must hold exactly a T, since any_cast to a reference throws on any other type;
// propertyValuesEqual compares the types first.
template <class T>
bool equalAs(const PropertyValue& a, const PropertyValue& b) {
    return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
}

// The event of a property or condition source, and detaching from it.
gui::Event* sourceEvent(const PropertySource& s) {
    if (auto* p = std::get_if<Property*>(&s.source)) return &(*p)->Changed();
    if (auto* c = std::get_if<Condition*>(&s.source)) return &(*c)->Changed();
    return nullptr;
}

}  // namespace

bool propertyValuesEqual(const PropertyValue& a, const PropertyValue& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    // Numbers are not converted: an int 1 and a double 1.0 differ, so ValueProperty::Set hands the
    // second to the setter.
    if (a.type() != b.type()) return false;
    const auto& t = a.type();
    if (t == typeid(bool)) return equalAs<bool>(a, b);
    if (t == typeid(int)) return equalAs<int>(a, b);
    if (t == typeid(long)) return equalAs<long>(a, b);
    if (t == typeid(long long)) return equalAs<long long>(a, b);
    if (t == typeid(unsigned)) return equalAs<unsigned>(a, b);
    if (t == typeid(double)) return equalAs<double>(a, b);
    if (t == typeid(float)) return equalAs<float>(a, b);
    if (t == typeid(std::string)) return equalAs<std::string>(a, b);
    // Values of a type not listed above, such as const char*, are unequal even with the same
    // contents, so Set calls the setter each time.
    return false;
}

// Visits one property per round. If a follows b, giving b the source a visits a first, then a's
// source, which is b itself: a cycle.
data::Status checkPropertySource(const Property* prop, const PropertySource& source) {
    const PropertySource* s = &source;
    // The limit ends a walk that runs into a loop without prop in it. Such a loop counts as a
    // cycle too.
    for (int depth = 0; depth < 10000; ++depth) {
        const Property* p = nullptr;
        if (auto* x = std::get_if<Property*>(&s->source)) p = *x;
        // A BoolProperty is stored as a condition; the cast finds its property side so that the
        // walk goes on through it. Any other condition gives null and ends the chain.
        if (auto* c = std::get_if<Condition*>(&s->source)) p = dynamic_cast<const Property*>(*c);
        if (!p) return {};
        if (p == prop) return data::Fail("source cycle");
        s = &p->Source();
    }
    return data::Fail("source cycle");
}

ValueProperty::~ValueProperty() {
    // Without the detach, the source would later call a handler whose this is gone.
    if (auto* e = sourceEvent(source_); e && sourceChangedHandle_ >= 0)
        e->Detach(sourceChangedHandle_);
}

data::Status ValueProperty::Set(const PropertyValue& value) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    if (propertyValuesEqual(value, get_())) return {};
    return set_(value);
}

data::Status ValueProperty::SetValidator(gui::Validator* validator) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    // Kept but not owned, and Set does not run it. Null takes the validator away.
    validator_ = validator;
    return {};
}

data::Status ValueProperty::SetSource(PropertySource source) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    int handle = -1;
    if (auto* p = std::get_if<Property*>(&source.source)) {
        // Checked before anything is set or attached, so a cycle leaves value, source and handler
        // as they were.
        if (auto s = checkPropertySource(this, source); !s) return s;
        Property* src = *p;
        (void)Set(src->Get());
        // The status of Set is dropped: a value that the setter refuses does not stop the property
        // from following.
        handle = src->Changed().Attach([this, src] { (void)Set(src->Get()); });
    } else if (auto* e = std::get_if<Expression*>(&source.source)) {
        Expression* expr = *e;
        (void)Set(expr->Value());
        handle = expr->Changed().Attach([this, expr] { (void)Set(expr->Value()); });
    } else if (!std::holds_alternative<std::monostate>(source.source) &&
               !std::holds_alternative<std::string>(source.source)) {
        // Conditions end up here too; only a BoolProperty follows those.
        return data::Fail("invalid source type");
    }
    // A previous property source lets go; an expression keeps its handler.
    if (auto* old = std::get_if<Property*>(&source_.source); old && sourceChangedHandle_ >= 0)
        (*old)->Changed().Detach(sourceChangedHandle_);
    source_ = std::move(source);
    sourceChangedHandle_ = handle;
    return {};
}

BoolProperty::~BoolProperty() {
    if (auto* e = sourceEvent(source_); e && sourceChangedHandle_ >= 0)
        e->Detach(sourceChangedHandle_);
}

data::Status BoolProperty::Set(bool value) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    return set_(value);
}

data::Status BoolProperty::Set(const PropertyValue& value) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    // An empty value has the type void, so null panics as well.
    if (value.type() != typeid(bool)) data::Panic("a boolean property takes a boolean value");
    return set_(std::any_cast<bool>(value));
}

data::Status BoolProperty::SetSource(PropertySource source) {
    if (!set_) return data::Fail(ErrPropertyReadOnly());
    int handle = -1;
    Condition* cond = nullptr;
    // A property without a condition side, such as a ValueProperty, leaves cond null and ends in
    // the invalid source error.
    if (auto* p = std::get_if<Property*>(&source.source)) cond = dynamic_cast<Condition*>(*p);
    if (auto* c = std::get_if<Condition*>(&source.source)) cond = *c;
    if (cond) {
        if (auto s = checkPropertySource(this, source); !s) return s;
        // A setter that fails here refuses the source, unlike in ValueProperty; nothing is
        // attached yet and the old source stays.
        if (auto s = set_(cond->Satisfied()); !s) return s;
        handle = cond->Changed().Attach([this, cond] { (void)set_(cond->Satisfied()); });
        // Stored as a condition even if it came as a property, so the detach below has one
        // alternative to look for.
        source.source = cond;
    } else if (auto* e = std::get_if<Expression*>(&source.source)) {
        Expression* expr = *e;
        PropertyValue v = expr->Value();
        // A value that is no boolean is skipped, but the handler is still attached and takes the
        // first boolean that comes later.
        if (v.type() == typeid(bool))
            if (auto s = set_(std::any_cast<bool>(v)); !s) return s;
        handle = expr->Changed().Attach([this, expr] {
            PropertyValue x = expr->Value();
            if (x.type() == typeid(bool)) (void)set_(std::any_cast<bool>(x));
        });
    } else if (!std::holds_alternative<std::monostate>(source.source) &&
               !std::holds_alternative<std::string>(source.source)) {
        // Other(5) is reported as "5", Other with a text as "?", and a refused property as "?" of
        // type unknown.
        std::string text = "?", type = "unknown";
        if (auto* v = std::get_if<PropertyValue>(&source.source)) {
            type = v->type().name();
            if (v->type() == typeid(int)) text = std::to_string(std::any_cast<int>(*v));
            if (v->type() == typeid(double)) text = std::to_string(std::any_cast<double>(*v));
        }
        return data::Fail("invalid source: \"" + text + "\" of type " + type);
    }
    if (auto* old = std::get_if<Condition*>(&source_.source); old && sourceChangedHandle_ >= 0)
        (*old)->Changed().Detach(sourceChangedHandle_);
    source_ = std::move(source);
    sourceChangedHandle_ = handle;
    return {};
}

std::unique_ptr<ValueProperty> NewTextProperty(std::function<std::string()> get,
                                               std::function<data::Status(const std::string&)> set,
                                               gui::Event& changed) {
    return std::make_unique<ValueProperty>(
        [get = std::move(get)]() -> PropertyValue { return get(); },
        [set = std::move(set)](const PropertyValue& value) -> data::Status {
            // This form of any_cast gives null instead of throwing, so Set(5) passes the empty
            // text to the setter.
            const auto* text = std::any_cast<std::string>(&value);
            return set(text ? *text : std::string());
        },
        changed);
}

// Only the exact types match: a bool or a short gives false, and out then keeps its old value.
bool propertyValueInt(const std::any& value, long long& out) {
    if (auto* v = std::any_cast<int>(&value)) {
        out = *v;
    } else if (auto* l = std::any_cast<long>(&value)) {
        out = *l;
    } else if (auto* ll = std::any_cast<long long>(&value)) {
        out = *ll;
    } else if (auto* u = std::any_cast<unsigned>(&value)) {
        out = *u;
    } else {
        return false;
    }
    return true;
}

std::optional<std::string> resourceNameOf(const std::any& value) {
    if (auto* text = std::any_cast<std::string>(&value)) return *text;
    // An integer 12 gives "12"; a double or an empty value gives no name at all.
    if (long long n = 0; propertyValueInt(value, n)) return std::to_string(n);
    return std::nullopt;
}

}  // namespace gui
