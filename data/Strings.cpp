/*
 * Splits, joins, tests, compares and converts short texts through free functions that keep no
 * state, apart from the random generator behind UniqueString, which a mutex guards. TrimSpace is
 * the base shared by the ID and CSV splitting, JoinWords and the identifier builder; it returns a
 * view into its argument, so that text must outlive the result. MatchStringID shows how the parts
 * combine: SplitID cuts the item, SplitWords takes the words and PartialMatchWords compares
 * prefixes, with PathEqualID deciding equality. Letter and digit tests go by ASCII byte values, so
 * the bytes of a multi-byte UTF-8 character count as a gap between words.
 */
#include "data/Strings.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <random>

#include "data/EncodedWords.h"
#include "data/Path.h"
#include "data/Utf.h"

namespace data {

namespace {

// The byte tests take unsigned char because plain char may be signed; callers cast first, so that
// a UTF-8 byte such as 0xC3 arrives as 195 and not as a negative number.
bool IsDigit(unsigned char ch) {
    return ch >= '0' && ch <= '9';
}
bool IsLetter(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool IsWordChar(unsigned char ch) {
    return IsLetter(ch) || IsDigit(ch) || ch == '_';
}
unsigned char FoldAscii(unsigned char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

std::string JoinWith(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Separators go between items only: an empty list gives the empty text, a single item
        // comes back as it is.
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

// The shared walk of VarID and FileID: allowed characters are copied, a run of gaps becomes one
// '_' before the next allowed character; a gap met after more than 100 bytes, or 121 bytes
// collected, ends the identifier.
template <class Allowed>
std::string MakeID(std::string_view text, Allowed allowed) {
    text = TrimSpace(text);
    std::string id;
    bool gap = false;
    for (const char ch : text) {
        if (!allowed(static_cast<unsigned char>(ch))) {
            if (id.size() > 100) break;
            // The '_' is only noted here and written when an allowed character follows, so a gap
            // at the end leaves nothing: with VarID "a - b!" becomes "a_b", whereas "(a" becomes
            // "_a".
            gap = true;
            continue;
        }
        if (gap) {
            id += '_';
            gap = false;
        }
        id += ch;
        if (id.size() >= 121) break;
    }
    if (id.empty()) return "_";
    // Runs after the length limit, so an identifier cut at 121 bytes that begins with a digit ends
    // up 122 bytes long.
    if (IsDigit(static_cast<unsigned char>(id.front()))) id.insert(id.begin(), '_');
    return id;
}

// The program's pseudo-random generator: seeded once from the clocks, not for secrets.
std::mt19937_64& UniqueStringGenerator() {
    // The static is initialised once even when threads race to the first call, but each draw
    // changes its state, so a caller must hold generatorMutex as UniqueString does.
    static std::mt19937_64 generator([] {
        const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        std::seed_seq seed{static_cast<std::uint64_t>(wall), static_cast<std::uint64_t>(ticks)};
        return std::mt19937_64(seed);
    }());
    return generator;
}
std::mutex generatorMutex;

}  // namespace

// ---- Splitting and joining ----

Strings SplitLines(std::string_view text) {
    Strings lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!line.empty() && line.front() == '\r')
            line.remove_prefix(1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // The exit test follows the append, so the piece behind the last line feed is kept even
        // when empty, and callers can count on at least one line.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string MaxLines(std::string_view text, std::string_view marker, int max) {
    if (max < 0) max = 0;
    Strings lines = SplitLines(text);
    // A text that fits is returned untouched, with its own line ends; only a shortened one goes
    // through JoinLines.
    if (lines.size() <= static_cast<std::size_t>(max)) return std::string(text);
    lines.resize(static_cast<std::size_t>(max));
    if (!marker.empty() && max > 1) lines.back() = std::string(marker);
    return JoinLines(lines);
}

Strings SplitWords(std::string_view text) {
    Strings words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordChar(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && IsWordChar(static_cast<unsigned char>(text[i])))
            ++i;
        // The run is empty only when the text ended in other characters; without the test an empty
        // word would be added.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
    const std::string joined = JoinWith(words, " ");
    // The trimmed view points into joined, which therefore has to be a named local that lives as
    // long.
    const std::string_view trimmed = TrimSpace(joined);
    std::string out;
    out.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        out += trimmed[i];
        // Steps over the second blank of a pair. Pairs are taken one after the other, so three
        // blanks in a row leave two.
        if (trimmed[i] == ' ' && i + 1 < trimmed.size() && trimmed[i + 1] == ' ') ++i;
    }
    return out;
}

Strings SplitAttributes(std::string_view text) {
    Strings words;
    std::size_t start = std::string_view::npos;  // start of the open word
    bool quoted = false;                         // the open word began with a double quote
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        const bool separator = ch <= 32;
        if (start == std::string_view::npos) {
            if (!separator) {
                start = i;
                // Only a quote at the first byte opens a quoted word. In name="x y" the word
                // starts with n, so the blank splits it into name="x and y".
                quoted = ch == '"';
            }
        } else if (quoted && ch == '"') {
            // The closing quote ends the word at once and both quotes are left out. Two quotes in
            // a row give an empty word, and text directly behind the closing quote begins a new
            // one.
            words.emplace_back(text.substr(start + 1, i - start - 1));
            start = std::string_view::npos;
        } else if (!quoted && separator) {
            words.emplace_back(text.substr(start, i - start));
            start = std::string_view::npos;
        }
    }
    if (start != std::string_view::npos) {
        // A quote left open runs to the end of the text. If it is the last byte, substr starts at
        // the text's size, which is permitted, and the word is empty.
        words.emplace_back(quoted ? text.substr(start + 1) : text.substr(start));
    }
    return words;
}

Strings SplitCSV(std::string_view text) {
    Strings values;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(',', start);
        std::string_view value = TrimSpace(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // At least two bytes are needed, or a lone quote would serve as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        values.emplace_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

std::pair<std::string, std::string> SplitID(std::string_view text) {
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos) return {std::string(TrimSpace(text)), std::string()};
    // Only the first '#' divides: "7 # a#b" gives "7" and "a#b".
    return {std::string(TrimSpace(text.substr(0, hash))),
            std::string(TrimSpace(text.substr(hash + 1)))};
}

std::pair<std::string, Strings> SplitWordsWithID(std::string_view text) {
    auto [id, title] = SplitID(text);
    return {std::move(id), SplitWords(title)};
}

void StringDropExtra(std::string& text) {
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
}

std::string Unquoted(std::string_view text) {
    if (text.size() >= 2) {
        const char first = text.front();
        const char last = text.back();
        if (((first == '"' || first == '\'') && last == first) || (first == '<' && last == '>')) {
            text = text.substr(1, text.size() - 2);
        }
    }
    // Tested after the quotes are gone, so an encoded text inside quotes is decoded too. A failed
    // or empty result falls through to the plain text, which by then has lost its quotes.
    if (text.size() > 8 && text.starts_with("=?") && text.ends_with("?=")) {
        if (auto decoded = DecodeEncodedWords(text); decoded && !decoded->empty()) {
            return std::move(*decoded);
        }
    }
    return std::string(text);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    return JoinWith(lines, "\r\n");
}

// ---- Tests and look-ups ----

bool StringIsEmpty(std::string_view text) {
    return TrimSpace(text).empty();
}

bool StringEndsWith(std::string_view text, std::string_view ending) {
    // Guards the subtraction below, which would wrap around for a text shorter than the ending.
    // The slice is measured in bytes before PathEqualID sees it.
    if (text.size() < ending.size()) return false;
    return PathEqualID(text.substr(text.size() - ending.size()), ending);
}

bool StringStartsWith(std::string_view text, std::string_view beginning) {
    if (text.size() < beginning.size()) return false;
    return PathEqualID(text.substr(0, beginning.size()), beginning);
}

bool StringIsValidID(std::string_view text) {
    if (text.empty() || text.size() > 20) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return IsWordChar(static_cast<unsigned char>(ch)); });
}

int StringsIndexOf(const std::vector<std::string>& list, std::string_view value,
                   const StringAs& normaliser) {
    if (!normaliser) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == value) return static_cast<int>(i);
        }
        return -1;
    }
    // The value is normalised once per call, but each item anew on each call, which counts when a
    // long list is searched often.
    const std::string wanted = normaliser(value);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (normaliser(list[i]) == wanted) return static_cast<int>(i);
    }
    return -1;
}

