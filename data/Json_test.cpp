/*
 * Checks that records described by a Fields() tuple can be listed, reached by name, written as
 * JSON and read back. Entry carries the plain values and an embedded Name, while Holder carries
 * the containers, the optional, the owning pointer and the narrow or wide numbers. Tests share no
 * state, so their order is free. Written text is compared byte for byte, so a change of key order,
 * indentation or number format fails here. Failing reads are also checked for what they leave
 * behind: malformed text changes nothing, while a well-formed value of the wrong kind costs only
 * its own field.
 */
#include "data/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace data {
namespace {

struct Name {
    std::string ID, Title;
    bool operator==(const Name&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("ID", &Name::ID), Field("Title", &Name::Title)};
    }
};

// The number goes into the text, not the name, so Color::Red is written as 1.
enum class Color { Red = 1, Green = 2 };

// The embedded name puts ID and Title into the same JSON object, between Seq and Money. Equality
// also covers memoryOnly, so the round trip compares equal only because both sides keep its
// default.
struct Entry {
    int Seq = 0;
    Name name;
    double Money = 0;
    bool Done = false;
    Time Date;
    Color Tint = Color::Red;
    std::string memoryOnly = "kept";  // not listed: never written or read
    bool operator==(const Entry&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field("Seq", &Entry::Seq),     Embed(&Entry::name),
                          Field("Money", &Entry::Money), Field("Done", &Entry::Done),
                          Field("Date", &Entry::Date),   Field("Tint", &Entry::Tint)};
    }
};

// Comparing two of these directly would compare the addresses in Owner, so the round trip test
// goes member by member and compares what Owner points to.
struct Holder {
    List<Entry> Entries;
    List<int> Numbers;
    Map<std::string> Notes;
    std::vector<std::string> Words;
    std::map<std::string, double> Totals;
    std::optional<int> Maybe;
    std::unique_ptr<Name> Owner;
    std::uint64_t Big = 0;
    std::int8_t Small = 0;
    float Ratio = 0;
    static constexpr auto Fields() {
        return std::tuple{Field("Entries", &Holder::Entries), Field("Numbers", &Holder::Numbers),
                          Field("Notes", &Holder::Notes),     Field("Words", &Holder::Words),
                          Field("Totals", &Holder::Totals),   Field("Maybe", &Holder::Maybe),
                          Field("Owner", &Holder::Owner),     Field("Big", &Holder::Big),
                          Field("Small", &Holder::Small),     Field("Ratio", &Holder::Ratio)};
    }
};

TEST(Fields, ListsNamesInDeclaredOrderWithEmbeddedRecordsFlattened) {
    EXPECT_EQ(FieldNames<Entry>(), (std::vector<std::string_view>{"Seq", "ID", "Title", "Money",
                                                                  "Done", "Date", "Tint"}));
}

TEST(Fields, TypedAccessByName) {
    Entry entry;
    EXPECT_TRUE(SetField(entry, "Title", std::string("Rent")));
    EXPECT_TRUE(SetField(entry, "Seq", 7));
    EXPECT_FALSE(SetField(entry, "Seq", std::string("x")));  // wrong type
    EXPECT_FALSE(SetField(entry, "Nothing", 1));
    EXPECT_EQ(entry.name.Title, "Rent");
    EXPECT_EQ(entry.Seq, 7);
    ASSERT_NE(FieldPointer<std::string>(entry, "ID"), nullptr);
    // The pointer leads into the embedded record itself, not to a copy, so a write through it
    // would change entry.
    EXPECT_EQ(FieldPointer<std::string>(entry, "ID"), &entry.name.ID);
    // A known name asked for with the wrong type gives null, so callers must check the pointer
    // before using it.
    EXPECT_EQ(FieldPointer<int>(entry, "ID"), nullptr);
    const Entry& constant = entry;
    EXPECT_EQ(*FieldPointer<int>(constant, "Seq"), 7);

    std::vector<std::string> seen;
    ForEachFieldAccess<Entry>([&](std::string_view name, auto access) {
        // The callback is instantiated for each field's type. The constexpr test discards the body
        // for the others, where adding an int or a Time to a string would not compile.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(access(entry))>, std::string>) {
            seen.push_back(std::string(name) + "=" + access(entry));
        }
    });
    // ID shows up empty because only Title was set. memoryOnly is a string too, but is missing
    // because Fields() doesn't list it.
    EXPECT_EQ(seen, (std::vector<std::string>{"ID=", "Title=Rent"}));
}

