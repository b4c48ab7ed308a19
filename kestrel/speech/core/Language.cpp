#include "kestrel/speech/core/Language.h"

#include <algorithm>
#include <unordered_set>

#include "data/Strings.h"
#include "data/Utf.h"

namespace kestrel {
namespace {

constexpr std::string_view kEnglishWords =
    "a able about above after all also am an and any anybody anyone anything are as ask asked "
    "asking asks at back bad be because been being below big bu but by call called calling calls "
    "came can case child come comes coming company continuous could day did different do does "
    "doing done early even eye fact far feel feeling feels felt few find finding finds first for "
    "former found from future gave get gets getting give given gives giving go goes going gone "
    "good got gotten great group had hand has have having he her hers herself high him himself "
    "his how i if important in inside into is it its itself just knew know knowing known knows "
    "large last latter leave leaves leaving left let life like little long look looked looking "
    "looks low made make makes making man me mine most my myself near new next no nobody not "
    "nothing now number of old on one oneself only or other our ours ourselves out outside over "
    "own part participle past people perfect person place point present problem public right s "
    "said same saw say saying says see seeing seem seemed seeming seems seen sees she small so "
    "some somebody someone something take taken takes taking tell telling tells than that the "
    "their theirs them themself themselves then there these they thing things think thinking "
    "thinks this those thought time to told took tried tries try trying two up us use used uses "
    "using want wanted wanting wants was way we week well went were what when which who whom "
    "whose will with woman work worked working works world would year you young your yours "
    "yourself yourselves";

// The other lists only name the languages' common words; no decision reads them.
constexpr std::string_view kFrenchWords =
    "a acte aider air ajouter aller animal année apprendre arbre argent attendre aussi autre "
    "avant avec avoir beaucoup bien blanc bon bras ça cause ce cela celui cent chacun changer "
    "chose ciel comme comment connaître côté croire dans de demander depuis dernier deux devant "
    "devoir dire donner dont elle en encore enfant entre être eux faire femme fille fin fois "
    "grand homme ici il jamais jour jusque là le leur lui main maintenant mais maison mettre "
    "moins monde mot nous nouveau on ou où par parler partir pas passer pendant penser petit "
    "peu peut place plus pour pouvoir premier prendre près quand que qui rien savoir sans "
    "sembler seul si son sous sur temps tenir tout toujours trouver un venir voir vouloir vous";
constexpr std::string_view kSpanishWords =
    "a ahora al algo alguno año antes así aunque bien bueno cada casa como con cosa cuando de "
    "decir del desde Dios donde dos el ella en entre era es esa ese eso esta estar este esto "
    "hacer hasta hay hombre la le lo los más me mi mismo mucho muy nada ni no nos nuestro o otro "
    "para pero poco poder por porque que querer quien se ser si sí sin sobre su también tanto "
    "te tener tiempo todo tu un una uno usted vez ver vida y ya yo";
constexpr std::string_view kGermanWords =
    "aber abweichen akt alle alt andere als also am an auch auf aus bei bis bitte da damit dann "
    "das dass dein dem den denn der des dich die dir doch dort du durch ein eine einem einen "
    "einer er es etwas euch für gehen gut haben hier ich ihm ihn ihr im immer in ist ja jahr "
    "jetzt kann kein kommen können machen man mehr mein mich mir mit müssen nach nicht nichts "
    "noch nun nur ob oder ohne schon sehen sein sich sie sind so soll über um und uns unser "
    "unter viel vom von vor war was weil wenn wer werden wie wieder wir wird wo zeit zu zum zur";
constexpr std::string_view kDutchWords =
    "aan aardig adres al alle alleen als altijd ander andere bij binnen blijven boven breed "
    "daar dag dan dat de deze die dit doen door drie een eens eerst en er geen gaan gedaan "
    "geven goed groot haar had heb hebben heeft hem hen het hier hij hoe hun iets ik in is ja "
    "je jij jou jouw kan kijken komen kunnen laten leven maar maken me meer men met mij mijn "
    "moet moeten na naar niet niets nog nu of om omdat ons onze ook op over staan tegen te tot "
    "twee u uit van veel voor waar wat we weer wel werd worden zal ze zeggen zich zien zij zijn "
    "zo zonder zou zullen";

data::Strings Words(std::string_view list) {
    return data::SplitWords(list);
}

}  // namespace

const std::vector<LanguageInfo>& LanguageInfos() {
    static const std::vector<LanguageInfo> infos = {
        {"en", "English", Words(kEnglishWords)},
        {"fr", "French", Words(kFrenchWords)},
        {"es", "Spanisch", Words(kSpanishWords)},
        {"de", "German", Words(kGermanWords)},
        {"nl", "Dutch", Words(kDutchWords)},
        {"hi", "Hindi", {}},
        {"zh", "Chinese", {}},
        {"ar", "Arabic", {}},
        {"ru", "Russian", {}},
    };
    return infos;
}

const LanguageInfo& EnglishLanguage() {
    return LanguageInfos().front();
}

double LanguageInfo::TextLike(std::string_view text) const {
    std::string head(text.substr(0, 1000));
    std::transform(head.begin(), head.end(), head.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    data::Strings words = data::SplitWords(head);
    if (words.empty()) return 0;
    std::unordered_set<std::string_view> frequent(mostOccurringWords.begin(),
                                                  mostOccurringWords.end());
    auto found = std::count_if(words.begin(), words.end(),
                               [&](const std::string& word) { return frequent.contains(word); });
    double score = 4.0 * static_cast<double>(found) / static_cast<double>(words.size());
    if (words.size() < 10) score += 0.3;
    return std::min(score, 1.0);
}

bool IsStoryText(std::string_view line) {
    for (std::size_t pos = 0; pos < line.size();) {
        char32_t c = data::DecodeUtf8(line, pos);
        bool prose = c <= 32 || (c < 128 && data::CharIsAlphaNumeric(c)) ||
                     std::u32string_view(U"_.?!\"',-()").find(c) != std::u32string_view::npos;
        if (!prose) return false;
    }
    return true;
}

namespace {

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Hands one sentence on: a blank one goes, one that is not prose throughout becomes its lines.
void AddSentence(std::string_view sentence, data::Strings& sentences) {
    if (data::StringIsEmpty(sentence)) return;
    data::Strings lines = data::SplitLines(sentence);
    if (std::all_of(lines.begin(), lines.end(), [](const auto& l) { return IsStoryText(l); })) {
        sentences.push_back(lines.Join(" "));
    } else {
        sentences.insert(sentences.end(), lines.begin(), lines.end());
    }
}

}  // namespace

data::Strings SplitSentences(std::string_view text) {
    data::Strings sentences;
    constexpr std::size_t none = std::string_view::npos;
    std::size_t start = none;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = byte(i);
        if (c <= 32) continue;
        if (c == '.' || c == '!' || c == '?') {
            bool endsWord = start != none && i >= 2 &&
                            (IsLetter(byte(i - 1)) || byte(i - 1) == '_' || byte(i - 1) == '"' ||
                             byte(i - 1) == ')') &&
                            (IsLetter(byte(i - 2)) || byte(i - 2) == '_');
            if (!endsWord || i + 1 >= text.size()) continue;
            unsigned char next = byte(i + 1);
            if (next <= 32) {
                AddSentence(text.substr(start, i + 1 - start), sentences);
                start = none;
            } else if (next == '"' || next == ')') {
                AddSentence(text.substr(start, i + 2 - start), sentences);
                start = none;
                ++i;
            }
            continue;
        }
        if (start == none) start = i;
    }
    if (start != none) AddSentence(text.substr(start), sentences);
    return sentences;
}

}  // namespace kestrel