bool StringsContains(const std::vector<std::string>& list, std::string_view value) {
    return StringsIndexOf(list, value) != -1;
}

Strings StringsFilter(const std::vector<std::string>& values, const StringFilter& filter,
                      bool unique) {
    Strings kept;
    for (const std::string& value : values) {
        std::optional<std::string> text = filter(value);
        if (!text) continue;
        // Searches the texts kept so far, so the first of several equal ones stays in its place;
        // equality is byte for byte. The linear search makes the work grow with the square of the
        // number kept.
        if (unique && StringsContains(kept, *text)) continue;
        kept.push_back(std::move(*text));
    }
    return kept;
}

bool PartialMatchWords(const std::vector<std::string>& filters,
                       const std::vector<std::string>& words) {
    // Matching each filter word at the earliest possible word leaves the most room for the rest.
    std::size_t at = 0;
    for (const std::string& filter : filters) {
        bool found = false;
        for (; at < words.size(); ++at) {
            const std::string& word = words[at];
            if (filter.size() <= word.size() &&
                PathEqualID(std::string_view(word).substr(0, filter.size()), filter)) {
                found = true;
                // Leaving here skips the increment, so the next filter word may begin the same
                // word again: "re" and then "rep" both match "report".
                break;
            }
        }
        if (!found) return false;
    }
    // An empty filter list gets here without a single comparison and so matches anything.
    return true;
}