TEST(Json, WritesIndentedFormWithEmptyAndNullContainers) {
    Holder holder;
    // Numbers is created empty and must be written as [], while the untouched Notes must be
    // written as null. Words is a plain vector with no null state, so it gives [] as well.
    holder.Numbers.MakeEmpty();
    holder.Entries.push_back(Entry{.Seq = 1, .name = {"B1", "Rent"}, .Money = 25.41, .Date = {}});
    holder.Maybe = 3;
    auto json = ToJson(holder);
    ASSERT_TRUE(json) << json.error().Text();
    EXPECT_EQ(*json,
              "{\n"
              "\t\"Entries\": [\n"
              "\t\t{\n"
              "\t\t\t\"Seq\": 1,\n"
              "\t\t\t\"ID\": \"B1\",\n"
              "\t\t\t\"Title\": \"Rent\",\n"
              "\t\t\t\"Money\": 25.41,\n"
              "\t\t\t\"Done\": false,\n"
              "\t\t\t\"Date\": \"0001-01-01T00:00:00Z\",\n"
              "\t\t\t\"Tint\": 1\n"
              "\t\t}\n"
              "\t],\n"
              "\t\"Numbers\": [],\n"
              "\t\"Notes\": null,\n"
              "\t\"Words\": [],\n"
              "\t\"Totals\": {},\n"
              "\t\"Maybe\": 3,\n"
              "\t\"Owner\": null,\n"
              "\t\"Big\": 0,\n"
              "\t\"Small\": 0,\n"
              "\t\"Ratio\": 0\n"
              "}");
}

TEST(Json, NumberForms) {
    struct Case {
        double value;
        std::string expected;
    };
    // Plain digits are used from 1e-6 up to, but not including, 1e21: 1e20 is written out in full
    // and 1e21 becomes 1e+21, just as 1e-6 becomes 0.000001 and 1e-7 keeps its exponent.
    const Case cases[] = {
        {0.1, "0.1"},
        {25.41, "25.41"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1e-7, "1e-7"},
        {1.5e-6, "0.0000015"},
        {1e-6, "0.000001"},
        {-1250.5, "-1250.5"},
        {100, "100"},
        {0, "0"},
        {-0.0, "-0"},
        {123456789.125, "123456789.125"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {1.2345e-10, "1.2345e-10"},
    };
    for (const auto& c : cases) {
        auto text = JsonNumber(c.value);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.expected);
        double back = 0;
        EXPECT_TRUE(ParseJsonDouble(*text, back));
        // Exact comparison is intended, as the text must lead back to the same double. Zero and
        // minus zero compare equal here, so the sign of -0 is checked only by the text above.
        EXPECT_EQ(back, c.value);
    }
    // JSON has no form for NaN or the infinities. One such value inside a container makes the
    // whole write fail.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(JsonNumber(bad));
        std::map<std::string, double> record{{"x", bad}};
        EXPECT_FALSE(ToJson(record));
    }
}

