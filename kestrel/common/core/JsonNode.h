#pragma once
// A JSON value kept as it was read, for parts of a data file whose records this build doesn't
// model (yet): objects keep their members in file order, numbers their value, and writing the
// node back gives the same members in the same order, so a save never drops what a file holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/Json.h"

namespace kestrel {

class JsonNode {
  public:
    using Members = std::vector<std::pair<std::string, JsonNode>>;
    using Elements = std::vector<JsonNode>;
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonNode() = default;  // null
    static JsonNode Bool(bool value);
    // The number's JSON text as the reader gave it ("12", "-0.5", "1e3").
    static JsonNode Number(std::string text);
    static JsonNode String(std::string value);
    static JsonNode Array(Elements elements = {});
    static JsonNode Object(Members members = {});

    Kind GetKind() const;
    bool IsNull() const { return GetKind() == Kind::Null; }

    // The array's elements, the object's members; empty for other kinds.
    const Elements& Items() const;
    const Members& MemberList() const;
    Elements& Items();      // makes the node an array when it isn't one
    Members& MemberList();  // makes the node an object when it isn't one

    // The member of that name (the first one), or null when there is none.
    const JsonNode* Find(std::string_view name) const;
    // True for the JSON value true; false for everything else.
    bool AsBool() const;
    // The text of a string; empty for other kinds.
    std::string_view AsString() const;
    // The JSON text of a number; empty for other kinds.
    std::string_view AsNumberText() const;

    bool operator==(const JsonNode&) const = default;

  private:
    struct NumberText {
        std::string text;
        bool operator==(const NumberText&) const = default;
    };
    std::variant<std::monostate, bool, NumberText, std::string, Elements, Members> value_;
};

}  // namespace kestrel

// The node's JSON form in the data files' one writer and reader.
namespace data {
template <>
void WriteJsonValue<kestrel::JsonNode>(JsonWriter& writer, const kestrel::JsonNode& node);
template <>
void ReadJsonValue<kestrel::JsonNode>(JsonReader& reader, kestrel::JsonNode& node);
}  // namespace data