bool MatchStringID(std::string_view filter, std::string_view item, int method) {
    // Blanks and question marks at the ends of the filter are dropped, not used as wildcards:
    // "smith?" looks for "smith".
    const auto trimmable = [](char ch) { return ch == ' ' || ch == '?'; };
    while (!filter.empty() && trimmable(filter.front()))
        filter.remove_prefix(1);
    while (!filter.empty() && trimmable(filter.back()))
        filter.remove_suffix(1);
    const auto [id, title] = SplitID(item);
    switch (method) {
        case 0:
            return PathEqualID(filter, item) || PathEqualID(filter, id) ||
                   PathEqualID(filter, title);
        case 1: {
            std::string joined;
            // Other characters vanish from the ID, so "AB-12" is compared as "AB12"; the filter
            // does not go through this step.
            for (const std::string& word : SplitWords(id))
                joined += word;
            return PathEqualID(filter, joined);
        }
        case 2:
            // A filter without word characters gives no words, and PartialMatchWords then accepts
            // the item, here and in method 3.
            return PartialMatchWords(SplitWords(filter), SplitWords(title));
        case 3:
            return PartialMatchWords(SplitWords(filter), SplitWords(id));
        default:
            return false;
    }
}

bool StringIsNumeric(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return IsDigit(static_cast<unsigned char>(ch));
    });
}

bool CharIsAlphaNumeric(char32_t ch) {
    // The range check has to come first: narrowed to one byte, U+0141 would turn into 0x41, the
    // letter A.
    return ch < 0x80 && IsWordChar(static_cast<unsigned char>(ch));
}

// ---- Identifiers ----

std::string VarID(std::string_view text) {
    return MakeID(text, [](unsigned char ch) { return IsLetter(ch) || IsDigit(ch); });
}

