/*
 * Keeps a JSON value in a variant and moves it between that form and the JSON reader and writer.
 * The factories fill a new null node, and the const accessors give an empty result when the node
 * is of another kind. ReadJsonValue and WriteJsonValue walk the tree by recursion, one call for
 * each nested value. A number stays text until it is written, when WriteNumber chooses its form.
 */
#include "kestrel/common/core/JsonNode.h"

namespace kestrel {

JsonNode JsonNode::Bool(bool value) {
    JsonNode node;
    node.value_ = value;
    return node;
}

JsonNode JsonNode::Number(std::string text) {
    JsonNode node;
    // The wrapper type keeps a number apart from a string in the variant, though both hold text.
    // The text isn't checked here.
    node.value_ = NumberText{std::move(text)};
    return node;
}

JsonNode JsonNode::String(std::string value) {
    JsonNode node;
    node.value_ = std::move(value);
    return node;
}

JsonNode JsonNode::Array(Elements elements) {
    JsonNode node;
    node.value_ = std::move(elements);
    return node;
}

JsonNode JsonNode::Object(Members members) {
    JsonNode node;
    node.value_ = std::move(members);
    return node;
}

JsonNode::Kind JsonNode::GetKind() const {
    // Kind must list its values in the order of the variant's alternatives: NumberText has index
    // 2, as Kind::Number has. A change to one needs the same change to the other.
    return static_cast<Kind>(value_.index());
}

const JsonNode::Elements& JsonNode::Items() const {
    // The result is a reference, so the empty list must outlive the call. One constant list serves
    // all nodes of other kinds.
    static const Elements none;
    const auto* elements = std::get_if<Elements>(&value_);
    return elements ? *elements : none;
}

const JsonNode::Members& JsonNode::MemberList() const {
    static const Members none;
    const auto* members = std::get_if<Members>(&value_);
    return members ? *members : none;
}

JsonNode::Elements& JsonNode::Items() {
    // The former value is lost when the node is of another kind. A non-const node chooses this
    // overload even for a mere look, so read through a const reference to leave the node alone.
    if (!std::holds_alternative<Elements>(value_)) value_ = Elements{};
    return std::get<Elements>(value_);
}

JsonNode::Members& JsonNode::MemberList() {
    if (!std::holds_alternative<Members>(value_)) value_ = Members{};
    return std::get<Members>(value_);
}

const JsonNode* JsonNode::Find(std::string_view name) const {
    // Find is const, so this is the const MemberList: a node of another kind has no members to
    // search and isn't changed.
    for (const auto& [key, member] : MemberList())
        if (key == name) return &member;
    return nullptr;
}

bool JsonNode::AsBool() const {
    const bool* flag = std::get_if<bool>(&value_);
    return flag && *flag;
}

std::string_view JsonNode::AsString() const {
    const std::string* text = std::get_if<std::string>(&value_);
    // The view points into the node and ends when its value is changed or destroyed.
    return text ? std::string_view(*text) : std::string_view();
}

std::string_view JsonNode::AsNumberText() const {
    const NumberText* number = std::get_if<NumberText>(&value_);
    return number ? std::string_view(number->text) : std::string_view();
}

}  // namespace kestrel

namespace data {

namespace {

void WriteNumber(JsonWriter& writer, std::string_view text) {
    std::int64_t whole = 0;
    std::uint64_t positive = 0;
    double number = 0;
    // Integers are tried first because a double can't hold every 64-bit one exactly.
    // 18446744073709551615 is too large for Int but fits UInt; 123456789012345678901 fits neither
    // and goes out as a double.
    if (ParseJsonInt(text, whole)) {
        writer.Int(whole);
    } else if (ParseJsonUInt(text, positive)) {
        writer.UInt(positive);
    } else if (ParseJsonDouble(text, number)) {
        writer.Double(number);
    } else {
        // JsonNode::Number accepts any text, so one that is no number is turned down here.
        writer.Refuse("no JSON number: " + std::string(text));
    }
}

}  // namespace

template <>
void WriteJsonValue<kestrel::JsonNode>(JsonWriter& writer, const kestrel::JsonNode& node) {
    using Kind = kestrel::JsonNode::Kind;
    switch (node.GetKind()) {
        case Kind::Null:
            writer.Null();
            return;
        case Kind::Bool:
            writer.Bool(node.AsBool());
            return;
        case Kind::Number:
            // The text was checked by the reader or given by the program.
            return WriteNumber(writer, node.AsNumberText());
        case Kind::String:
            writer.String(node.AsString());
            return;
        case Kind::Array:
            writer.BeginArray();
            for (const kestrel::JsonNode& element : node.Items())
                WriteJsonValue(writer, element);
            writer.EndArray();
            return;
        case Kind::Object:
            writer.BeginObject();
            for (const auto& [key, member] : node.MemberList()) {
                // A repeated key is written as often as it is listed.
                writer.Key(key);
                WriteJsonValue(writer, member);
            }
            writer.EndObject();
            return;
    }
}

template <>
void ReadJsonValue<kestrel::JsonNode>(JsonReader& reader, kestrel::JsonNode& node) {
    using Kind = JsonReader::Kind;
    switch (reader.Peek()) {
        case Kind::Null:
            reader.ReadNull();
            node = kestrel::JsonNode();
            return;
        case Kind::Bool:
            node = kestrel::JsonNode::Bool(reader.ReadBool());
            return;
        case Kind::Number:
            node = kestrel::JsonNode::Number(std::string(reader.ReadNumber()));
            return;
        case Kind::String:
            node = kestrel::JsonNode::String(reader.ReadString());
            return;
        case Kind::Array: {
            kestrel::JsonNode::Elements elements;
            reader.BeginArray();
            // The element is filled where it stands in the vector. Its reference needs to last
            // only for this call, as the next element is added after it.
            while (reader.NextElement())
                ReadJsonValue(reader, elements.emplace_back());
            node = kestrel::JsonNode::Array(std::move(elements));
            return;
        }
        case Kind::Object: {
            kestrel::JsonNode::Members members;
            reader.BeginObject();
            std::string key;
            while (reader.NextKey(key)) {
                // Appended without looking for the same key, so a repeated key keeps all its
                // values. The key is copied, since the next round reuses the string.
                members.emplace_back(key, kestrel::JsonNode());
                ReadJsonValue(reader, members.back().second);
            }
            node = kestrel::JsonNode::Object(std::move(members));
            return;
        }
    }
}

}  // namespace data
