/*
 * Holds the part of DataSource that needs no templates, with the type names and number conversion
 * that binders share. Field passes a path to the implementation object made when the source was
 * constructed, which resolves it to a DataField; Read goes through Field and takes the value at
 * once. Path resolution in the header calls the two factories here when there is no writable
 * member to point at. The type names end up in the conversion errors of AssignAny.
 */
#include "data/DataSource.h"

#include <cxxabi.h>

#include <cstdlib>

namespace data {

Error ErrInvalidDataSource() {
    return Error("dataSource must be a pointer to a record or a map of names to values");
}

Error ErrCantConvertFloat64(std::string_view typeName) {
    return Error("Can't convert float64 to " + std::string(typeName) + ".");
}

namespace {

template <class T>
bool is(const std::type_info& type) {
    return type == typeid(T);
}

// The C++ name of a type without the compiler's decoration or an anonymous namespace.
std::string demangled(const std::type_info& type) {
    int status = 0;
    // The name comes from malloc, so it is copied into a string and then released with free, which
    // accepts the null of a failed call.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    const std::string anonymous = "(anonymous namespace)::";
    // Nested anonymous namespaces leave several markers, so the search repeats: "data::(anonymous
    // namespace)::Row" becomes "data::Row".
    for (size_t at; (at = text.find(anonymous)) != std::string::npos;)
        text.erase(at, anonymous.size());
    return text;
}

template <class I>
std::string sizedIntegerName() {
    std::string name = std::is_signed_v<I> ? "int" : "uint";
    return name + std::to_string(sizeof(I) * 8);
}

}  // namespace

std::string TypeNameOf(const std::type_info& type) {
    if (is<std::nullptr_t>(type) || is<void>(type)) return "<none>";
    if (is<bool>(type)) return "bool";
    // int and unsigned keep names without a width; an 8-byte long and long long both give "int64".
    if (is<int>(type)) return "int";
    if (is<unsigned>(type)) return "uint";
    if (is<signed char>(type)) return sizedIntegerName<signed char>();
    if (is<short>(type)) return sizedIntegerName<short>();
    if (is<long>(type)) return sizedIntegerName<long>();
    if (is<long long>(type)) return sizedIntegerName<long long>();
    if (is<unsigned char>(type)) return sizedIntegerName<unsigned char>();
    if (is<unsigned short>(type)) return sizedIntegerName<unsigned short>();
    if (is<unsigned long>(type)) return sizedIntegerName<unsigned long>();
    if (is<unsigned long long>(type)) return sizedIntegerName<unsigned long long>();
    if (is<float>(type)) return "float32";
    if (is<double>(type)) return "float64";
    if (is<std::string>(type)) return "string";
    if (is<Time>(type)) return "time";
    return demangled(type);
}

std::string AnyTypeName(const std::any& value) {
    if (!value.has_value()) return "<none>";
    return TypeNameOf(value.type());
}

std::optional<double> AnyToFloat64(const std::any& value) {
    std::optional<double> out;
    if (auto* d = std::any_cast<double>(&value)) return *d;
    if (auto* f = std::any_cast<float>(&value)) return static_cast<double>(*f);
    // bool and char match none of the visited types and leave the result empty. Integers beyond
    // 2^53 may be rounded.
    detail::VisitIntegerAny<int>(value, [&](auto v) { out = static_cast<double>(v); });
    return out;
}

namespace detail {

namespace {
class FixedValueField : public DataField {
  public:
    explicit FixedValueField(std::any value) : value_(std::move(value)) {}
    bool CanSet() const override { return false; }
    std::any Get() const override { return value_; }
    Status Set(const std::any&) override { return Fail("field cannot be set"); }
    std::any Zero() const override { return {}; }

  private:
    std::any value_;
};
}  // namespace

FieldPtr NothingField() {
    return std::make_shared<FixedValueField>(std::any());
}

FieldPtr FixedField(std::any value) {
    return std::make_shared<FixedValueField>(std::move(value));
}

}  // namespace detail

bool DataSource::SameAs(const DataSource& other) const {
    // The pointer type counts too: T* and const T* to one record differ, as do a record and its
    // first member at the same address.
    if (kind_ != other.kind_ || *type_ != *other.type_) return false;
    switch (kind_) {
        case Kind::Null:
            return true;
        case Kind::Record:
            return impl_->address() == other.impl_->address();
        default:
            return false;
    }
}

std::string DataSource::TypeName() const {
    return TypeNameOf(*type_);
}

Result<std::shared_ptr<DataField>> DataSource::Field(std::string_view path) const {
    // A record source with a null pointer still has an implementation, so it passes here and
    // yields a field that reads nothing.
    if (!impl_) return Fail(ErrInvalidDataSource());
    return impl_->field(path);
}

Result<MemberValue> DataSource::Read(std::string_view path) const {
    auto field = Field(path);
    if (!field) return Fail(field.error());
    return MemberValue((*field)->Get());
}

}  // namespace data
