// Blocks, directives, named values and forms of the markdown dialect, and the page around them.

#include "data/MarkDown.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "data/Dir.h"
#include "data/File.h"
#include "data/MarkDownLines.h"
#include "data/MarkDownText.h"
#include "data/Path.h"

namespace data {

using mdtext::IsIdentifier;
using mdtext::Join;
using mdtext::Line;
using mdtext::ReplaceAll;
using mdtext::TrimSpace;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Run writes a line break after each entry. The two table literals have no comma between them and
// so form a single entry.
constexpr std::string_view kPageHead[] = {
    "<!DOCTYPE html>",
    "<html>",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />)",
    "<head>",
    "<style>",
    "h1 {border-bottom: 3px solid;}",
    "h2 {border-bottom: 1px dotted;}",
    "table, th, td {padding-left: 3px; padding-right: 3px; border: 1px solid silver; "
    "border-collapse: collapse;}",
    "th {background-color: #E0E0E0;}",
    "</style>",
    "</head>",
    "<body>",
};
constexpr std::string_view kPageEnd = "</body></html>";

std::string Marker(std::string_view name) {
    std::string marker;
    marker.reserve(name.size() + 2);
    marker += '@';
    marker.append(name);
    marker += '@';
    return marker;
}

// Counts occurrences that do not overlap. The searched text must not be empty: the position would
// then never advance and the loop would not end. Markers hold at least their two "@" signs.
std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

// The element name when the line looks like an opening tag ("<* *>" or else "<*>").
std::optional<std::string_view> OpeningTagName(std::string_view line) {
    if (line.empty() || line[0] != '<') return std::nullopt;
    const std::size_t blank = line.find(' ', 1);
    if (blank != npos) {
        // A tag with attributes gives the part before the first blank, so "<div class=x>" yields
        // "div". The result is not checked here: "</p>" yields "/p", and HtmlBlock then tests
        // whether it is an identifier.
        if (line.back() == '>' && line.size() - 1 >= blank + 1) return line.substr(1, blank - 1);
    }
    if (line.size() >= 3 && line.back() == '>') return line.substr(1, line.size() - 2);
    return std::nullopt;
}

bool IsRun(std::string_view text, char c, std::size_t min) {
    return text.size() >= min && text.find_first_not_of(c) == npos;
}

