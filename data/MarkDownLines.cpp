#include "data/MarkDownLines.h"

#include <algorithm>
#include <utility>

#include "data/MarkDownText.h"

namespace data::mdtext {
namespace {

// The name of a "@name" line, or empty.
std::string_view OpenerName(std::string_view text) {
    if (text.size() < 2 || text[0] != '@' || !IsIdentifier(text.substr(1))) return {};
    return text.substr(1);
}

// The name of a "@end_name" line, or empty.
std::string_view CloserName(std::string_view text) {
    if (!text.starts_with("@end_") || !IsIdentifier(text.substr(5))) return {};
    return text.substr(5);
}

bool IsHtmlCloser(std::string_view text) {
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

std::size_t LeadingRun(std::string_view text) {
    const std::size_t run = text.find_first_not_of(text[0]);
    return run == std::string_view::npos ? text.size() : run;
}

}  // namespace

RenderLines::RenderLines(std::vector<std::string> lines) {
    ahead_.reserve(lines.size());
    done_.reserve(lines.size());
    for (std::size_t i = lines.size(); i-- > 0;)
        Push(Line{std::move(lines[i]), 0});
}

const Line& RenderLines::operator[](std::size_t k) const {
    return k < done_.size() ? done_[k] : ahead_[ToAhead(k)].line;
}

void RenderLines::Push(Line line) {
    // The line that was current now lies after the current one.
    if (!ahead_.empty()) {
        const std::string& previous = ahead_.back().line.text;
        if (const int kind = FenceKind(previous); kind >= 0) {
            const std::size_t run = LeadingRun(previous);
            if (run >= noFenceFrom_[kind]) noFenceFrom_[kind] = run + 1;
        }
    }
    ahead_.push_back(Entry{std::move(line), npos});
    Index(ahead_.size() - 1);
}

void RenderLines::Pop() {
    Unindex(ahead_.size() - 1);
    ahead_.pop_back();
}

void RenderLines::Index(std::size_t j) {
    Entry& entry = ahead_[j];
    const std::string& text = entry.line.text;
    if (IsIndented(text)) indented_.push_back(j);
    if (const std::string_view name = OpenerName(text); !name.empty()) {
        const auto open = openClosers_.find(std::string(name));
        if (open != openClosers_.end() && !open->second.empty()) {
            entry.match = open->second.back();
            open->second.pop_back();
        }
    }
    if (const std::string_view name = CloserName(text); !name.empty()) {
        openClosers_[std::string(name)].push_back(j);
    }
    if (IsHtmlCloser(text)) htmlClosers_[text].push_back(j);
    if (const int kind = FenceKind(text); kind >= 0 && j + 1 < ahead_.size()) {
        const std::size_t run = LeadingRun(text);
        if (run >= noFenceFrom_[kind]) noFenceFrom_[kind] = run + 1;
    }
}

// Undoes Index(j); the lines after j in ahead_ are unindexed already.
void RenderLines::Unindex(std::size_t j) {
    Entry& entry = ahead_[j];
    const std::string& text = entry.line.text;
    if (IsHtmlCloser(text)) htmlClosers_[text].pop_back();
    if (const std::string_view name = CloserName(text); !name.empty()) {
        openClosers_[std::string(name)].pop_back();
    }
    if (const std::string_view name = OpenerName(text); !name.empty() && entry.match != npos) {
        openClosers_[std::string(name)].push_back(entry.match);
        entry.match = npos;
    }
    if (!indented_.empty() && indented_.back() == j) indented_.pop_back();
}

void RenderLines::Replace(std::size_t to, std::vector<Line> added) {
    for (std::size_t k = Current(); k < to; ++k)
        Pop();
    for (std::size_t i = added.size(); i-- > 0;)
        Push(std::move(added[i]));
}

void RenderLines::Finish(std::string text) {
    Unindex(ahead_.size() - 1);
    Line line = std::move(ahead_.back().line);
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
    for (std::size_t i = ahead_.size(); i-- > j;)
        Unindex(i);
    ahead_[j].line.text = std::move(text);
    for (std::size_t i = j; i < ahead_.size(); ++i)
        Index(i);
}

std::size_t RenderLines::FindAfter(const std::string& text) const {
    const auto found = htmlClosers_.find(text);
    if (found == htmlClosers_.end()) return npos;
    const std::vector<std::size_t>& at = found->second;
    const std::size_t top = ahead_.size() - 1;
    for (std::size_t i = at.size(); i-- > 0;) {
        if (at[i] < top) return FromAhead(at[i]);
    }
    return npos;
}

std::size_t RenderLines::BlockEnd(std::string_view name) const {
    const Entry& current = ahead_.back();
    if (OpenerName(current.line.text) == name) {
        return current.match == npos ? npos : FromAhead(current.match);
    }
    const auto open = openClosers_.find(std::string(name));
    if (open == openClosers_.end() || open->second.empty()) return npos;
    return FromAhead(open->second.back());
}

bool RenderLines::MayHoldFence(std::string_view fence) const {
    const int kind = FenceKind(fence);
    return kind < 0 || fence.size() < noFenceFrom_[kind];
}

void RenderLines::NoFence(std::string_view fence) {
    const int kind = FenceKind(fence);
    if (kind >= 0) noFenceFrom_[kind] = std::min(noFenceFrom_[kind], fence.size());
}

void RenderLines::StripBetween(std::size_t k) {
    const std::size_t low = ToAhead(k);  // the lines strictly above it in ahead_, but the current
    const std::size_t top = ahead_.size() - 1;
    auto first = std::upper_bound(indented_.begin(), indented_.end(), low);
    std::vector<std::size_t> strip(first, indented_.end());
    std::erase(strip, top);
    if (strip.empty()) return;
    for (std::size_t i = ahead_.size(); i-- > strip.front();)
        Unindex(i);
    for (const std::size_t j : strip) {
        std::string& text = ahead_[j].line.text;
        text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
    }
    for (std::size_t i = strip.front(); i < ahead_.size(); ++i)
        Index(i);
}

std::vector<Line> RenderLines::TakeAll() {
    for (std::size_t j = ahead_.size(); j-- > 0;)
        done_.push_back(std::move(ahead_[j].line));
    ahead_.clear();
    openClosers_.clear();
    htmlClosers_.clear();
    indented_.clear();
    return std::move(done_);
}

}  // namespace data::mdtext