TEST(Json, StringEscapes) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"<a&b>", R"("\u003ca\u0026b\u003e")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"\n\r\t\b\f\x01\x1f\x7f", "\"\\n\\r\\t\\u0008\\u000c\\u0001\\u001f\x7f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
        {"bad\xFFutf\xC3", R"("bad\ufffdutf\ufffd")"},
        {"/", R"("/")"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Json, ReadsEscapesAndReplacesBrokenText) {
    std::string text;
    ASSERT_TRUE(FromJson(R"("\u00e9\ud83d\ude00\ud800x\/\"\\\n")", text));
    EXPECT_EQ(text, "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx/\"\\\n");
    // Raw bytes that aren't UTF-8 are replaced rather than refused, and the new value replaces the
    // old text instead of being appended.
    ASSERT_TRUE(FromJson("\"a\xFF\"", text));
    EXPECT_EQ(text, "a\xEF\xBF\xBD");
}

TEST(Json, RoundTripsEveryKindOfValue) {
    Holder holder;
    // The title and ID need escaping, and the date has nanoseconds and an offset other than UTC;
    // all of it has to survive the trip.
    holder.Entries.push_back(
        Entry{.Seq = 1,
              .name = {"B<1>", "R\xC3\xA9nt & co"},
              .Money = 0.1,
              .Done = true,
              .Date = *Time::ParseRFC3339("2024-03-01T10:20:30.123456789+01:00"),
              .Tint = Color::Green});
    holder.Entries.push_back(Entry{});
    holder.Numbers.MakeEmpty();
    holder.Notes["b"] = "x";
    holder.Notes["a"] = "\xE2\x80\xA8";
    holder.Words = {"one", ""};
    holder.Totals = {{"z", 1e21}, {"y", 1e-7}};
    holder.Owner = std::make_unique<Name>(Name{"o", "Owner"});
    // This value is far above 2^53, so a reader that went through double would lose its last
    // digits.
    holder.Big = std::numeric_limits<std::uint64_t>::max();
    holder.Small = -128;
    holder.Ratio = 0.5f;
    auto json = ToJson(holder);
    ASSERT_TRUE(json);
    Holder back;
    ASSERT_TRUE(FromJson(*json, back)) << *json;
    EXPECT_EQ(back.Entries, holder.Entries);
    // List equality includes the created flag, so an empty list that came back as null would fail
    // here as well.
    EXPECT_EQ(back.Numbers, holder.Numbers);
    EXPECT_FALSE(back.Numbers.IsNull());
    EXPECT_EQ(back.Notes, holder.Notes);
    EXPECT_EQ(back.Words, holder.Words);
    EXPECT_EQ(back.Totals, holder.Totals);
    EXPECT_EQ(back.Maybe, holder.Maybe);
    ASSERT_TRUE(back.Owner);
    EXPECT_EQ(*back.Owner, *holder.Owner);
    EXPECT_EQ(back.Big, holder.Big);
    EXPECT_EQ(back.Small, holder.Small);
    EXPECT_EQ(back.Ratio, holder.Ratio);
    // Writing the copy again also covers the key order and the number forms, which the comparisons
    // above don't see.
    EXPECT_EQ(*ToJson(back), *json);
}

TEST(Json, NullEmptyArrayAndEmptyObjectAllReadAsLists) {
    struct Case {
        std::string json;
        bool listNull, mapNull;
    };
    // An empty container of the other kind is accepted as empty, so {} reads as a list and [] as a
    // table. Null is the one form that leaves them uncreated.
    const Case cases[] = {
        {R"({"Numbers": null, "Notes": null})", true, true},
        {R"({"Numbers": [], "Notes": []})", false, false},
        {R"({"Numbers": {}, "Notes": {}})", false, false},
    };
    for (const auto& c : cases) {
        Holder holder;
        // Starting with two items shows that each form clears what was there.
        holder.Numbers = {1, 2};
        ASSERT_TRUE(FromJson(c.json, holder)) << c.json;
        EXPECT_EQ(holder.Numbers.IsNull(), c.listNull) << c.json;
        EXPECT_TRUE(holder.Numbers.empty());
        EXPECT_EQ(holder.Notes.IsNull(), c.mapNull) << c.json;
    }
    // Only an empty container may stand in for the other kind; once it has content, the mismatch
    // is an error.
    Holder holder;
    EXPECT_FALSE(FromJson(R"({"Numbers": {"a": 1}})", holder));
    EXPECT_FALSE(FromJson(R"({"Notes": ["a"]})", holder));
}

TEST(Json, ATableReadReplacesItsDefaultEntries) {
    // Entries the user deleted from a file must not come back from the record's defaults.
    struct Case {
        std::string json;
        std::map<std::string, std::string> notes;
        std::map<std::string, double> totals;
    };
    const Case cases[] = {
        {R"({"Notes": {"b": "kept"}, "Totals": {"y": 2}})", {{"b", "kept"}}, {{"y", 2}}},
        {R"({"Notes": {}, "Totals": {}})", {}, {}},
        {R"({"Notes": [], "Totals": []})", {}, {}},
        {R"({"Notes": {"a": "file"}})", {{"a", "file"}}, {{"x", 1}}},  // unmentioned: defaults
    };
    for (const auto& c : cases) {
        Holder holder;
        // The non-const Items() marks the table as created, so it isn't null even where the text
        // gives it no entries.
        holder.Notes.Items() = {{"a", "default"}, {"c", "default"}};
        holder.Totals = {{"x", 1}};
        ASSERT_TRUE(FromJson(c.json, holder)) << c.json;
        EXPECT_FALSE(holder.Notes.IsNull()) << c.json;
        // Map sorts with std::less<>, which makes its inner map a different type from the expected
        // one, so the entries are copied before comparing.
        const std::map<std::string, std::string> notes(holder.Notes.begin(), holder.Notes.end());
        EXPECT_EQ(notes, c.notes) << c.json;
        EXPECT_EQ(holder.Totals, c.totals) << c.json;
    }
}

TEST(Json, KeyMatchingAndDefaults) {
    Entry entry;
    entry.Money = 9.5;  // a default the text doesn't mention
    // Keys match in any letter case, and an unknown key is skipped together with everything nested
    // in its value.
    ASSERT_TRUE(FromJson(R"({"seq": 4, "TITLE": "t", "Unknown": {"deep": [1, {"x": null}]},
                             "ID": "exact", "id": "folded"})",
                         entry));
    EXPECT_EQ(entry.Seq, 4);
    EXPECT_EQ(entry.name.Title, "t");
    EXPECT_EQ(entry.name.ID, "folded");  // the later key wins, as each key is applied in turn
    EXPECT_EQ(entry.Money, 9.5);
    EXPECT_EQ(entry.memoryOnly, "kept");
}

