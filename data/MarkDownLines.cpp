/*
 * Keeps a document's lines as two stacks that meet at the current line: finished lines in done_,
 * the rest reversed in ahead_ with the current line at its back. Positions in ahead_ count from
 * the document's end, so index entries stay valid while lines are added, dropped or finished at
 * the back. Edits to ahead_ pair the change with Index or Unindex, and the searches then look only
 * at positions below the top one. TakeAll ends the work by joining both stacks in document order.
 */
#include "data/MarkDownLines.h"

#include <algorithm>
#include <utility>

#include "data/MarkDownText.h"

namespace data::mdtext {
namespace {

// The name of a "@name" line, or empty.
std::string_view OpenerName(std::string_view text) {
    // "@end_x" passes here too, as an opener named "end_x", so such a line is entered under two
    // names: +1 for "end_x" and -1 for "x".
    if (text.size() < 2 || text[0] != '@' || !IsIdentifier(text.substr(1))) return {};
    return text.substr(1);
}

// The name of a "@end_name" line, or empty.
std::string_view CloserName(std::string_view text) {
    if (!text.starts_with("@end_") || !IsIdentifier(text.substr(5))) return {};
    return text.substr(5);
}

bool IsHtmlCloser(std::string_view text) {
    // The size test leaves room for at least one name byte: "</b>" passes, while "</>" has only
    // three bytes and fails.
    return text.size() > 3 && text.starts_with("</") && text.back() == '>' &&
           IsIdentifier(text.substr(2, text.size() - 3));
}

bool IsIndented(std::string_view text) {
    return !text.empty() && (text[0] == ' ' || text[0] == '\t');
}

// 0 for "`", 1 for "~", -1 for any other first byte.
int FenceKind(std::string_view text) {
    if (text.empty()) return -1;
    return text[0] == '`' ? 0 : text[0] == '~' ? 1 : -1;
}

// The text must not be empty, since text[0] is read; callers make sure by asking FenceKind first.
std::size_t LeadingRun(std::string_view text) {
    const std::size_t run = text.find_first_not_of(text[0]);
    return run == std::string_view::npos ? text.size() : run;
}

}  // namespace

RenderLines::RenderLines(std::vector<std::string> lines) {
    ahead_.reserve(lines.size());
    done_.reserve(lines.size());
    // Pushing from the last line down leaves the first line at the back of ahead_, where it is the
    // current one.
    for (std::size_t i = lines.size(); i-- > 0;)
        Push(Line{std::move(lines[i]), 0});
}

const Line& RenderLines::operator[](std::size_t k) const {
    // With 2 lines done and 5 ahead, k = 2 gives position 4, the back of ahead_, and k = 6 gives
    // position 0, the last line.
    return k < done_.size() ? done_[k] : ahead_[ToAhead(k)];
}

void RenderLines::Push(Line line) {
    // The line that was current now lies after the current one.
    if (!ahead_.empty()) {
        // This reference must not be used past the push_back below, which may move the lines in
        // memory.
        const std::string& previous = ahead_.back().text;
        if (const int kind = FenceKind(previous); kind >= 0) {
            const std::size_t run = LeadingRun(previous);
            // A bound still at npos means that nothing is ruled out yet, and no run is long enough
            // to change it.
            if (run >= noFenceFrom_[kind]) noFenceFrom_[kind] = run + 1;
        }
    }
    ahead_.push_back(std::move(line));
    Index(ahead_.size() - 1);
}

void RenderLines::Pop() {
    // Unindex reads the line's text to find its entries, so it has to run before the line goes.
    Unindex(ahead_.size() - 1);
    ahead_.pop_back();
}

void RenderLines::Index(std::size_t j) {
    const std::string& text = ahead_[j].text;
    if (IsIndented(text)) indented_.insert(j);
    if (const std::string_view name = OpenerName(text); !name.empty())
        blocks_[std::string(name)].Add(j, +1);
    if (const std::string_view name = CloserName(text); !name.empty())
        blocks_[std::string(name)].Add(j, -1);
    if (IsHtmlCloser(text)) htmlClosers_[text].insert(j);
    // The current line is left out because the bound speaks only of lines after it; Push counts it
    // once another line is put in front.
    if (const int kind = FenceKind(text); kind >= 0 && j + 1 < ahead_.size()) {
        const std::size_t run = LeadingRun(text);
        if (run >= noFenceFrom_[kind]) noFenceFrom_[kind] = run + 1;
    }
}

// Undoes Index(j). The fence bound stays: it only ever says what is certain.
void RenderLines::Unindex(std::size_t j) {
    // The text must still be the one that was indexed, or the old entries would stay behind.
    const std::string& text = ahead_[j].text;
    if (IsHtmlCloser(text)) htmlClosers_[text].erase(j);
    for (const std::string_view name : {OpenerName(text), CloserName(text)}) {
        if (name.empty()) continue;
        if (const auto found = blocks_.find(std::string(name)); found != blocks_.end())
            found->second.Remove(j);
    }
    indented_.erase(j);
}

void RenderLines::Replace(std::size_t to, std::vector<Line> added) {
    // Popping leaves Current() unchanged, so with the current line at 4 and `to` at 7 exactly
    // three lines go. `to` itself is kept, and must not exceed size().
    for (std::size_t k = Current(); k < to; ++k)
        Pop();
    for (std::size_t i = added.size(); i-- > 0;)
        Push(std::move(added[i]));
}

void RenderLines::Finish(std::string text) {
    // The rendered text is never indexed: the entries go while the source text is still in place,
    // and the line keeps its depth.
    Unindex(ahead_.size() - 1);
    Line line = std::move(ahead_.back());
    ahead_.pop_back();
    line.text = std::move(text);
    done_.push_back(std::move(line));
}

void RenderLines::SetText(std::size_t k, std::string text) {
    if (k < done_.size()) {
        done_[k].text = std::move(text);
        return;
    }
    const std::size_t j = ToAhead(k);
    Unindex(j);
    ahead_[j].text = std::move(text);
    Index(j);
}

// Only lines shaped like "</name>" are indexed, so a search for other text gives npos.
std::size_t RenderLines::FindAfter(const std::string& text) const {
    const auto found = htmlClosers_.find(text);
    if (found == htmlClosers_.end()) return npos;
    // The nearest such line after the current one: the highest position below the current's.
    const auto after = found->second.lower_bound(ahead_.size() - 1);
    // Also covers a set that Unindex has emptied, as its key stays in the map. With the current
    // line at 9 and closers at 2, 5 and 9, the search lands on 9 and the step back gives 5, four
    // lines further on.
    if (after == found->second.begin()) return npos;
    return FromAhead(*std::prev(after));
}

std::size_t RenderLines::BlockEnd(std::string_view name) const {
    const auto found = blocks_.find(std::string(name));
    if (found == blocks_.end()) return npos;
    const std::size_t closer = found->second.CloserBelow(ahead_.size() - 1);
    return closer == BlockEvents::npos ? npos : FromAhead(closer);
}

bool RenderLines::MayHoldFence(std::string_view fence) const {
    const int kind = FenceKind(fence);
    // A fence of any other character is not tracked, so the answer is true and the caller has to
    // look.
    return kind < 0 || fence.size() < noFenceFrom_[kind];
}

// To be called only when no line after the current one begins with `fence`. After "```" the bound
// is 3: "````" is then ruled out, but "``" is not.
void RenderLines::NoFence(std::string_view fence) {
    const int kind = FenceKind(fence);
    if (kind >= 0) noFenceFrom_[kind] = std::min(noFenceFrom_[kind], fence.size());
}

void RenderLines::StripBetween(std::size_t k) {
    // The indented lines strictly between the current one and k.
    const std::size_t low = ToAhead(k);
    const std::size_t top = ahead_.size() - 1;
    // Copied first, because Unindex and Index change indented_ during the loop. k must lie after
    // the current line for the range to be valid.
    const std::vector<std::size_t> strip(indented_.upper_bound(low), indented_.lower_bound(top));
    for (const std::size_t j : strip) {
        Unindex(j);
        std::string& text = ahead_[j].text;
        // A line of blanks alone finds no other byte, so the size is used and the line becomes
        // empty.
        text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
        // Without its indent a line can gain entries: "  </div>" becomes a closer that FindAfter
        // can find.
        Index(j);
    }
}

std::vector<Line> RenderLines::TakeAll() {
    // Lines not yet finished are added as they stand, from the back, which restores document
    // order.
    for (std::size_t j = ahead_.size(); j-- > 0;)
        done_.push_back(std::move(ahead_[j]));
    ahead_.clear();
    blocks_.clear();
    htmlClosers_.clear();
    indented_.clear();
    // A member is not moved implicitly on return, so without std::move every line would be copied.
    return std::move(done_);
}

}  // namespace data::mdtext
