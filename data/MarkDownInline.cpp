// Markup inside one line of markdown.

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/MailAddress.h"
#include "data/MarkDown.h"
#include "data/MarkDownText.h"
#include "data/Path.h"

namespace data {
namespace {

bool IsInlineWordChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(unsigned char c) {
    return IsInlineWordChar(c) || c == '-';
}
bool IsTagSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The next position at or after a start where a test holds, for starts that mostly grow: a scan
// that found its answer for one start answers every start up to that answer without scanning
// again, so many tag attempts over one long text stay linear.
template <class Test>
class NextFinder {
  public:
    NextFinder(std::string_view s, Test test) : s_(s), test_(test) {}

    std::size_t From(std::size_t start) {
        if (start >= from_ && start <= found_) return found_;
        std::size_t p = start;
        while (p < s_.size() && !test_(static_cast<unsigned char>(s_[p])))
            ++p;
        from_ = start;
        found_ = p;  // s_.size() when there is none
        return p;
    }

  private:
    std::string_view s_;
    Test test_;
    std::size_t from_ = 1, found_ = 0;  // empty cache
};

// An HTML tag: "<", an optional "/", a name, attributes written name=value (the value in double
// or single quotes or a run without "/", ">" and white space), optional white space, an optional
// "/" and ">". MatchAt returns the end of the tag that starts at `pos`, or std::string_view::npos.
//
// A value that begins with a quote may be read quoted or unquoted, and the first reading that ends
// the tag wins, so the readings form a search. It runs on a stack of its own, as deep as a line
// may hold attributes, and remembers every position from which no reading ends a tag: that answer
// depends on the position only, so it holds for every later "<" of the text as well and each
// position is explored once.
class TagMatcher {
  public:
    explicit TagMatcher(std::string_view s)
        : s_(s),
          doubleQuote_(s, [](unsigned char c) { return c == '"'; }),
          singleQuote_(s, [](unsigned char c) { return c == '\''; }),
          valueEnd_(s, [](unsigned char c) { return c == '/' || c == '>' || IsTagSpace(c); }) {}

    std::size_t MatchAt(std::size_t pos) {
        if (pos >= s_.size() || s_[pos] != '<') return std::string_view::npos;
        std::size_t p = pos + 1;
        if (p < s_.size() && s_[p] == '/') ++p;
        const std::size_t nameStart = p;
        while (p < s_.size() && IsNameChar(static_cast<unsigned char>(s_[p])))
            ++p;
        if (p == nameStart) return std::string_view::npos;
        return Attributes(p);
    }

  private:
    // The attribute that may start at `p`: the positions its readings end at, tried in order, and
    // whether the tag may also end at `p` when none of them leads to its end.
    struct Step {
        std::size_t at;
        std::size_t next[2];
        int count;
        int tried;
        bool mayEnd;
    };

    Step Expand(std::size_t p) {
        Step step{p, {std::string_view::npos, std::string_view::npos}, 0, 0, true};
        std::size_t q = p;
        while (q < s_.size() && IsTagSpace(static_cast<unsigned char>(s_[q])))
            ++q;
        if (q == p) return step;
        const std::size_t nameStart = q;
        while (q < s_.size() && IsNameChar(static_cast<unsigned char>(s_[q])))
            ++q;
        if (q == nameStart || q + 1 >= s_.size() || s_[q] != '=') return step;
        const std::size_t valueStart = q + 1;
        const char first = s_[valueStart];
        const std::size_t unquoted = Unquoted(valueStart);
        if (first != '"' && first != '\'') {
            if (unquoted != std::string_view::npos)
                step = Step{p, {unquoted, std::string_view::npos}, 1, 0, false};
            return step;
        }
        step.next[0] = Quoted(valueStart, first == '"' ? doubleQuote_ : singleQuote_);
        step.next[1] = unquoted;
        step.count = 2;
        return step;
    }

    // The end of the tag when it closes at `p`: white space, an optional "/", then ">".
    std::size_t EndAt(std::size_t p) const {
        while (p < s_.size() && IsTagSpace(static_cast<unsigned char>(s_[p])))
            ++p;
        if (p < s_.size() && s_[p] == '/') ++p;
        if (p < s_.size() && s_[p] == '>') return p + 1;
        return std::string_view::npos;
    }

    // The attributes from `start` on, then the tag's end.
    std::size_t Attributes(std::size_t start) {
        if (Failed(start)) return std::string_view::npos;
        steps_.clear();
        steps_.push_back(Expand(start));
        while (!steps_.empty()) {
            Step& step = steps_.back();
            if (step.tried < step.count) {
                const std::size_t next = step.next[step.tried++];
                if (next != std::string_view::npos && !Failed(next)) steps_.push_back(Expand(next));
                continue;
            }
            if (step.mayEnd) {
                if (const std::size_t end = EndAt(step.at); end != std::string_view::npos)
                    return end;
            }
            MarkFailed(step.at);
            steps_.pop_back();
        }
        return std::string_view::npos;
    }

