#pragma once
// JSON text of records and values. The writer gives the one form of the program's data files:
// one TAB of indent per level, one blank after each colon, members in declared order, table keys
// sorted by their bytes, '<', '>', '&', U+2028 and U+2029 escaped, numbers in their shortest form.
// The reader checks the whole value before it touches the record, matches keys to field names
// (exactly, else ignoring letter case), skips unknown keys and leaves unmentioned fields alone. A
// list or table read replaces the one there, entries and all.
//
// Supported values: bool, integers, enumerations (as their number), double and float,
// std::string, Time (RFC 3339), records (Fields.h), List, Map, std::vector, std::map with text
// keys, std::optional, std::unique_ptr and std::shared_ptr.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/Error.h"
#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"

namespace data {

// Nesting deeper than this is refused by the reader.
inline constexpr int kMaxJsonDepth = 512;

// Writes JSON text in the indented form. The first value that has no JSON form (a number that is
// not finite) is remembered and fails the whole text. The text is either kept whole or handed to a
// sink in chunks of about kChunkSize bytes as it is written.
class JsonWriter {
  public:
    using Sink = std::function<void(std::string_view chunk)>;
    static constexpr std::size_t kChunkSize = std::size_t{1} << 16;

    JsonWriter() = default;
    explicit JsonWriter(Sink sink) : sink_(std::move(sink)) {}
    // A writer of the compact form: no line breaks, no indent, no blank after a colon.
    static JsonWriter Compact();

    void BeginObject();
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();
    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Double(double value);
    void String(std::string_view value);
    void Refuse(std::string message);

    // The text written (empty when a sink took it), or the first refusal.
    Result<std::string> Finish() &&;

  private:
    void BeginValue();
    void NewLine(std::size_t depth);
    char* Space(std::size_t n);  // room for n more bytes at the end of the text
    void Put(std::string_view bytes);
    void Put(char c);
    void PutString(std::string_view text);

    void Grow(std::size_t n);

    Sink sink_;
    std::string out_;  // the text not yet handed to the sink, in its first used_ bytes
    std::size_t used_ = 0;
    std::vector<bool> hasItems_;  // one per open container
    bool afterKey_ = false;
    bool compact_ = false;
    std::optional<Error> error_;
};

// Appends the JSON string form of text (quotes included) to out.
void AppendJsonString(std::string& out, std::string_view text);
// The JSON number form of a double, or an error when it isn't finite.
Result<std::string> JsonNumber(double value);

// Reads one JSON value that CheckJson has accepted. Type mismatches are remembered (the first
// one is reported) and the mismatching value is skipped, so the other fields are still filled.
class JsonReader {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    explicit JsonReader(std::string_view text) : text_(text) {}

    Kind Peek();
    void SkipValue();
    bool ReadBool();
    std::string_view ReadNumber();
    std::string ReadString();
    void ReadNull();
    // Opens an array or object; NextElement / NextKey return false at its end.
    void BeginArray();
    bool NextElement();
    void BeginObject();
    bool NextKey(std::string& key);

    // Remembers a type mismatch and skips the value at hand.
    void Mismatch(std::string_view expected);
    void Mismatch(std::string_view expected, std::string_view found);
    void SetField(std::string_view name) { field_ = name; }
    std::string_view CurrentField() const { return field_; }

    Status Finish() const;