TEST(Json, WrongKindFailsButFillsTheOtherFields) {
    struct Case {
        std::string json;
    };
    // Each text is valid JSON whose first value doesn't fit its field: 1.5 is no integer,
    // 99999999999 exceeds a 32-bit int, 1e999 exceeds double and 1 is no bool. Title comes after
    // it, so finding it filled proves that reading went on.
    const Case cases[] = {
        {R"({"Seq": "x", "Title": "filled"})"},
        {R"({"Seq": 1.5, "Title": "filled"})"},
        {R"({"Seq": 99999999999, "Title": "filled"})"},
        {R"({"Money": 1e999, "Title": "filled"})"},
        {R"({"Done": 1, "Title": "filled"})"},
        {R"({"Date": "yesterday", "Title": "filled"})"},
        {R"({"Date": 5, "Title": "filled"})"},
        {R"({"ID": ["a"], "Title": "filled"})"},
    };
    for (const auto& c : cases) {
        Entry entry;
        const auto status = FromJson(c.json, entry);
        EXPECT_FALSE(status) << c.json;
        EXPECT_EQ(entry.name.Title, "filled") << c.json;
    }
    Holder holder;
    EXPECT_FALSE(FromJson(R"({"Small": 300, "Big": -1, "Words": ["a", 2, "c"]})", holder));
    // The element that failed keeps its place as an empty text, so "c" stays at index 2 instead of
    // moving up.
    EXPECT_EQ(holder.Words, (std::vector<std::string>{"a", "", "c"}));
}

TEST(Json, ErrorQuotesAShortExcerpt) {
    Entry entry;
    const auto status = FromJson(R"({"Seq": )" + std::string(1 << 20, '9') + "}", entry);
    ASSERT_FALSE(status);
    // The excerpt stops after 40 bytes, so a value of a megabyte can't swell the message.
    EXPECT_EQ(status.error().Message(),
              "json: cannot read " + std::string(40, '9') + "... as integer for field Seq");
    // A cut never splits a character.
    const auto date = FromJson(R"({"Date": ")" + std::string(39, 'x') + "\u00e9\"}", entry);
    ASSERT_FALSE(date);
    // The é takes bytes 40 and 41, so a cut at 40 would halve it; the excerpt ends at 39 instead.
    EXPECT_EQ(date.error().Message(),
              "json: cannot read " + std::string(39, 'x') + "... as time for field Date");
}

struct Measure {
    std::string Size;
    static constexpr auto Fields() { return std::tuple{Field("Größe", &Measure::Size)}; }
};