// The blank is an allowed character here, so MakeID turns "Q1: plan?" into "Q1_ plan": the colon
// becomes '_', the blank stays and the final '?' leaves nothing. The device name check runs last,
// on the finished identifier.
std::string FileID(std::string_view text) {
    static constexpr std::string_view kExtra = " ._!@#$%+-=()[]{}";
    // A file ID may become a file name, which must not name a Windows device.
    return AvoidDeviceName(MakeID(text, [](unsigned char ch) {
        return IsLetter(ch) || IsDigit(ch) ||
               (ch < 0x80 && kExtra.find(static_cast<char>(ch)) != std::string_view::npos);
    }));
}

std::string UniqueString(int length, std::string_view alphabet) {
    std::string out;
    if (length <= 0 || alphabet.empty()) return out;
    out.reserve(static_cast<std::size_t>(length));
    // Held for the whole text, since each draw changes the shared generator.
    std::lock_guard lock(generatorMutex);
    std::uint64_t bits = 0;
    for (int i = 0; i < length; ++i) {
        // One 64-bit draw supplies eight characters, a byte each from the low end, so a text of 20
        // takes three draws.
        if (i % 8 == 0) bits = UniqueStringGenerator()();
        const auto byte = static_cast<unsigned char>(bits & 0xFF);
        bits >>= 8;
        // A byte reaches 255 at most, so characters past the 256th of a longer alphabet are not
        // drawn.
        out += alphabet[byte % alphabet.size()];
    }
    return out;
}

