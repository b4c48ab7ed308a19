// Feeds arbitrary text to the expression evaluator: parsing and evaluation may fail but must not
// crash, hang or recurse, the tokens must lie in order inside the text, and evaluating twice must
// give the same result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/Expression.h"

namespace {

// Values of every kind, chosen by the variable's name.
data::Result<data::Value> Lookup(std::string_view name) {
    // The answer depends on the name alone, which lets two evaluations of one text be compared.
    // For "a" the hash is 97 and 97 % 9 is 7, which gives the largest 64-bit unsigned value.
    std::size_t hash = 0;
    for (char c : name)
        hash = hash * 31 + static_cast<unsigned char>(c);
    switch (hash % 9) {
        case 0:
            return data::Value(static_cast<std::int32_t>(name.size()));
        case 1:
            return data::Value(static_cast<double>(hash % 1000) / 7);
        case 2:
            // 9 is odd, so hashes of this case have either parity and both flags occur: 2 gives
            // true, 11 gives false.
            return data::Value(hash % 2 == 0);
        case 3:
            return data::Value(name);
        case 4:
            return data::Value();
        case 5:
            return data::Fail("no variable ", name);
        case 6:
            return data::Value(data::Rational(1, 3));
        case 7:
            return data::Value(std::uint64_t{18446744073709551615u});
        default:
            return data::Value(data::Error("error value"));
    }
}

const data::ExpressionFunctions& Functions() {
    // Allocated once and never deleted, so the returned reference stays valid to the end of the
    // process.
    static const auto* functions = new data::ExpressionFunctions{
        {"count",
         [](std::span<const data::Value> arguments) -> data::Result<data::Value> {
             return data::Value(arguments.size());
         }},
        {"first",
         [](std::span<const data::Value> arguments) -> data::Result<data::Value> {
             return arguments.empty() ? data::Value() : arguments[0];
         }},
        {"fail",
         [](std::span<const data::Value>) -> data::Result<data::Value> {
             return data::Fail("failed");
         }},
    };
    return *functions;
}

bool Same(const data::Result<data::Value>& a, const data::Result<data::Value>& b) {
    // Past this line both hold a value or both hold an error, so testing a alone picks the right
    // branch.
    if (a.has_value() != b.has_value()) return false;
    return a ? *a == *b : a.error().Message() == b.error().Message();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = data::ParseExpression(text, Functions());
    if (!parsed) {
        // Rejecting the text is a normal outcome, but the error has to say something.
        if (parsed.error().Message().empty()) std::abort();
        return 0;
    }
    const auto& tokens = parsed->Tokens();
    if (tokens.empty()) std::abort();
    std::size_t previous = 0;
    for (const auto& token : tokens) {
        // previous is one past the start of the token before, so offsets must strictly grow: a
        // second token at offset 0 finds previous at 1 and aborts.
        if (token.offset >= size || token.offset < previous) std::abort();
        previous = token.offset + 1;
        if (token.kind == data::ExpressionTokenKind::Variable && !token.value.Is<std::string>()) {
            std::abort();
        }
    }
    // Both runs share one parsed object, so state left behind by the first could show as a
    // difference in the second.
    const auto first = parsed->Evaluate(Lookup);
    const auto second = parsed->Evaluate(Lookup);
    if (!Same(first, second)) std::abort();
    return 0;
}