    bool Failed(std::size_t p) const { return p < failed_.size() && failed_[p]; }
    void MarkFailed(std::size_t p) {
        if (failed_.empty()) failed_.resize(s_.size() + 1);
        failed_[p] = true;
    }

    template <class Finder>
    std::size_t Quoted(std::size_t v, Finder& finder) {
        const std::size_t close = finder.From(v + 1);
        return close >= s_.size() ? std::string_view::npos : close + 1;
    }

    std::size_t Unquoted(std::size_t v) {
        const std::size_t end = valueEnd_.From(v);
        return end > v ? end : std::string_view::npos;
    }

    using Finder = NextFinder<bool (*)(unsigned char)>;
    std::string_view s_;
    Finder doubleQuote_, singleQuote_, valueEnd_;
    std::deque<Step> steps_;    // grows without moving what it holds
    std::vector<bool> failed_;  // empty until the first failure
};

// Every tag in the text, as (start, end) pairs, leftmost first, not overlapping.
std::vector<std::pair<std::size_t, std::size_t>> FindTags(std::string_view s) {
    std::vector<std::pair<std::size_t, std::size_t>> tags;
    TagMatcher matcher(s);
    std::size_t pos = s.find('<');
    while (pos != std::string_view::npos) {
        const std::size_t end = matcher.MatchAt(pos);
        if (end != std::string_view::npos) {
            tags.emplace_back(pos, end);
            pos = s.find('<', end);
        } else {
            pos = s.find('<', pos + 1);
        }
    }
    return tags;
}

// A web address: http, ftp or https, "://", a host of at least two dotted word parts, then an
// optional path that does not end with ".", "," or ":". Returns the end of the address that
// starts at `pos`, or std::string_view::npos.
bool IsPathChar(unsigned char c) {
    if (IsNameChar(c)) return true;
    switch (c) {
        case '.':
        case ',':
        case '@':
        case '?':
        case '^':
        case '=':
        case '%':
        case '&':
        case ':':
        case '/':
        case '~':
        case '+':
        case '#':
            return true;
        default:
            return false;
    }
}
bool IsPathEndChar(unsigned char c) {
    return IsPathChar(c) && c != '.' && c != ',' && c != ':';
}

std::size_t UrlAt(std::string_view s, std::size_t pos) {
    std::size_t p;
    const std::string_view rest = s.substr(pos);
    if (rest.starts_with("http://")) {
        p = pos + 7;
    } else if (rest.starts_with("ftp://")) {
        p = pos + 6;
    } else if (rest.starts_with("https://")) {
        p = pos + 8;
    } else {
        return std::string_view::npos;
    }
    const auto nameRun = [&](std::size_t q) {
        while (q < s.size() && IsNameChar(static_cast<unsigned char>(s[q])))
            ++q;
        return q;
    };
    std::size_t q = nameRun(p);
    if (q == p) return std::string_view::npos;
    int dotted = 0;
    while (q + 1 < s.size() && s[q] == '.' && IsNameChar(static_cast<unsigned char>(s[q + 1]))) {
        q = nameRun(q + 1);
        ++dotted;
    }
    if (dotted == 0) return std::string_view::npos;
    std::size_t end = q;
    for (std::size_t r = q; r < s.size() && IsPathChar(static_cast<unsigned char>(s[r])); ++r) {
        if (IsPathEndChar(static_cast<unsigned char>(s[r]))) end = r + 1;
    }
    return end;
}

// Link targets that would run script in the page or smuggle a document in are dropped: the
// scheme test ignores leading white space and control characters and letter case, and the
// TABs and line ends that browsers skip inside a scheme.
bool IsUnsafeTarget(std::string_view target) {
    std::string scheme;
    for (const char ch : target) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 32 && scheme.empty()) continue;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') {
            return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
        }
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.')) {
            return false;
        }
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (scheme.size() > 10) return false;
    }
    return false;
}

void AppendAttribute(std::string& out, std::string_view value) {
    mdtext::AppendEscaped(out, value);
}

void AppendTarget(std::string& out, std::string_view target) {
    if (IsUnsafeTarget(target)) {
        out += '#';
        return;
    }
    AppendAttribute(out, target);
}

// Deeper than this, text is escaped as it stands: each rule calls itself only on pieces that no
// longer hold its own markup, so real text never comes near it.
constexpr int kMaxInlineDepth = 48;