// Gives one part more than there are bars, so "|a|b|" becomes an empty part, "a", "b" and another
// empty part. The parts are views into the line and must not outlive it.
std::vector<std::string_view> SplitBars(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = line.find('|', start);
        if (bar == npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

void AppendHeader(std::string& out, std::size_t level, std::string_view inner) {
    out += "<h";
    out += std::to_string(level);
    out += '>';
    out.append(inner);
    out += "</h";
    out += std::to_string(level);
    out += '>';
}

}  // namespace

std::string MarkDown::VarID(std::string_view value) {
    return mdtext::VarID(value);
}

namespace {

// Calls `name` for every value marker name of the text, in order, repeats included.
template <class Name>
void ForEachFieldName(std::string_view md, Name name) {
    std::size_t at = md.find('@');
    if (at == npos) return;
    for (std::size_t next = md.find('@', at + 1); next != npos; next = md.find('@', at + 1)) {
        const std::string_view part = md.substr(at + 1, next - at - 1);
        if (IsIdentifier(part)) name(part);
        // The closing "@" is also tried as the opening one of the next name. "@a@b@" therefore
        // reports both a and b, while ForEachMarker, which consumes the markers it accepts, would
        // report a alone if it is wanted.
        at = next;
    }
}

}  // namespace

std::vector<std::string> MarkDownFieldNames(std::string_view md) {
    std::vector<std::string> names;
    ForEachFieldName(md, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

// Fills the header and footer in any case, but returns true only when the body takes the value. A
// name given again before Reset starts a new copy of the body: with the body "@a@ @b@", setting a
// to 1, b to 2 and a to 3 moves "1 2" to the finished bodies and leaves "3 @b@" in use.
bool MarkDownForm::Set(std::string_view name, std::string_view value) {
    const std::string marker = Marker(name);
    used.header = ReplaceAll(used.header, marker, value);
    used.footer = ReplaceAll(used.footer, marker, value);
    if (used.body.find(marker) != npos) {
        used.body = ReplaceAll(used.body, marker, value);
        return true;
    }
    if (declared.body.find(marker) != npos) {
        if (!used.body.empty()) {
            if (!bodies.empty()) bodies += "\r\n";
            bodies += used.body;
        }
        used.body = ReplaceAll(declared.body, marker, value);
        return true;
    }
    return false;
}

// Returns the filled text and puts the form back to its declared state. A body equal to the
// declared one counts as unfilled and is left out, while the header and footer are still written.
// Empty parts add no line break.
std::string MarkDownForm::Reset() {
    if (used.body != declared.body && !used.body.empty()) {
        if (!bodies.empty()) bodies += "\r\n";
        bodies += used.body;
    }
    std::string text;
    for (const std::string* part : {&used.header, &bodies, &used.footer}) {
        if (part->empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += *part;
    }
    used = declared;
    bodies.clear();
    return text;
}

// The state of one rendering.
class MarkDownRendering {
  public:
    // An input of 1000 bytes may grow by 262144 + 4000 = 266144 bytes in insertions. Paragraph
    // handling starts from the setting of the MarkDown object and can change during the rendering.
    MarkDownRendering(MarkDown& md, std::string_view input)
        : md_(md),
          budget_(kBaseBudget + 4 * input.size()),
          lines_(SplitInput(input)),
          noParagraphs_(md.lineBreaks_) {}

    std::string Run();

  private:
    // Trailing blanks go first because later tests compare whole lines, such as "." and a lone
    // "@", or look at the last character. InsertLines trims its lines for the same reason.
    static std::vector<std::string> SplitInput(std::string_view input) {
        std::vector<std::string> lines = SplitLines(input);
        for (std::string& line : lines)
            line.resize(mdtext::TrimRightBlanks(line).size());
        return lines;
    }

    // An open list or table. The value is a view, so StartTag must be given text that outlives the
    // rendering; its callers pass string literals.
    struct Tag {
        int indentation;
        std::string_view value;
    };

    // Values, templates and forms insert text that is rendered again; a value that holds its own
    // marker, or templates that include each other, would do so for ever. Insertions stop when
    // they nest this deep or once they have added this many bytes over the input's size.
    static constexpr int kMaxDepth = 16;
    static constexpr std::size_t kBaseBudget = 256 << 10;
    // A line waits for the values of at most this many names: each value given later is filled
    // in by a pass over the whole line.
    static constexpr std::size_t kMaxWaitingNames = 32;

    // Takes the bytes from the budget only when it agrees. A refusal leaves the budget as it was,
    // so a smaller insertion may still pass later. A depth of 16 is accepted and 17 refused.
    bool Afford(std::size_t bytes, int depth) {
        if (depth > kMaxDepth || bytes > budget_) return false;
        budget_ -= bytes;
        return true;
    }

    void InsertLines(std::size_t to, const std::vector<std::string>& extra, int depth);
    void EmitPendingForms();
    void HtmlBlock(std::size_t g);
    bool ListOpen() const;
    bool TableOpen() const;
    std::string EndTag(int indentation, std::string_view tag);
    void StartTag(std::string_view tag, int indentation, std::string& out);
    bool IsAlignment(const std::vector<std::string_view>& parts);
    std::string TableRow(std::string_view line, std::string_view nextLine, int indentation);
    void Directive(std::size_t g, std::string_view id, std::string_view rest);
    void DeclareForm(const std::string& block);
    void SetField(const std::string& name, const std::string& value);
    bool FillValues(std::size_t g, std::string& out);

    MarkDown& md_;
    std::size_t budget_;
    mdtext::RenderLines lines_;
    // The innermost tag is last. Indentations rise strictly from one entry to the next, because
    // StartTag pushes only when the top entry is less indented.
    std::vector<Tag> tags_;
    std::size_t openLists_ = 0;  // "ul" and "ol" entries of tags_
    // Holds one entry for each part between bars, the empty outer parts included, so cell i uses
    // entry i + 1. It is empty until an alignment row has been read.
    std::vector<std::string> tableAlignment_;
    bool noParagraphs_ = false;
    // Owns the forms, while forms_ and pendingForms_ hold plain pointers to them. The unique_ptr
    // keeps a form at its address when this vector grows.
    std::vector<std::unique_ptr<MarkDownForm>> formStore_;
    std::unordered_map<std::string, MarkDownForm*> forms_;
    std::vector<MarkDownForm*> pendingForms_;
    // The greatest depth of the directives that filled the pending forms. The text of the forms
    // goes in one level deeper, so forms that fill each other reach the depth limit.
    int pendingDepth_ = 0;
    // For a name without a value so far, the lines that hold its marker. A line can be listed
    // twice when it is rendered again; the second pass then finds no marker and changes nothing.
    std::unordered_map<std::string, std::vector<std::size_t>> emptyFieldAtLineNr_;
};

// Replaces the lines from the current one up to `to` by `extra`.
void MarkDownRendering::InsertLines(std::size_t to, const std::vector<std::string>& extra,
                                    int depth) {
    // With no extra lines this deletes the range, and with `to` at the current line it inserts
    // without removing anything. The depth stored with each line is what later insertions made
    // from it are measured by.
    std::vector<Line> added;
    added.reserve(extra.size());
    for (const std::string& text : extra) {
        added.push_back(Line{std::string(mdtext::TrimRightBlanks(text)), depth});
    }
    lines_.Replace(to, std::move(added));
}

void MarkDownRendering::EmitPendingForms() {
    std::vector<std::string> extra;
    std::size_t bytes = 0;
    for (MarkDownForm* form : pendingForms_) {
        // Reset comes before the budget is asked, so a refused form is emptied too and its text is
        // dropped. The budget covers the pending forms together: either all their text goes in or
        // none.
        const std::string text = form->Reset();
        bytes += text.size();
        for (std::string& line : SplitLines(text))
            extra.push_back(std::move(line));
    }
    // Cleared whether or not the text fits, as Run keeps looping while a form is pending.
    pendingForms_.clear();
    if (Afford(bytes, pendingDepth_ + 1)) {
        InsertLines(lines_.Current(), extra, pendingDepth_ + 1);
    }
    pendingDepth_ = 0;
}

void MarkDownRendering::HtmlBlock(std::size_t g) {
    const std::optional<std::string_view> name = OpeningTagName(lines_[g].text);
    if (!name || !IsIdentifier(*name)) return;
    std::string closer = "</";
    closer.append(*name);
    closer += '>';
    // Without a closing tag further on, the lines stay as they are and are treated as ordinary
    // markdown.
    const std::size_t k = lines_.FindAfter(closer);
    if (k != npos) lines_.StripBetween(k);
}

bool MarkDownRendering::ListOpen() const {
    return openLists_ > 0;
}

bool MarkDownRendering::TableOpen() const {
    return std::any_of(tags_.begin(), tags_.end(), [](const Tag& t) { return t.value == "table"; });
}

// Closes tags from the innermost outwards until one has the wanted name and is no deeper than the
// given indentation, and returns the closing markup. A tag of another kind is closed whatever its
// indentation. An empty name matches any tag.
std::string MarkDownRendering::EndTag(int indentation, std::string_view tag) {
    std::string closing;
    while (!tags_.empty()) {
        const Tag& top = tags_.back();
        if (top.indentation <= indentation && (tag.empty() || top.value == tag)) break;
        if (top.value == "table") {
            // TableRow opens a tbody with the first row of a table, with or without a header, so
            // there is one to close here. The alignments are dropped with the table so that they
            // do not shape the next one.
            closing += "</tbody></table>";
            tableAlignment_.clear();
        } else {
            closing += "</";
            closing.append(top.value);
            closing += '>';
            if (top.value == "ul" || top.value == "ol") --openLists_;
        }
        tags_.pop_back();
    }
    return closing;
}

// Puts closing tags, and an opening tag if one is needed, in front of the item. For items at
// indentations 0, 2 and 0, the first two each open a "ul"; the third closes the inner list and
// opens nothing, since the outer one is still on the stack.
void MarkDownRendering::StartTag(std::string_view tag, int indentation, std::string& out) {
    std::string prefix = EndTag(indentation, tag);
    if (tags_.empty() || tags_.back().indentation < indentation) {
        tags_.push_back(Tag{indentation, tag});
        if (tag == "ul" || tag == "ol") ++openLists_;
        prefix += '<';
        prefix.append(tag);
        prefix += '>';
    }
    out.insert(0, prefix);
}

// Besides answering, a success replaces tableAlignment_. All cells are checked before that, so a
// row that fails leaves the alignments alone.
bool MarkDownRendering::IsAlignment(const std::vector<std::string_view>& parts) {
    if (parts.size() < 3 || !parts.front().empty() || !parts.back().empty()) return false;
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        std::string_view core = parts[i];
        const std::size_t first = core.find_first_not_of(" \t:");
        if (first == npos) return false;
        core = core.substr(first, core.find_last_not_of(" \t:") - first + 1);
        if (!IsRun(core, '-', 3)) return false;
    }
    tableAlignment_.assign(parts.size(), "");
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        const std::string_view part = TrimSpace(parts[i]);
        const bool left = part.starts_with(':');
        const bool right = part.ends_with(':');
        // A colon on both sides or on neither means center. "|:---|---:|---|" gives left, right
        // and center, with an empty entry at either end.
        tableAlignment_[i] = (left && !right) ? "left" : (right && !left) ? "right" : "center";
    }
    return true;
}

std::string MarkDownRendering::TableRow(std::string_view line, std::string_view nextLine,
                                        int indentation) {
    const std::vector<std::string_view> parts = SplitBars(line);
    std::vector<std::string> cells;
    // The caller must pass a line with at least two bars; with fewer, this subtraction would wrap
    // around. Run checks for more than two parts first.
    cells.reserve(parts.size() - 2);
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        cells.push_back(MarkDownInline(TrimSpace(parts[i])));
    }
    std::string out;
    if (TableOpen()) {
        if (IsAlignment(parts)) {
            out.clear();
        } else if (parts.size() == tableAlignment_.size()) {
            // Equal part counts keep the index i + 1 within tableAlignment_. A row with another
            // number of cells is written without alignment.
            out = "<tr>";
            for (std::size_t i = 0; i < cells.size(); ++i) {
                out += "<td style=\"text-align:";
                out += tableAlignment_[i + 1];
                out += "\">";
                out += cells[i];
                out += "</td>";
            }
            out += "</tr>";
        } else {
            out = "<tr><td>" + Join(cells, 0, cells.size(), "</td><td>") + "</td></tr>";
        }
    } else if (IsAlignment(SplitBars(nextLine))) {
        // No table is open and the next line is an alignment row, so this row is the header. The
        // test has already stored the alignments; the alignment row itself adds no row when its
        // turn comes.
        out = "<thead><tr><th>" + Join(cells, 0, cells.size(), "</th><th>") +
              "</th></tr></thead><tbody>";
    } else {
        out = "<tbody><tr><td>" + Join(cells, 0, cells.size(), "</td><td>") + "</td></tr>";
    }
    StartTag("table", indentation, out);
    return out;
}

// Text after the name is the whole value. Otherwise the value is the lines below, up to the
// closing line found by BlockEnd, a lone "@", the next line that consists of "@" and a name, or
// the end. For "@a", "x", "y", "@" the value is x and y joined by a line break, and all four lines
// are covered.
void MarkDownRendering::Directive(std::size_t g, std::string_view id, std::string_view rest) {
    const std::string name(id);
    std::string value(TrimSpace(rest));
    std::size_t end = g + 1;  // the directive covers the lines from g up to end
    if (value.empty()) {
        const std::size_t closing = lines_.BlockEnd(name);
        std::size_t last;  // the first line after the value
        if (closing != npos) {
            last = closing;
            end = closing + 1;
        } else {
            last = lines_.size();
            end = last;
            for (std::size_t k = g + 1; k < lines_.size(); ++k) {
                const std::string& text = lines_[k].text;
                if (text == "@") {
                    last = k;
                    end = k + 1;
                    break;
                }
                if (text.size() > 1 && text[0] == '@' &&
                    IsIdentifier(std::string_view(text).substr(1))) {
                    last = k;
                    // This line is a directive of its own, so it stays in the text and is read
                    // next, unlike a lone "@", which is removed.
                    end = k;
                    break;
                }
            }
        }
        for (std::size_t k = g + 1; k < last; ++k) {
            if (k > g + 1) value += "\r\n";
            value += lines_[k].text;
        }
    }
    // Read now, because InsertLines below replaces line g.
    const int depth = lines_[g].depth;

    if (name == "form") {
        InsertLines(end, {}, depth);
        DeclareForm(value);
        return;
    }

    // A template takes precedence over a named value. Its text is rendered in turn and may hold
    // directives, even its own, which is why it goes in one level deeper and is charged to the
    // budget.
    if (const auto found = md_.templates_.find(name); found != md_.templates_.end()) {
        const File& file = *found->second;
        std::optional<std::string> text;
        if (file.Ext == "txt" || file.Ext == "html") {
            text = ReplaceAll(file.Content(), "@@", value);
        } else if (file.Ext == "css") {
            text = "<style>\r\n" + ReplaceAll(file.Content(), "@@", value) + "\r\n</style>";
        } else if (file.Ext == "bmp" || file.Ext == "gif" || file.Ext == "jpg" ||
                   file.Ext == "png" || file.Ext == "webp") {
            // The value of the directive is not used for an image. Both texts are escaped because
            // they stand inside attributes.
            text = "<img alt=\"" + mdtext::Escaped(name) + "\" src=\"" + mdtext::Escaped(file.ID) +
                   "\" />";
        }
        if (text) {
            if (Afford(text->size(), depth + 1)) {
                InsertLines(end, SplitLines(*text), depth + 1);
            } else {
                // A refused template still has its directive removed; otherwise the same line
                // would be read again without end.
                InsertLines(end, {}, depth);
            }
            return;
        }
        // Any other kind of file: the directive assigns a value.
    }

    InsertLines(end, {}, depth);
    SetField(name, value);
    if (!pendingForms_.empty()) pendingDepth_ = std::max(pendingDepth_, depth);
}

void MarkDownRendering::DeclareForm(const std::string& block) {
    const std::vector<std::string> lines = SplitLines(block);
    auto form = std::make_unique<MarkDownForm>();
    const auto start = std::find(lines.begin(), lines.end(), "@form");
    const auto end = std::find(lines.begin(), lines.end(), "@end_form");
    // The marker lines must match exactly and stand in this order. "H", "@form", "@a@",
    // "@end_form", "F" gives the header H, the body "@a@" and the footer F; in any other case the
    // whole block is the body.
    if (start != lines.end() && end != lines.end() && start < end) {
        const std::size_t s = static_cast<std::size_t>(start - lines.begin());
        const std::size_t e = static_cast<std::size_t>(end - lines.begin());
        form->declared.header = Join(lines, 0, s, "\r\n");
        form->declared.body = Join(lines, s + 1, e, "\r\n");
        form->declared.footer = Join(lines, e + 1, lines.size(), "\r\n");
    } else {
        form->declared.body = block;
    }
    (void)form->Reset();
    // The names come from the whole block, header and footer included. A name used by an earlier
    // form now leads to this one.
    for (const std::string& name : MarkDownFieldNames(block))
        forms_[name] = form.get();
    formStore_.push_back(std::move(form));
}

// Brings a value to three places: finished lines that wait for it, the form that uses the name,
// and the stored fields, from which later lines are filled.
void MarkDownRendering::SetField(const std::string& name, const std::string& value) {
    const std::string marker = Marker(name);
    const auto growth = [&](std::string_view text) {
        const std::size_t n = Count(text, marker);
        // The bytes added by replacing the markers; a shorter value counts as none. Two markers
        // "@a@" and a value of 10 bytes give 2 * (10 - 3) = 14.
        return value.size() > marker.size() ? n * (value.size() - marker.size()) : 0;
    };

    if (const auto recorded = emptyFieldAtLineNr_.find(name);
        recorded != emptyFieldAtLineNr_.end()) {
        for (const std::size_t index : recorded->second) {
            if (index >= lines_.size()) continue;
            const std::string& text = lines_[index].text;
            if (!Afford(growth(text), 0)) continue;
            // These lines have been rendered already, so the value goes in as it is and any
            // markdown in it stays plain text.
            lines_.SetText(index, ReplaceAll(text, marker, value));
        }
        // Lines wait for one value only. A line that was too costly to fill keeps its marker and
        // is not tried again.
        emptyFieldAtLineNr_.erase(recorded);
    }

    if (const auto declared = forms_.find(name); declared != forms_.end()) {
        MarkDownForm* form = declared->second;
        // An upper bound, since Set fills either the body in use or a new copy of the declared
        // one.
        const std::size_t bytes = growth(form->used.header) + growth(form->used.footer) +
                                  growth(form->used.body) + growth(form->declared.body);
        // The budget is asked first, so a refusal leaves the form untouched. The search keeps a
        // form from being queued twice.
        if (Afford(bytes, 0) && form->Set(name, value) &&
            std::find(pendingForms_.begin(), pendingForms_.end(), form) == pendingForms_.end()) {
            pendingForms_.push_back(form);
        }
    }

    // Stored in the MarkDown object rather than in the rendering, so the value also serves later
    // calls of ToHTML on that object.
    md_.fields_[name] = value;
}

// Calls `marker`(name, start, end) for every value marker of the text, left to right, whose name
// `wanted` accepts; the markers found do not overlap.
template <class Wanted, class Marker>
void ForEachMarker(std::string_view text, Wanted wanted, Marker marker) {
    std::size_t at = text.find('@');
    while (at != npos) {
        const std::size_t next = text.find('@', at + 1);
        if (next == npos) return;
        const std::string_view name = text.substr(at + 1, next - at - 1);
        if (IsIdentifier(name) && wanted(name)) {
            marker(name, at, next + 1);
            // An accepted marker uses up both its "@" signs. After a refused one, the closing sign
            // may open the next marker, so in "@x@a@" with x unknown, a is still found.
            at = text.find('@', next + 1);
        } else {
            at = next;
        }
    }
}

bool MarkDownRendering::FillValues(std::size_t g, std::string& out) {
    // The names of the line, each once, in order.
    std::vector<std::string_view> names;
    // The names here and in the maps below are views into `out`, which therefore must not change
    // until the filled copy is complete.
    std::unordered_set<std::string_view> seen;
    ForEachFieldName(out, [&](std::string_view name) {
        if (seen.insert(name).second) names.push_back(name);
    });
    if (names.empty()) return false;
    const auto known = [&](std::string_view name) {
        return md_.fields_.find(std::string(name)) != md_.fields_.end();
    };
    std::unordered_map<std::string_view, std::size_t> counts;
    ForEachMarker(out, known,
                  [&](std::string_view name, std::size_t, std::size_t) { ++counts[name]; });

    // Each name once, in order: a value that fits the budget is filled in, a missing one recorded.
    std::unordered_map<std::string_view, const std::string*> fill;
    std::size_t waiting = 0;
    for (const std::string_view name : names) {
        const auto field = md_.fields_.find(std::string(name));
        if (field == md_.fields_.end()) {
            // The marker stays in the line, and SetField replaces it if a value comes later. Names
            // beyond the limit are not recorded, so their markers remain.
            if (waiting++ < kMaxWaitingNames) emptyFieldAtLineNr_[std::string(name)].push_back(g);
            continue;
        }
        const std::size_t marker = name.size() + 2;
        const std::size_t bytes =
            field->second.size() > marker ? counts[name] * (field->second.size() - marker) : 0;
        // At the greatest depth nothing is filled any more, which ends the rounds for a value that
        // holds its own marker.
        if (!Afford(bytes, lines_[g].depth + 1)) continue;
        fill.emplace(name, &field->second);
    }
    if (fill.empty()) return false;

    // The result is built in one pass over the old text, so markers inside inserted values are not
    // looked at here but when Run renders the line again.
    std::string filled;
    std::size_t copied = 0;
    ForEachMarker(
        out, [&](std::string_view name) { return fill.contains(name); },
        [&](std::string_view name, std::size_t start, std::size_t end) {
            filled.append(out, copied, start - copied);
            filled += *fill.at(name);
            copied = end;
        });
    filled.append(out, copied);
    out = std::move(filled);
    return true;
}

// Each pass either finishes lines or replaces the current ones by others that are read next. The
// order of the tests matters: code comes before directives, so an "@" line inside a code block
// stays text, and code lines never reach FillValues.
std::string MarkDownRendering::Run() {
    while (lines_.Current() < lines_.size() || !pendingForms_.empty()) {
        // Forms filled by the assignment just made are written out before this line.
        if (!pendingForms_.empty()) {
            EmitPendingForms();
            // The forms may have added nothing, because their text was empty or over budget, and
            // there may be no line left to read.
            if (lines_.Current() >= lines_.size()) break;
        }
        const std::size_t g = lines_.Current();

        // Runs before the line is copied and the next one viewed, so both show the text it leaves.
        HtmlBlock(g);

        // A copy, because the views of the first word and the rest are still used after lines_ has
        // changed.
        const std::string line = lines_[g].text;
        const std::string_view nextLine =
            g + 1 < lines_.size() ? std::string_view(lines_[g + 1].text) : std::string_view();
        std::size_t indent = 0;
        // The cast keeps UTF-8 bytes from counting as negative, and so as blanks, where char is
        // signed.
        while (indent < line.size() && static_cast<unsigned char>(line[indent]) <= 32)
            ++indent;
        if (indent == line.size()) indent = 0;
        std::size_t wordEnd = indent;
        while (wordEnd < line.size() && static_cast<unsigned char>(line[wordEnd]) > 32)
            ++wordEnd;
        const std::string_view firstWord = std::string_view(line).substr(indent, wordEnd - indent);
        const std::string_view rest = std::string_view(line).substr(wordEnd);
        const int indentation = static_cast<int>(indent);

        // Holds from here to the end of the page: blank lines no longer close paragraphs, lists
        // and tables, and plain lines end in "<br>".
        if (line == ".") noParagraphs_ = true;

        // Indented code, outside lists.
        if (indent > 0 && !ListOpen()) {
            const std::string_view lead = std::string_view(line).substr(0, indent);
            std::size_t end = g + 1;
            // The block goes on while lines begin with the same blanks as the first. An empty line
            // is shorter than that and ends it. The blanks stay in the output.
            while (end < lines_.size() && lines_[end].text.size() >= indent &&
                   PathEqualID(std::string_view(lines_[end].text).substr(0, indent), lead)) {
                ++end;
            }
            for (std::size_t k = g; k < end; ++k) {
                std::string code;
                if (k == g) code = "<pre><code>";
                mdtext::AppendEscaped(code, lines_[k].text);
                if (k + 1 == end) code += "</code></pre>";
                lines_.Finish(std::move(code));
            }
            continue;
        }

        // Fenced code.
        if (indent == 0 && (IsRun(firstWord, '`', 3) || IsRun(firstWord, '~', 3))) {
            const std::string fence(firstWord);
            std::size_t closing = npos;
            if (lines_.MayHoldFence(fence)) {
                for (std::size_t k = g + 1; k < lines_.size(); ++k) {
                    const std::string& text = lines_[k].text;
                    // The closing line needs only to begin with the fence, so four backquotes
                    // close a block opened by three.
                    if (text.size() >= fence.size() &&
                        PathEqualID(std::string_view(text).substr(0, fence.size()), fence)) {
                        closing = k;
                        break;
                    }
                }
                // Noted so that MayHoldFence can spare a later fence of this kind a search through
                // the rest of the text.
                if (closing == npos) lines_.NoFence(fence);
            }
            if (closing == npos) {
                lines_.Finish(line);
                continue;
            }
            lines_.Finish("<pre><code>");
            for (std::size_t k = g + 1; k < closing; ++k) {
                lines_.Finish(mdtext::Escaped(lines_[k].text));
            }
            lines_.Finish("</code></pre>");
            continue;
        }

        // Directive.
        if (firstWord.size() > 1 && firstWord[0] == '@' && IsIdentifier(firstWord.substr(1))) {
            Directive(g, firstWord.substr(1), rest);
            continue;
        }

        std::string out;
        if (mdtext::IsBlank(line) && !noParagraphs_) {
            // Every indentation is greater than -1, so this closes all open lists and tables.
            out = EndTag(-1, "") + "</p>";
        } else if (IsRun(firstWord, '#', 1) && !rest.empty()) {
            std::string_view title = rest;
            while (!title.empty() && title.back() == '#')
                title.remove_suffix(1);
            // The length of the run of "#" is the level, so "## Title ##" becomes an h2 with the
            // text Title.
            AppendHeader(out, firstWord.size(), MarkDownInline(TrimSpace(title)));
        } else if (!line.empty() && (line[0] == '_' || line[0] == '*' || line[0] == '-') &&
                   IsRun(line, line[0], 3)) {
            out = "<hr />";
        } else if (IsRun(nextLine, '=', 3) || IsRun(nextLine, '-', 3)) {
            // The underline is read here, before SetText changes the line that nextLine views.
            // Emptying it keeps it from being drawn as a rule as well.
            AppendHeader(out, nextLine[0] == '=' ? 1 : 2, MarkDownInline(line));
            lines_.SetText(g + 1, std::string());
        } else if ((firstWord == "*" || firstWord == "-") && !rest.empty()) {
            out = "<li>" + MarkDownInline(TrimSpace(rest)) + "</li>";
            StartTag("ul", indentation, out);
        } else if (!firstWord.empty() && (firstWord.back() == '.' || firstWord.back() == ')') &&
                   firstWord.find_first_not_of("0123456789") == firstWord.size() - 1 &&
                   !rest.empty()) {
            // The number itself is dropped, so the list counts from one whatever the source says.
            out = "<li>" + MarkDownInline(TrimSpace(rest)) + "</li>";
            StartTag("ol", indentation, out);
        } else if (const std::vector<std::string_view> parts = SplitBars(line);
                   parts.size() > 2 && mdtext::IsBlank(parts.front()) &&
                   mdtext::IsBlank(parts.back())) {
            out = TableRow(line, nextLine, indentation);
        } else {
            out = MarkDownInline(line);
            if (noParagraphs_) out += "<br>";
        }

        // Named values: a filled line is rendered again, as the value may hold markdown.
        if (FillValues(g, out)) {
            // Replaces just this line. The raised depth makes the repetition end.
            InsertLines(g + 1, SplitLines(out), lines_[g].depth + 1);
            continue;
        }
        lines_.Finish(std::move(out));
    }

    const std::vector<Line> lines = lines_.TakeAll();
    // The size is summed up first so that the page is built without growing; the 2 is the line
    // break after each line.
    std::size_t size = kPageEnd.size();
    for (const std::string_view head : kPageHead)
        size += head.size() + 2;
    for (const Line& line : lines)
        size += line.text.size() + 2;
    std::string page;
    page.reserve(size);
    for (const std::string_view head : kPageHead) {
        page.append(head);
        page += "\r\n";
    }
    for (const Line& line : lines) {
        page += line.text;
        page += "\r\n";
    }
    page.append(kPageEnd);
    return page;
}

std::string MarkDown::ToHTML(std::string_view input) {
    MarkDownRendering rendering(*this, input);
    return rendering.Run();
}

void MarkDown::IndexTemplates(Dir* dir, const std::string& prefix) {
    (void)dir->Refresh(100);
    // The map keeps pointers to files it does not own, so they must outlive this object. Of two
    // files with the same key, the later one wins.
    for (const File* file : dir->Files())
        templates_[prefix + VarID(file->ID)] = file;
    const std::string subPrefix = VarID(dir->ID) + "_";
    for (Dir* sub : dir->SubDirs()) {
        if (!sub->IsLink()) IndexTemplates(sub, subPrefix);  // a link may lead back here
    }
}

MarkDown NewMarkDown(std::string_view dirName) {
    MarkDown md;
    // Without the directory there are no templates, and directives other than "form" simply set
    // values.
    md.templateDir_ = LibraryDirTree().ExistingDir(dirName);  // a read makes nothing
    if (md.templateDir_) md.IndexTemplates(md.templateDir_, "");
    return md;
}

}  // namespace data
