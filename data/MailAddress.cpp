/*
 * Reads text with one cursor that moves forward and is put back when an attempt fails.
 * ParseMailAddress first tries the whole text as a bare address; if that fails or leaves text
 * over, it rewinds and reads a phrase followed by an address in angle brackets. Atom, Quoted and
 * AddrSpec restore the cursor whenever they return no value, so a caller can try another form from
 * the same place. Peek does not check the bounds, so a test of AtEnd has to come before it.
 */
#include "data/MailAddress.h"

namespace data {
namespace {

// The parameter is unsigned so that UTF-8 bytes compare as 0x80 and above even where char is
// signed. The dot is left out on purpose, since Atom decides where one may stand.
bool IsAtext(unsigned char c) {
    if (c >= 0x80) return true;  // UTF-8 in addresses is allowed
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '/':
        case '=':
        case '?':
        case '^':
        case '_':
        case '`':
        case '{':
        case '|':
        case '}':
        case '~':
            return true;
        default:
            return false;
    }
}

class AddressReader {
  public:
    explicit AddressReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
            ++pos_;
        }
    }

    bool Consume(char c) {
        if (AtEnd() || Peek() != c) return false;
        ++pos_;
        return true;
    }

    // atext+ ("." atext+)* when `dots`, else atext+.
    std::optional<std::string> Atom(bool dots) {
        const std::size_t start = pos_;
        // True at the start and after a dot, when a dot may not come next. "a.b" ends with it
        // false and passes; "a..b" stops at the second dot with it still true, so the whole atom
        // is refused and the cursor goes back.
        bool needAtext = true;
        while (!AtEnd()) {
            const unsigned char c = static_cast<unsigned char>(Peek());
            if (IsAtext(c)) {
                needAtext = false;
                ++pos_;
            } else if (dots && c == '.' && !needAtext) {
                needAtext = true;
                ++pos_;
            } else {
                break;
            }
        }
        if (pos_ == start || needAtext) {
            pos_ = start;
            return std::nullopt;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // A quoted string, unquoted; the escapes resolved.
    std::optional<std::string> Quoted() {
        const std::size_t start = pos_;
        if (!Consume('"')) return std::nullopt;
        std::string out;
        while (!AtEnd()) {
            const char c = Peek();
            ++pos_;
            if (c == '"') return out;
            if (c == '\\') {
                if (AtEnd()) break;
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the string. A backslash as the last character leaves the string unclosed and
                // fails.
                out += Peek();
                ++pos_;
                continue;
            }
            if (c == '\r' || c == '\n') break;
            out += c;
        }
        pos_ = start;
        return std::nullopt;
    }

    // local-part "@" domain.
    std::optional<std::string> AddrSpec() {
        const std::size_t start = pos_;
        std::optional<std::string> local;
        if (!AtEnd() && Peek() == '"') {
            const std::optional<std::string> quoted = Quoted();
            // Quoted serves here to find the end. The local part is copied from the source with
            // its quotes and escapes, because without them a blank or "@" inside it would change
            // the meaning of the address.
            if (quoted) local = std::string(text_.substr(start, pos_ - start));
        } else {
            local = Atom(true);
        }
        if (!local || !Consume('@')) {
            pos_ = start;
            return std::nullopt;
        }
        std::optional<std::string> domain;
        if (!AtEnd() && Peek() == '[') {
            const std::size_t open = pos_;
            while (!AtEnd() && Peek() != ']' && Peek() != '[' && Peek() != '\\')
                ++pos_;
            // The literal keeps its brackets. If the scan stopped at "[", a backslash or the end
            // of the text, Consume fails and the domain stays unset.
            if (Consume(']')) domain = std::string(text_.substr(open, pos_ - open));
        } else {
            domain = Atom(true);
        }
        if (!domain) {
            pos_ = start;
            return std::nullopt;
        }
        return *local + "@" + *domain;
    }

    // word+ separated by white space; empty when none.
    std::string Phrase() {
        std::string phrase;
        while (true) {
            SkipSpace();
            std::optional<std::string> word;
            if (!AtEnd() && Peek() == '"') {
                word = Quoted();
            } else {
                // Display names commonly hold dots ("J. Doe").
                word = Atom(true);
                if (!word && !AtEnd() && Peek() == '.') {
                    ++pos_;
                    word = ".";
                }
            }
            if (!word) return phrase;
            // Words are joined by one blank, however much white space stood between them.
            if (!phrase.empty()) phrase += ' ';
            phrase += *word;
        }
    }

    std::size_t Pos() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = pos; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<MailAddress> ParseMailAddress(std::string_view text) {
    AddressReader reader(text);
    reader.SkipSpace();
    const std::size_t start = reader.Pos();

    // A bare address first.
    if (std::optional<std::string> spec = reader.AddrSpec()) {
        reader.SkipSpace();
        if (reader.AtEnd()) return MailAddress{"", *spec};
    }

    // The first attempt may have read an address and stopped before further text, so the cursor is
    // not necessarily at the start.
    reader.Seek(start);
    std::string name = reader.Phrase();
    reader.SkipSpace();
    if (!reader.Consume('<')) return std::nullopt;
    // No white space is skipped inside the brackets, so a blank next to either one makes the parse
    // fail.
    std::optional<std::string> spec = reader.AddrSpec();
    if (!spec || !reader.Consume('>')) return std::nullopt;
    reader.SkipSpace();
    if (!reader.AtEnd()) return std::nullopt;
    return MailAddress{std::move(name), std::move(*spec)};
}

}  // namespace data
