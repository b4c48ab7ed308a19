#pragma once
// The lines of one markdown rendering. The renderer works from the first line to the last and
// only ever inserts and removes lines at the line it is at, so the lines behind it are kept in
// order and the lines ahead of it last first: both edits then cost what they add or remove.
//
// The lines ahead are indexed for the searches the renderer makes from its line on (the closing
// line of a value block, of an HTML block and of a fence), so that none of them has to read the
// rest of the document again for every line that asks. A line's entries do not depend on the
// lines around it, so changing a line anywhere costs that line alone.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/MarkDownBlocks.h"

namespace data::mdtext {

struct Line {
    std::string text;
    int depth = 0;  // how many insertions (values, templates, forms) produced the line
};

class RenderLines {
  public:
    static constexpr std::size_t npos = std::string_view::npos;

    explicit RenderLines(std::vector<std::string> lines);

    std::size_t size() const { return done_.size() + ahead_.size(); }
    // The line the renderer is at: every line before it is rendered.
    std::size_t Current() const { return done_.size(); }

    // Any line; lines ahead must be changed through SetText only.
    const Line& operator[](std::size_t k) const;
    Line& Done(std::size_t k) { return done_[k]; }

    // Replaces the lines from the current one up to `to` by `added`.
    void Replace(std::size_t to, std::vector<Line> added);
    // The current line, rendered as `text`, joins the lines behind.
    void Finish(std::string text);
    void SetText(std::size_t k, std::string text);

    // The first line after the current one that is exactly `text`, or npos.
    std::size_t FindAfter(const std::string& text) const;
    // The line that closes the value block of `name` opened at the current line: the first later
    // "@end_" line of the name where as many "@" lines of the name have closed as opened since.
    std::size_t BlockEnd(std::string_view name) const;
    // Whether some line after the current one may begin with `fence`; false is certain.
    bool MayHoldFence(std::string_view fence) const;
    void NoFence(std::string_view fence);
    // Blanks and TABs removed from the front of the lines between the current one and `k`.
    void StripBetween(std::size_t k);

    std::vector<Line> TakeAll();

  private:
    std::size_t ToAhead(std::size_t k) const { return ahead_.size() - 1 - (k - done_.size()); }
    std::size_t FromAhead(std::size_t j) const { return done_.size() + ahead_.size() - 1 - j; }
    void Push(Line line);
    void Pop();
    void Index(std::size_t j);
    void Unindex(std::size_t j);

    std::vector<Line> done_;
    std::vector<Line> ahead_;  // last line first

    // Index of the lines ahead, by position in ahead_.
    std::unordered_map<std::string, BlockEvents> blocks_;  // "@name" and "@end_name", by name
    std::unordered_map<std::string, std::set<std::size_t>> htmlClosers_;  // by text
    std::set<std::size_t> indented_;  // lines that begin with a blank or TAB
    // For "`" and "~": no line ahead begins with a run of this length or longer.
    std::size_t noFenceFrom_[2] = {npos, npos};
};

}  // namespace data::mdtext