  private:
    void SkipSpace();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<bool> first_;  // one per open container: no element read yet
    std::string_view field_;
    std::optional<Error> error_;
};

// Checks that text begins with one well-formed JSON value of at most kMaxJsonDepth levels and
// returns the position right after it. With wholeText, only white space may follow. Empty text
// (or only white space) gives an EndOfInput error.
Result<std::size_t> CheckJson(std::string_view text, bool wholeText);

// Integers and doubles from JSON number text; false when the text doesn't fit the type.
bool ParseJsonInt(std::string_view text, std::int64_t& value);
bool ParseJsonUInt(std::string_view text, std::uint64_t& value);
bool ParseJsonDouble(std::string_view text, double& value);

template <class T>
void WriteJsonValue(JsonWriter& writer, const T& value);
template <class T>
void ReadJsonValue(JsonReader& reader, T& value);

namespace detail {

template <class T>
struct JsonTraits {
    static constexpr bool isList = false, isVector = false, isMap = false, isStdMap = false;
    static constexpr bool isOptional = false, isPointer = false;
};
template <class T>
struct JsonTraits<List<T>> : JsonTraits<void> {
    static constexpr bool isList = true;
    using Element = T;
};
template <class T, class A>
struct JsonTraits<std::vector<T, A>> : JsonTraits<void> {
    static constexpr bool isVector = true;
    using Element = T;
};
template <class V>
struct JsonTraits<Map<V>> : JsonTraits<void> {
    static constexpr bool isMap = true;
    using Element = V;
};
template <class V, class C, class A>
struct JsonTraits<std::map<std::string, V, C, A>> : JsonTraits<void> {
    static constexpr bool isStdMap = true;
    using Element = V;
};
template <class T>
struct JsonTraits<std::optional<T>> : JsonTraits<void> {
    static constexpr bool isOptional = true;
    using Element = T;
};
template <class T>
struct JsonTraits<std::unique_ptr<T>> : JsonTraits<void> {
    static constexpr bool isPointer = true;
    using Element = T;
    static std::unique_ptr<T> Make() { return std::make_unique<T>(); }
};
template <class T>
struct JsonTraits<std::shared_ptr<T>> : JsonTraits<void> {
    static constexpr bool isPointer = true;
    using Element = T;
    static std::shared_ptr<T> Make() { return std::make_shared<T>(); }
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class Items>
void WriteJsonArray(JsonWriter& writer, const Items& items) {
    writer.BeginArray();
    for (const auto& item : items)
        WriteJsonValue(writer, item);
    writer.EndArray();
}

template <class Items>
void WriteJsonObject(JsonWriter& writer, const Items& items) {
    writer.BeginObject();
    for (const auto& [key, item] : items) {  // std::map keeps its keys sorted by their bytes
        writer.Key(key);
        WriteJsonValue(writer, item);
    }
    writer.EndObject();
}

template <class Items>
void ReadJsonArray(JsonReader& reader, Items& items) {
    using Element = typename Items::value_type;
    items.clear();
    reader.BeginArray();
    while (reader.NextElement()) {
        Element element{};
        ReadJsonValue(reader, element);
        items.push_back(std::move(element));
    }
}

template <class Items>
void ReadJsonObject(JsonReader& reader, Items& items) {
    // A table read from a file replaces what was there (the defaults), so entries the user
    // deleted never come back.
    items.clear();
    reader.BeginObject();
    std::string key;
    while (reader.NextKey(key)) {
        typename Items::mapped_type element{};
        ReadJsonValue(reader, element);
        items.insert_or_assign(key, std::move(element));
    }
}

bool JsonKeyFoldEqual(std::string_view key, std::string_view name);

template <class T>
void ReadJsonRecord(JsonReader& reader, T& record) {
    reader.BeginObject();
    std::string key;
    while (reader.NextKey(key)) {
        const auto read = [&](std::string_view name, auto& member) {
            const std::string_view outer = reader.CurrentField();
            reader.SetField(name);
            ReadJsonValue(reader, member);
            reader.SetField(outer);
        };
        if (FindField(
                record, [&](std::string_view name) { return name == key; }, read))
            continue;
        if (FindField(
                record, [&](std::string_view name) { return JsonKeyFoldEqual(key, name); }, read)) {
            continue;
        }
        reader.SkipValue();
    }
}

}  // namespace detail

template <class T>
void WriteJsonValue(JsonWriter& writer, const T& value) {
    using Traits = detail::JsonTraits<T>;
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteJsonValue(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.UInt(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.Double(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        writer.String(value);
    } else if constexpr (std::is_same_v<T, Time>) {
        writer.String(value.RFC3339());
    } else if constexpr (Traits::isList || Traits::isMap) {
        if (value.IsNull()) {
            writer.Null();
        } else if constexpr (Traits::isList) {
            detail::WriteJsonArray(writer, value);
        } else {
            detail::WriteJsonObject(writer, value);
        }
    } else if constexpr (Traits::isVector) {
        detail::WriteJsonArray(writer, value);
    } else if constexpr (Traits::isStdMap) {
        detail::WriteJsonObject(writer, value);
    } else if constexpr (Traits::isOptional || Traits::isPointer) {
        if (value) {
            WriteJsonValue(writer, *value);
        } else {
            writer.Null();
        }
    } else if constexpr (Record<T>) {
        writer.BeginObject();
        ForEachField(value, [&](std::string_view name, const auto& member) {
            writer.Key(name);
            WriteJsonValue(writer, member);
        });
        writer.EndObject();
    } else {
        static_assert(detail::kAlwaysFalse<T>, "no JSON form for this type");
    }
}

template <class T>
void ReadJsonValue(JsonReader& reader, T& value) {
    using Traits = detail::JsonTraits<T>;
    using Kind = JsonReader::Kind;
    const Kind kind = reader.Peek();
    if (kind == Kind::Null) {
        // null empties what can be empty and leaves everything else as it is.
        reader.ReadNull();
        if constexpr (Traits::isList || Traits::isMap) {
            value.SetNull();
        } else if constexpr (Traits::isVector || Traits::isStdMap) {
            value.clear();
        } else if constexpr (Traits::isOptional || Traits::isPointer) {
            value.reset();
        }
        return;
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (kind != Kind::Bool) return reader.Mismatch("bool");
        value = reader.ReadBool();
    } else if constexpr (std::is_enum_v<T>) {
        auto number = static_cast<std::underlying_type_t<T>>(value);
        ReadJsonValue(reader, number);
        value = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T>) {
        if (kind != Kind::Number) return reader.Mismatch("integer");
        const std::string_view text = reader.ReadNumber();
        if constexpr (std::is_signed_v<T>) {
            std::int64_t number = 0;
            if (!ParseJsonInt(text, number) || number < std::numeric_limits<T>::min() ||
                number > std::numeric_limits<T>::max()) {
                return reader.Mismatch("integer", text);
            }
            value = static_cast<T>(number);
        } else {
            std::uint64_t number = 0;
            if (!ParseJsonUInt(text, number) || number > std::numeric_limits<T>::max()) {
                return reader.Mismatch("unsigned integer", text);
            }
            value = static_cast<T>(number);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (kind != Kind::Number) return reader.Mismatch("number");
        const std::string_view text = reader.ReadNumber();
        double number = 0;
        if (!ParseJsonDouble(text, number) ||
            (sizeof(T) < sizeof(double) && std::abs(number) > std::numeric_limits<T>::max())) {
            return reader.Mismatch("number", text);
        }
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (kind != Kind::String) return reader.Mismatch("string");
        value = reader.ReadString();
    } else if constexpr (std::is_same_v<T, Time>) {
        if (kind != Kind::String) return reader.Mismatch("time");
        const std::string text = reader.ReadString();
        auto parsed = Time::ParseRFC3339(text);
        if (!parsed) return reader.Mismatch("time", text);
        value = *parsed;
    } else if constexpr (Traits::isList || Traits::isVector) {
        if (kind == Kind::Object) {  // an empty object stands for an empty list
            reader.BeginObject();
            std::string key;
            if (reader.NextKey(key)) {
                reader.SkipValue();
                while (reader.NextKey(key))
                    reader.SkipValue();
                return reader.Mismatch("array", "object");
            }
            value.clear();
            if constexpr (Traits::isList) value.MakeEmpty();
            return;
        }
        if (kind != Kind::Array) return reader.Mismatch("array");
        if constexpr (Traits::isList) {
            detail::ReadJsonArray(reader, value.Items());
        } else {
            detail::ReadJsonArray(reader, value);
        }
    } else if constexpr (Traits::isMap || Traits::isStdMap) {
        if (kind == Kind::Array) {  // an empty array stands for an empty table
            reader.BeginArray();
            if (reader.NextElement()) {
                reader.SkipValue();
                while (reader.NextElement())
                    reader.SkipValue();
                return reader.Mismatch("object", "array");
            }
            if constexpr (Traits::isMap) {
                value.Items().clear();
            } else {
                value.clear();
            }
            return;
        }
        if (kind != Kind::Object) return reader.Mismatch("object");
        if constexpr (Traits::isMap) {
            detail::ReadJsonObject(reader, value.Items());
        } else {
            detail::ReadJsonObject(reader, value);
        }
    } else if constexpr (Traits::isOptional) {
        if (!value) value.emplace();
        ReadJsonValue(reader, *value);
    } else if constexpr (Traits::isPointer) {
        if (!value) value = Traits::Make();
        ReadJsonValue(reader, *value);
    } else if constexpr (Record<T>) {
        if (kind != Kind::Object) return reader.Mismatch("object");
        detail::ReadJsonRecord(reader, value);
    } else {
        static_assert(detail::kAlwaysFalse<T>, "no JSON form for this type");
    }
}

// The indented JSON text of a value, without a final line feed; fails on a value that has no
// JSON form.
template <class T>
Result<std::string> ToJson(const T& value) {
    JsonWriter writer;
    WriteJsonValue(writer, value);
    return std::move(writer).Finish();
}

// The compact JSON text of a value (no white space outside strings), as short texts stored in
// settings are written; fails on a value that has no JSON form.
template <class T>
Result<std::string> ToCompactJson(const T& value) {
    JsonWriter writer = JsonWriter::Compact();
    WriteJsonValue(writer, value);
    return std::move(writer).Finish();
}

// Writes the indented JSON text of a value to a sink in chunks; fails on a value that has no JSON
// form, after the sink has seen part of the text.
template <class T>
Status WriteJson(const T& value, JsonWriter::Sink sink) {
    JsonWriter writer(std::move(sink));
    WriteJsonValue(writer, value);
    auto finished = std::move(writer).Finish();
    if (!finished) return Fail(finished.error());
    return {};
}

// Fills value from text that holds exactly one JSON value (white space around it allowed).
// Malformed text leaves value untouched; a value of the wrong kind for a field fails while the
// other fields are still filled.
template <class T>
Status FromJson(std::string_view text, T& value) {
    auto end = CheckJson(text, true);
    if (!end) return Fail(end.error());
    JsonReader reader(text.substr(0, *end));
    ReadJsonValue(reader, value);
    return reader.Finish();
}

// Like FromJson, but only the first JSON value of text counts; what follows it is not read.
template <class T>
Status FromJsonPrefix(std::string_view text, T& value) {
    auto end = CheckJson(text, false);
    if (!end) return Fail(end.error());
    JsonReader reader(text.substr(0, *end));
    ReadJsonValue(reader, value);
    return reader.Finish();
}

}  // namespace data