TEST(Json, KeysMatchFieldsIgnoringCaseBeyondAscii) {
    Measure measure;
    // Ö matches ö, so folding must work on whole characters and not on single ASCII bytes.
    ASSERT_TRUE(FromJson(R"({"GRÖßE": "XL"})", measure));
    EXPECT_EQ(measure.Size, "XL");
    Measure other;
    // O doesn't stand for ö, nor SS for ß, so this key counts as unknown: the read succeeds and
    // Size stays empty.
    ASSERT_TRUE(FromJson(R"({"GROSSE": "XL"})", other));
    EXPECT_EQ(other.Size, "");
}

TEST(Json, NullLeavesPlainValuesAlone) {
    Entry entry;
    entry.Seq = 5;
    entry.name.ID = "id";
    // Null is no error for plain values and keeps what they hold, unlike lists and tables, which
    // it empties.
    ASSERT_TRUE(FromJson(R"({"Seq": null, "ID": null, "Date": null})", entry));
    EXPECT_EQ(entry.Seq, 5);
    EXPECT_EQ(entry.name.ID, "id");
}

TEST(Json, MalformedTextLeavesTheRecordUntouched) {
    // Several texts hold a valid Seq before the damage, so the whole text has to be checked before
    // the first field is set. The last one is given its length, 11, so that the zero byte after
    // the ten characters counts as trailing data.
    const std::string cases[] = {
        R"({"Seq": 5, "Title": )",
        R"({"Seq": 5,})",
        R"({"Seq": 5} x)",
        R"({"Seq": 05})",
        R"({"Seq": 5, "Title": "a)",
        "{\"Title\": \"a\x01\"}",
        R"({"Title": "\x"})",
        R"({"Title": "\u12"})",
        R"({"Title": "a\P)",  // a bad escape at the very end of the text
        R"({"Title": "a\)",
        R"({'Seq': 5})",
        R"([1, 2)",
        "nul",
        "-",
        "1.",
        "1e",
        std::string("{\"Seq\": 5}\0", 11),
    };
    for (const auto& text : cases) {
        Entry entry;
        // With 1 as the start value, both a wrongly applied 5 and a reset to 0 would be noticed.
        entry.Seq = 1;
        EXPECT_FALSE(FromJson(text, entry)) << text;
        EXPECT_EQ(entry.Seq, 1) << text;
        EXPECT_EQ(entry.name.Title, "") << text;
    }
    Entry entry;
    const auto empty = FromJson("  \n", entry);
    ASSERT_FALSE(empty);
    // Text of nothing but white space has its own error kind, which lets a caller tell an empty
    // file from a damaged one.
    EXPECT_EQ(empty.error().Kind(), ErrorKind::EndOfInput);
}

TEST(Json, PrefixReadsOnlyTheFirstValue) {
    Entry entry;
    ASSERT_TRUE(FromJsonPrefix(R"({"Seq": 3} trailing {garbage)", entry));
    EXPECT_EQ(entry.Seq, 3);
    // The full reader refuses a second value, and as the text is then malformed, Seq keeps the 3
    // from the prefix read.
    EXPECT_FALSE(FromJson(R"({"Seq": 4} {"Seq": 5})", entry));
    EXPECT_EQ(entry.Seq, 3);
}

TEST(Json, DeepNestingIsRefused) {
    // The first depth is one past the limit; the second is deep enough to threaten the stack of a
    // reader that recursed without a limit.
    for (const int depth : {kMaxJsonDepth + 1, 100000}) {
        std::string text(depth, '[');
        text += std::string(depth, ']');
        std::vector<int> value{7};
        EXPECT_FALSE(FromJson(text, value));
        EXPECT_EQ(value, std::vector<int>{7});
    }
    // The outer object counts as one level, so kMaxJsonDepth - 1 brackets inside it reach the
    // limit exactly and are still accepted, even in a value that is only skipped.
    std::string unknown = "{\"Skip\": " + std::string(kMaxJsonDepth - 1, '[') +
                          std::string(kMaxJsonDepth - 1, ']') + ", \"Seq\": 2}";
    Entry entry;
    ASSERT_TRUE(FromJson(unknown, entry));
    EXPECT_EQ(entry.Seq, 2);
}

}  // namespace
}  // namespace data