// What a text is known not to hold. Each of these holds for every piece of such a text too, so
// the pieces a rule renders again inherit them and the search is not repeated over and over.
enum Absent : unsigned {
    kNoCode = 1u << 0,      // two backquotes
    kNoTags = 1u << 1,      // an HTML tag
    kNoAngles = 1u << 2,    // a "<" with a ">" after it
    kNoLink = 1u << 3,      // "[", then "](", then ")"
    kNoUrl = 1u << 4,       // a web address
    kNoEmphasis = 1u << 5,  // and the six bits above it: two of emphasis delimiter i
};

// The emphasis delimiters in the order they are tried, with their elements.
struct Emphasis {
    std::string_view delimiter;
    std::string_view element;
};
constexpr Emphasis kEmphasis[] = {
    {"**", "strong"}, {"__", "strong"}, {"*", "em"},  {"_", "em"},
    {"~~", "s"},      {"~", "sub"},     {"^", "sup"},
};

void Inline(std::string_view s, std::string& out, int depth, unsigned absent) {
    if (depth > kMaxInlineDepth) {
        mdtext::AppendEscaped(out, s);
        return;
    }
    // Rules whose result ends with the rest of the text rendered go on with that rest here.
    while (true) {
        // 1. Nothing but white space.
        if (mdtext::IsBlank(s)) {
            out.append(s);
            return;
        }

        // 2. Code span.
        if (!(absent & kNoCode)) {
            const std::size_t b1 = s.find('`');
            const std::size_t b2 =
                b1 == std::string_view::npos ? std::string_view::npos : s.find('`', b1 + 1);
            if (b2 == std::string_view::npos) {
                absent |= kNoCode;
            } else {
                const std::string_view code = s.substr(b1 + 1, b2 - b1 - 1);
                Inline(s.substr(0, b1), out, depth + 1, absent | kNoCode);
                if (!code.empty() && !mdtext::HasSpaceAtEnds(code)) {
                    out += "<code>";
                    out.append(code);
                    out += "</code>";
                    s = s.substr(b2 + 1);
                } else {
                    out += '`';
                    s = s.substr(b1 + 1);
                }
                if (s.empty()) return;
                continue;
            }
        }

        // 3. Embedded HTML tags: kept, the text around them rendered.
        if (!(absent & kNoTags)) {
            const auto tags =
                s.find('<') == std::string_view::npos ? decltype(FindTags(s))() : FindTags(s);
            if (tags.empty()) {
                absent |= kNoTags;
            } else {
                bool verbatim = false;
                std::size_t pos = 0;
                const auto text = [&](std::string_view piece) {
                    if (piece.empty()) return;
                    if (verbatim) {
                        out.append(piece);
                    } else {
                        Inline(piece, out, depth + 1, absent | kNoTags);
                    }
                };
                for (const auto& [start, end] : tags) {
                    text(s.substr(pos, start - pos));
                    const std::string_view tag = s.substr(start, end - start);
                    out.append(tag);
                    if (tag == "<pre>" || tag == "<code>") verbatim = true;
                    if (tag == "</pre>" || tag == "</code>") verbatim = false;
                    pos = end;
                }
                text(s.substr(pos));
                return;
            }
        }

        // 4. Angle brackets: a mail or web address becomes a link, anything else stays.
        if (!(absent & kNoAngles)) {
            const std::size_t lt = s.find('<');
            const std::size_t gt =
                lt == std::string_view::npos ? std::string_view::npos : s.find('>', lt + 1);
            if (gt == std::string_view::npos) {
                absent |= kNoAngles;
            } else {
                const std::string_view piece = s.substr(lt + 1, gt - lt - 1);
                Inline(s.substr(0, lt), out, depth + 1, absent | kNoAngles);
                if (IsMailAddress(piece)) {
                    out += "<a href=\"mailto:";
                    AppendAttribute(out, piece);
                    out += "\">";
                    out.append(piece);
                    out += "</a>";
                } else if (IsExternalURL(piece)) {
                    out += "<a href=\"";
                    AppendTarget(out, piece);
                    out += "\">";
                    out.append(piece);
                    out += "</a>";
                } else {
                    out += '<';
                    out.append(piece);
                    out += '>';
                }
                s = s.substr(gt + 1);
                if (s.empty()) return;
                continue;
            }
        }

        // 5. Link [text](target), or image when "!" stands before it.
        if (!(absent & kNoLink)) {
            const std::size_t open = s.find('[');
            const std::size_t mid =
                open == std::string_view::npos ? std::string_view::npos : s.find("](", open + 1);
            const std::size_t close =
                mid == std::string_view::npos ? std::string_view::npos : s.find(')', mid + 2);
            if (close == std::string_view::npos) {
                absent |= kNoLink;
            } else {
                std::string_view before = s.substr(0, open);
                const std::string_view text = s.substr(open + 1, mid - open - 1);
                const std::string_view target = s.substr(mid + 2, close - mid - 2);
                const bool image = before.ends_with('!');
                if (image) before.remove_suffix(1);
                Inline(before, out, depth + 1, absent | kNoLink);
                if (image) {
                    out += "<img src=\"";
                    AppendTarget(out, target);
                    out += "\" alt=\"";
                    AppendAttribute(out, text);
                    out += "\"/>";
                } else {
                    out += "<a href=\"";
                    AppendTarget(out, target);
                    out += "\">";
                    out.append(text);
                    out += "</a>";
                }
                s = s.substr(close + 1);
                if (s.empty()) return;
                continue;
            }
        }

        // 6. Bare web addresses are linked; the rest of the text stays as written.
        if (!(absent & kNoUrl)) {
            std::string linked;
            std::size_t copied = 0;
            for (std::size_t c = s.find("://"); c != std::string_view::npos;
                 c = s.find("://", c + 1)) {
                std::size_t start = std::string_view::npos;
                if (c >= 5 && s.substr(c - 5, 5) == "https") {
                    start = c - 5;
                } else if (c >= 4 && s.substr(c - 4, 4) == "http") {
                    start = c - 4;
                } else if (c >= 3 && s.substr(c - 3, 3) == "ftp") {
                    start = c - 3;
                }
                if (start == std::string_view::npos || start < copied) continue;
                const std::size_t end = UrlAt(s, start);
                if (end == std::string_view::npos) continue;
                linked.append(s.substr(copied, start - copied));
                const std::string_view url = s.substr(start, end - start);
                linked += "<a href=\"";
                AppendAttribute(linked, url);
                linked += "\">";
                linked.append(url);
                linked += "</a>";
                copied = end;
            }
            if (copied > 0) {
                out += linked;
                out.append(s.substr(copied));
                return;
            }
            absent |= kNoUrl;
        }

        // 7. Emphasis, strike-through, sub- and superscript.
        bool marked = false;
        for (std::size_t i = 0; i < std::size(kEmphasis) && !marked; ++i) {
            const unsigned bit = kNoEmphasis << i;
            if (absent & bit) continue;
            const Emphasis& e = kEmphasis[i];
            const std::size_t d1 = s.find(e.delimiter);
            const std::size_t d2 = d1 == std::string_view::npos
                                       ? std::string_view::npos
                                       : s.find(e.delimiter, d1 + e.delimiter.size());
            if (d2 == std::string_view::npos) {
                absent |= bit;
                continue;
            }
            const std::string_view first = s.substr(0, d1);
            const std::string_view inner =
                s.substr(d1 + e.delimiter.size(), d2 - d1 - e.delimiter.size());
            Inline(first, out, depth + 1, absent | bit);
            if (!inner.empty() && !mdtext::HasSpaceAtEnds(inner)) {
                std::string_view element = e.element;
                if (e.delimiter == "~" &&
                    (first.empty() || first.back() == ' ' || first.back() == '\t')) {
                    element = "u";
                }
                out += '<';
                out.append(element);
                out += '>';
                out.append(inner);
                out += "</";
                out.append(element);
                out += '>';
                s = s.substr(d2 + e.delimiter.size());
            } else {
                out.append(e.delimiter);
                s = s.substr(d1 + e.delimiter.size());
            }
            marked = true;
        }
        if (marked) {
            if (s.empty()) return;
            continue;
        }

        // 8. Plain text.
        mdtext::AppendEscaped(out, s);
        return;
    }
}

}  // namespace

std::string MarkDownInline(std::string_view input) {
    std::string out;
    out.reserve(input.size() + input.size() / 8);
    Inline(input, out, 0, 0);
    return out;
}

std::pair<std::vector<std::string>, std::vector<bool>> StringSplitHtml(std::string_view input,
                                                                       bool returnHtml,
                                                                       bool returnText) {
    std::pair<std::vector<std::string>, std::vector<bool>> result;
    auto& [output, isHtml] = result;
    const auto add = [&](std::string_view piece, bool tag) {
        if (piece.empty()) return;
        if (tag ? !returnHtml : !returnText) return;
        output.emplace_back(piece);
        isHtml.push_back(tag);
    };
    std::size_t pos = 0;
    for (const auto& [start, end] : FindTags(input)) {
        add(input.substr(pos, start - pos), false);
        add(input.substr(start, end - start), true);
        pos = end;
    }
    add(input.substr(pos), false);
    return result;
}

bool IsMailAddress(std::string_view text) {
    return ParseMailAddress(text).has_value();
}

}  // namespace data
