/*
 * Judges how much a text looks like a language by the share of its words found in a list of common
 * ones, and cuts text into sentences. The language table is built once and serves the English
 * lookup, the subtitle list and the scoring alike. SplitSentences scans the bytes in one pass and
 * hands each piece to AddSentence, which asks IsStoryText whether its lines may be joined.
 * Positions are byte offsets into UTF-8, and the tests for sentence ends know ASCII letters only.
 */
#include "kestrel/speech/core/Language.h"

#include <algorithm>
#include <unordered_set>

#include "data/Strings.h"
#include "data/Utf.h"

namespace kestrel {
namespace {

// Adjacent literals are joined as they stand, so each line but the last needs its closing space,
// or two words would fuse into one. Words must be in lower case, because TextLike lowers the text
// before it looks them up.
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
    "a acte aider air ajouter aller animal année appeler apprendre après arbre argent arriver "
    "attendre aussi autre avant avec avoir beaucoup bien blanc bon bras but ça cause ce cela "
    "celui cent chacun changer chaque chose ciel comme comment comprendre connaître corps "
    "côté croire dans de demander depuis dernier deux deuxième devant devenir devoir dieu "
    "dire donc donner dont du eau écrire elle en encore enfant ensemble entendre entre et "
    "état été être eux face faire femme fille fin fois général frère gens grand heure homme "
    "ici idée il jamais jeune jour juste là laisser le leur long lui main maintenant mais "
    "maison mère mettre mieux moins moment monde mot nom nous nouveau nuit œil on ordre ou où "
    "oui par parce parler partir pas passer pendant penser père personne petit peu peut pied "
    "place plus porte porter pour pouvoir premier prendre près problème quand que question "
    "qui quoi raison regarder rester rien sans savoir sembler seul si son sortir sous suivre "
    "sur système temps tenir terre tête tout toujours travail trois trouver venir ville voir "
    "voix vouloir vous vrai";
constexpr std::string_view kSpanishWords =
    "a ahora al algo alguno año antes así aunque bien bueno cada casa como con corazón cosa "
    "cuando sólo de decir del desde después día Dios donde dos el él ella en entre era es esa "
    "ese eso esta está estar este esto hacer hasta hay hombre la le lo los más me mi mismo "
    "mucho muy nada ni no nos nuestro o otro para pero poco poder por porque qué que querer "
    "quien saber se ser si sí sin sobre su también tanto te tener tiempo todo tu tú un una "
    "uno usted vez ver vida y ya yo";
constexpr std::string_view kGermanWords =
    "aber abweichen akt alle alt andere als also am an auch auf aus bei bis bitte da damit "
    "dann das dass dein dem den denn der des dich die dir doch dort du durch ein eine einem "
    "einen einer er es etwas euch finden frau für führen ganz geben gegen gehen gehören groß "
    "gut haben hand haus heißen helfen hier hören ich ihm ihn ihr im immer in ist ja jahr "
    "jetzt kein kind klein kommen können lassen leben machen mal man mann mehr mein mensch "
    "mich mir mit möglich müssen nach nehmen neu nicht nichts noch nun nur ob oder ohne recht "
    "sagen schon schön schreiben sehen sehr sein sich sie sind so sollen spielen sprechen "
    "stadt stehen stellen tag teil tun über um und uns unser unter viel vom von vor war was "
    "weg weil welt wenig wenn wer während werden wie wieder wir wird wissen wo wohl wollen "
    "wort zeit zu zum zur zwei";
constexpr std::string_view kDutchWords =
    "aan aardig adres al alle alleen allemaal alles als altijd ander andere anders antwoord "
    "appel april arm arts auto avond baan baas bad bak bal bang bank bed been beetje begin "
    "beginnen begrijpen behalve bekend belangrijk bellen beneden berg beter betalen bezoek "
    "bij bijna binnen blad blauw blijven bloem boek boom boos boot bos boven braaf breed "
    "brengen brief broer brood brug buiten bureau bus cadeau centrum daar daarom dag dak dan "
    "dank dansen dat de deel deur deze dicht die dier dik ding dinsdag dit doen dokter donker "
    "donderdag door dorp dood draaien dragen drie drinken droog dromen duizend dun durven "
    "duur echt een eens eerst eigen eind einde elf elk elke en enkel er erg eten even fiets "
    "film fles fout gaan geel geen gek geld geluk gemakkelijk genoeg gewoon geven gisteren "
    "glas goed gras grijs groen groot grond haar haast half hals hand hard hart hebben heel "
    "heet helpen hem hen het hier hij hoe hond honger hoofd hoog horen houden huis hun idee "
    "ieder iedereen iemand iets ijs ik in jaar jas je jij jong jongen jou jouw juist kaart "
    "kamer kant kast kat kennen kerk kind kip klaar klein klok koffie komen koning kopen kort "
    "kost koud krant krijgen kunnen kwaad laag laat land lang langs laten leeg leggen leren "
    "leuk leven licht lief liggen lijken lopen lucht maand maandag maar maken man markt meer "
    "meisje melk men mens mes met midden mij mijn minder misschien moe moeder moeten mogen "
    "mond mooi morgen muur na naam naar nacht nat nee negen nemen net niet niets nieuw nodig "
    "nog nooit noord nu nummer of ogen oma om omdat onder ons onze oog ook oor oost op open "
    "opa oud over paar pakken papier pen plaats plan plek pot praten prijs proberen raam rood "
    "rijden rijk rond ruimte rust samen schip school schoon schrijven sinds slaap slapen "
    "slecht sleutel slim snel soms spelen spreken staan stad stil stoel stom straat sterk "
    "stuk tafel tand te tegen tekenen tien tijd toch tot trein trouwen tuin twee uit uur "
    "vader vallen van vandaag vangen vast veel ver verder vergeten verhaal verkopen vertellen "
    "vier vinden vis vlees vliegen voet vogel vol volgen voor vragen vriend vrij vrijdag "
    "vroeg vrouw waar wachten wagen want warm wassen wat water week weer weg weinig wel werk "
    "werken weten wie wij wind winkel winter wit woning wonen woord worden zaak zacht zak "
    "zand zaterdag zee zeggen zeker zelf zes zetten zich zien zij zijn zilver zitten zo "
    "zoeken zomer zon zondag zonder zoon zout zou zullen zus zuur zwaar zwart zwemmen "
    "aandacht afspraak akkoord allebei ambt angst avontuur badkamer bakker balkon bedrijf "
    "beeld begrip beleid bericht beroep beslissen bestaan besteden bewijs bezig bier "
    "bijvoorbeeld bioscoop bitter blij bord bovenop breken buik buurman buurt daarna daarbij "
    "dagelijks denken derde dichtbij dienst dikwijls doel dokken doos draad droom duidelijk "
    "duwen ei eiland eindelijk enorm ervaring fabriek feest fijn gang gebeuren gedachte "
    "geheel gehoord geleden gemeente gesprek gevaar gevoel gewicht gezicht gezin gezond "
    "glimlach gooien graag grap grens groep";

data::Strings Words(std::string_view list) {
    return data::SplitWords(list);
}

}  // namespace

const std::vector<LanguageInfo>& LanguageInfos() {
    // Built on the first call, which C++ guards against threads that arrive together; references
    // into it stay valid because the vector never changes. English must stay first, since
    // EnglishLanguage takes the front entry. A language with an empty list finds no words, so its
    // score is 0, or 0.3 for a text of one to nine words.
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

std::vector<std::string> SubtitleLanguageList() {
    // Each entry is an ID, "# " and a title, such as "en# English"; here the part before the mark
    // is empty, which stands for no language.
    std::vector<std::string> list{"# (None)"};
    for (const LanguageInfo& info : LanguageInfos())
        list.push_back(info.ID + "# " + info.Title);
    return list;
}

// Gives a score from 0 to 1: four times the share of listed words, so one listed word in four is
// enough for the full score. Three of 20 words give 4 * 3 / 20 = 0.6.
double LanguageInfo::TextLike(std::string_view text) const {
    // Looking at the first 1000 bytes bounds the work on a huge text. The cut may fall inside a
    // word or a character, which spoils no more than the last word.
    std::string head(text.substr(0, 1000));
    // Lowers ASCII letters only and leaves the bytes of other characters alone, so the UTF-8 stays
    // intact.
    std::transform(head.begin(), head.end(), head.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    data::Strings words = data::SplitWords(head);
    // Also keeps the division below from dividing by zero.
    if (words.empty()) return 0;
    // The set holds views into the member's words, which outlive it.
    std::unordered_set<std::string_view> frequent(mostOccurringWords.begin(),
                                                  mostOccurringWords.end());
    // Repeated words count each time, in the total as well.
    auto found = std::count_if(words.begin(), words.end(),
                               [&](const std::string& word) { return frequent.contains(word); });
    double score = 4.0 * static_cast<double>(found) / static_cast<double>(words.size());
    // A few words say little, so short texts get a head start: one listed word of five gives 0.8 +
    // 0.3, capped to 1.
    if (words.size() < 10) score += 0.3;
    return std::min(score, 1.0);
}

// True when the line holds nothing but ASCII letters and digits, white space and the marks listed
// below; an empty line passes. "Well, yes." is prose, while "a = b" is not because of the equals
// sign, and one accented letter is enough to fail a line.
bool IsStoryText(std::string_view line) {
    for (std::size_t pos = 0; pos < line.size();) {
        // The loop head has no step: DecodeUtf8 moves pos past the character it reads.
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
    // Prose wrapped over several lines becomes one sentence again. A single line with other
    // characters, as in code or a table, keeps all lines of the piece apart.
    if (std::all_of(lines.begin(), lines.end(), [](const auto& l) { return IsStoryText(l); })) {
        sentences.push_back(lines.Join(" "));
    } else {
        sentences.insert(sentences.end(), lines.begin(), lines.end());
    }
}

}  // namespace

// start is the offset of the current sentence's first byte, or none between sentences. "Go on.
// Stop" is cut at the full stop, since a letter pair stands before it and a space after it; "Stop"
// has no end mark and is added after the loop. One sentence can give several entries, because
// AddSentence may split it into lines.
data::Strings SplitSentences(std::string_view text) {
    data::Strings sentences;
    constexpr std::size_t none = std::string_view::npos;
    std::size_t start = none;
    // Unsigned, because plain char may be signed: the bytes of non-ASCII characters would then be
    // negative and pass for white space in the test for <= 32.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = byte(i);
        if (c <= 32) continue;
        if (c == '.' || c == '!' || c == '?') {
            // Asks for a letter or underscore two bytes back and a letter, underscore, quote or
            // bracket just before the mark. So "10. " and the last stop of "e.g. " end nothing,
            // while "Mr. " does. In "Well... yes" the first stop has another stop after it and the
            // others have one before them, so the text stays whole. Testing i >= 2 first keeps the
            // offsets from wrapping below zero.
            bool endsWord = start != none && i >= 2 &&
                            (IsLetter(byte(i - 1)) || byte(i - 1) == '_' || byte(i - 1) == '"' ||
                             byte(i - 1) == ')') &&
                            (IsLetter(byte(i - 2)) || byte(i - 2) == '_');
            // A mark in the last byte has no next byte to look at; the code after the loop adds
            // that sentence.
            if (!endsWord || i + 1 >= text.size()) continue;
            unsigned char next = byte(i + 1);
            if (next <= 32) {
                AddSentence(text.substr(start, i + 1 - start), sentences);
                start = none;
            } else if (next == '"' || next == ')') {
                // The closing quote or bracket belongs to the sentence: in "(So it is.) Next" the
                // stop is at 9, so 11 bytes are taken. The extra step of i then keeps the bracket
                // from opening the next sentence.
                AddSentence(text.substr(start, i + 2 - start), sentences);
                start = none;
                ++i;
            }
            // Skips the line that sets start, so a mark never opens a sentence: "...and so" begins
            // at "and".
            continue;
        }
        if (start == none) start = i;
    }
    // Text that breaks off without an end mark is still handed on; after a finished sentence and
    // trailing blanks start is none and nothing is added.
    if (start != none) AddSentence(text.substr(start), sentences);
    return sentences;
}

}  // namespace kestrel
