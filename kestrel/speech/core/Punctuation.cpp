/*
 * Turns a sentence into speakable text in one pass from left to right. Each decoded character
 * either gets a word, chosen from its neighbouring bytes and from what came before it, or stays in
 * the running piece of text. Pieces and words are collected in order and joined by blanks at the
 * end. Quotes, brackets and equals signs change the state that later characters see, so the
 * characters must be visited once each and in order.
 */
#include "kestrel/speech/core/Punctuation.h"

#include <vector>

#include "data/Utf.h"

namespace kestrel {
namespace {

// Takes an int so that the -1 for "outside the sentence" can be passed in and is no word byte.
// Digits and the bytes of non-ASCII letters don't count either.
bool IsWordByte(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The signs outside ASCII that have a word of their own.
std::string_view SignWord(char32_t c) {
    switch (c) {
        case U'£':
            return "pound";
        case U'¥':
            return "yen";
        case U'§':
            return "paragraph";
        case U'©':
            return "copyright";
        case U'«':
            return "open guillemet";
        case U'®':
            return "trademark";
        case U'»':
            return "close guillemet";
        case U'“':
            return "open ditto";
        case U'”':
            return "close ditto";
        case U'‰':
            return "per mille";
        case U'€':
            return "euro";
        default:
            return {};
    }
}

// One conversion: the state carried from character to character of one sentence.
class Pronouncer {
  public:
    // Only a view of the sentence is kept, so its text must outlive this object.
    Pronouncer(std::string_view sentence, bool pause) : text_(sentence), pause_(pause) {}

    // pending_ marks where the text not yet moved to parts_ begins. For "a == b" the first '='
    // stores "a " and "is equal", the second is skipped and moves pending_ to 4, and the rest " b"
    // is stored last, giving "a  is equal  b".
    std::string Run() {
        for (std::size_t i = 0; i < text_.size();) {
            std::size_t end = i;
            char32_t c = data::DecodeUtf8(text_, end);
            // A skipped character was already spoken as part of a two-character sign. It must not
            // reach Word, which would speak it again and could change the state.
            if (skipNext_) {
                skipNext_ = false;
                pending_ = end;
            } else if (std::string_view word = Word(c, i); !word.empty()) {
                // Two signs in a row have no text between them; an empty piece here would put an
                // extra blank between their words.
                if (pending_ < i) parts_.emplace_back(text_.substr(pending_, i - pending_));
                parts_.emplace_back(word);
                pending_ = end;
            }
            i = end;
        }
        // The rest is stored even when it is empty, which is why "a," ends in a blank: "a comma ".
        parts_.emplace_back(text_.substr(pending_));
        std::string result;
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            if (k > 0) result += ' ';
            result += parts_[k];
        }
        return result;
    }

  private:
    // The byte at i, or -1 outside the sentence.
    int Byte(std::size_t i) const {
        // The cast keeps bytes in 0 to 255. With a signed char, non-ASCII bytes would be negative
        // and could pass for -1 or for a blank in the tests below.
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : -1;
    }

    // Used where the next byte has been found to be an ASCII sign, so the one character that Run
    // skips is exactly that byte.
    std::string_view Skipping(std::string_view word) {
        skipNext_ = true;
        return word;
    }

    // The word for the character at i; empty when it stays in the text.
    std::string_view Word(char32_t c, std::size_t i) {
        const int next = Byte(i + 1);
        const int previous = i > 0 ? Byte(i - 1) : -1;
        // '*' and '/' are arithmetic after an earlier '=', inside brackets, or directly before '='
        // as in "a /= b". In "x * y = 2" the '*' comes before the '=' and is still read as
        // "asterisk".
        const bool multiplying = formula_ || depth_ > 0 || next == '=';
        switch (c) {
            case '!':
                // The '=' is not skipped, so it is spoken next and "!=" becomes "not equals". It
                // also marks the sentence as a formula.
                return next == '=' ? "not" : "exclamation";
            case '"':
                if (quoted_) {
                    quoted_ = false;
                    return "close quote";
                }
                // A quote opens only when another one follows to close it; a lone one, as in 12"
                // wide, gets a different word.
                if (text_.find('"', i + 1) != std::string_view::npos) {
                    quoted_ = true;
                    return "open quote";
                }
                return "bracket";
            case '#':
                return "number";
            case '$':
                return "dollar";
            case '&':
                return next == '&' ? Skipping("and") : "ampersant";
            case '\'':
                return IsWordByte(previous) && IsWordByte(next) ? "" : "single quote";
            case '(':
                // One depth counts round, square and curly brackets together. A stray closing
                // bracket takes it below zero, which does not count as being inside brackets.
                ++depth_;
                return "open bracket";
            case ')':
                --depth_;
                return "close bracket";
            case '*':
                if (next == '/') return Skipping("close comment");
                return multiplying ? "multiply by" : "asterisk";
            case '+':
                return "plus";
            case ',':
                return "comma";
            case '-':
                return "minus";
            case '.':
                // The empty word leaves the final full stop in the text instead of removing it.
                if (i + 1 == text_.size()) return pause_ ? "" : "period";
                return "dot";
            case '/':
                // "//" starts a comment only at the start or after a blank or control character,
                // with at least three more bytes behind it and no third slash. So "a//b" and "///
                // x y" are read slash by slash.
                if (i + 4 < text_.size() && (previous == -1 || previous <= 32) && next == '/' &&
                    Byte(i + 2) != '/')
                    return Skipping("comment");
                if (next == '*') return Skipping("open comment");
                if (previous == ':' || previous == '/') return "slash";
                return multiplying ? "divide by" : "slash";
            case ':':
                return "colon";
            case ';':
                return "semicolon";
            case '<':
                // The '=' follows as its own word, giving "less or equals".
                if (next == '=') return "less or";
                return next == '<' ? Skipping("shift left") : "less than";
            case '=':
                formula_ = true;
                return next == '=' ? Skipping("is equal") : "equals";
            case '>':
                if (next == '=') return "more or";
                return next == '>' ? Skipping("shift right") : "more than";
            case '?':
                return "question";
            case '@':
                return "at";
            case '[':
                ++depth_;
                return "open square";
            case '\\':
                return "backslash";
            case ']':
                --depth_;
                return "close square";
            case '^':
                return "caret";
            case '{':
                ++depth_;
                return "open curly";
            case '|':
                return next == '|' ? Skipping("or") : "vertical bar";
            case '}':
                --depth_;
                return "close curly";
            case '~':
                return "tilde";
            default:
                // Letters, digits, blanks and signs without a word, such as '%', come back empty
                // and stay in the text.
                return SignWord(c);
        }
    }

    std::string_view text_;
    bool pause_;
    std::size_t pending_ = 0;
    bool quoted_ = false;
    bool formula_ = false;
    int depth_ = 0;
    bool skipNext_ = false;
    std::vector<std::string> parts_;
};

}  // namespace

// A new object for each sentence keeps open quotes, bracket depth and the formula mark from
// reaching the next one.
std::string PronounsePunctuation(std::string_view sentence, bool pauseBetweenSentences) {
    return Pronouncer(sentence, pauseBetweenSentences).Run();
}

}  // namespace kestrel
