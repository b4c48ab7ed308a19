#pragma once
// Spoken punctuation: a sentence with its punctuation marks, operators, brackets, quotes and a
// few currency and typographic signs turned into English words, so that code, formulas and
// addresses are heard as written. The word may depend on the neighbouring bytes, on whether a
// quoted passage is open, whether a '=' made the sentence a formula, and on the bracket depth.

#include <string>
#include <string_view>

namespace kestrel {

// With a pause between sentences a sentence's final full stop stays unspoken: the pause marks
// the end. Text pieces keep their blanks; pieces and words are joined by single blanks.
std::string PronounsePunctuation(std::string_view sentence, bool pauseBetweenSentences);

}  // namespace kestrel