std::string UniqueID() {
    // 20 is also the longest text that StringIsValidID accepts, so a greater length would make
    // these identifiers fail that test.
    return UniqueString(20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz");
}

// ---- Order ----

int StringCompare(std::string_view s1, std::string_view s2, bool ignoreCase) {
    // Reading unsigned bytes sorts UTF-8 characters behind ASCII, whether or not char is signed.
    const auto* a = reinterpret_cast<const unsigned char*>(s1.data());
    const auto* b = reinterpret_cast<const unsigned char*>(s2.data());
    const std::size_t n1 = s1.size();
    const std::size_t n2 = s2.size();

    // The byte-identical beginning compares equal; start at its first difference, or at the start
    // of the run of digits that the difference falls in.
    std::size_t i = static_cast<std::size_t>(std::mismatch(a, a + std::min(n1, n2), b).first - a);
    // Numbers must be compared whole. "a100" and "a12" first differ at the third byte, where "00"
    // against "2" would make 100 the smaller; stepping back to the '1' compares 100 with 12.
    while (i > 0 && IsDigit(a[i - 1]))
        --i;
    // Both beginnings are identical, so one start serves both texts. Later the indexes can drift
    // apart, as after "007" against "7".
    std::size_t j = i;

    while (true) {
        // Both ends are tested before a byte is read. The text that runs out first is the smaller;
        // running out together means equal.
        if (i == n1) return j == n2 ? 0 : -1;
        if (j == n2) return 1;
        unsigned char ca = a[i];
        unsigned char cb = b[j];
        if (IsDigit(ca) && IsDigit(cb)) {
            // Two numbers: without their leading zeros, the longer is the larger; equal lengths
            // compare digit by digit. Runs of any length work, nothing can overflow.
            while (i < n1 && a[i] == '0')
                ++i;
            while (j < n2 && b[j] == '0')
                ++j;
            const std::size_t si = i;
            const std::size_t sj = j;
            while (i < n1 && IsDigit(a[i]))
                ++i;
            while (j < n2 && IsDigit(b[j]))
                ++j;
            const std::size_t la = i - si;
            const std::size_t lb = j - sj;
            // For "file9" and "file10" the lengths are 1 and 2, so 9 comes first. A number of
            // zeros only has length 0 and is therefore below all others.
            if (la != lb) return la < lb ? -1 : 1;
            for (std::size_t k = 0; k < la; ++k) {
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            }
            // Equal values: both runs are used up and the walk goes on behind them, so "a07" and
            // "a7" end up equal.
            continue;
        }
        if (ca != cb && ignoreCase) {
            ca = FoldAscii(ca);
            cb = FoldAscii(cb);
        }
        if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
        ++i;
        ++j;
    }
}

// ---- Small helpers ----

std::string StringBefore(std::string_view text, std::string_view separator) {
    const std::size_t at = text.find(separator);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string StringBehind(std::string_view text, std::string_view separator) {
    // An empty separator is found at position 0: the result here is then the whole text, and that
    // of StringBefore is empty.
    const std::size_t at = text.find(separator);
    return at == std::string_view::npos ? std::string()
                                        : std::string(text.substr(at + separator.size()));
}

std::int64_t StringAsInt(std::string_view text) {
    // The magnitude saturates at 2^63, which is enough for the smallest value when negative.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t value = 0;
    bool negative = false;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        if (IsDigit(ch)) {
            const std::uint64_t digit = ch - '0';
            // Tested before multiplying: value * 10 + digit stays within kLimit exactly when value
            // is at most (kLimit - digit) / 10. Once at the limit, further digits leave it there.
            value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
        } else if (ch == '-' && value == 0) {
            negative = true;
        } else if (ch > 32) {
            break;
        }
    }
    // Below the limit the value fits the signed type and can be negated. 2^63 itself has no
    // positive signed counterpart, so it is mapped straight to the smallest value.
    if (negative)
        return value == kLimit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(value);
    return value >= kLimit ? std::numeric_limits<std::int64_t>::max()
                           : static_cast<std::int64_t>(value);
}

std::string Base36(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    // The body runs once even for 0, which gives "0". Digits arrive lowest first, hence the
    // insertion at the front: 71 yields z, then 1, so "1z".
    do {
        text.insert(text.begin(), kDigits[value % 36]);
        value /= 36;
    } while (value != 0);
    return text;
}

std::string IntAsString(std::int64_t value) {
    return std::to_string(value);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

// ---- White space and replacing ----

bool SpaceAt(std::string_view text, std::size_t pos, std::size_t& len) {
    // Reads without a check, so pos must be below the size of the text.
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        len = 1;
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    std::size_t next = pos;
    const char32_t cp = DecodeUtf8(text, next);
    len = next - pos;
    return IsUnicodeSpace(cp);
}

namespace {

// Byte length of the white space that ends the text, or 0.
std::size_t TrailingSpace(std::string_view text) {
    if (text.empty()) return 0;
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last < 0x80) {
        return (last == ' ' || (last >= '\t' && last <= '\r')) ? 1 : 0;
    }
    // Step back to the first byte of the last character.
    std::size_t start = text.size() - 1;
    // Continuation bytes have the form 10xxxxxx. A UTF-8 character has at most four bytes, so
    // three steps back are enough, and a longer broken run is not followed further.
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    std::size_t len = 0;
    // The character has to end exactly where the text ends; white space followed by a stray
    // continuation byte does not count.
    if (SpaceAt(text, start, len) && start + len == text.size()) return len;
    return 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
    std::size_t len = 0;
    // The empty test must stand first, because SpaceAt reads a byte at once; it also sets len for
    // the removal.
    while (!text.empty() && SpaceAt(text, 0, len))
        text.remove_prefix(len);
    while ((len = TrailingSpace(text)) != 0)
        text.remove_suffix(len);
    return text;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // An empty pattern would be found at the same start again and again, and the loop would not
    // end.
    if (from.empty()) return std::string(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t hit = text.find(from, start);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(start, hit - start));
        out.append(to);
        // Goes on behind the hit in the source, so inserted text is not searched again and hits do
        // not overlap: "aa" replaced by "b" in "aaa" gives "ba".
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace data
