#include "data/MarkDownBlocks.h"

#include <algorithm>
#include <limits>

namespace data::mdtext {
namespace {

constexpr long long kNone = std::numeric_limits<long long>::max() / 4;

}  // namespace

BlockEvents::BlockEvents(std::uint64_t seed) : state_(seed | 1) {}

std::uint32_t BlockEvents::NextPriority() {
    // xorshift64*: cheap, and the tree's depth stays logarithmic whatever the positions.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

void BlockEvents::Update(int n) {
    Node& node = nodes_[n];
    const long long aboveSum = node.right >= 0 ? nodes_[node.right].sum : 0;
    const long long aboveLowest = node.right >= 0 ? nodes_[node.right].lowest : kNone;
    const long long belowSum = node.left >= 0 ? nodes_[node.left].sum : 0;
    const long long belowLowest = node.left >= 0 ? nodes_[node.left].lowest : kNone;
    // Walking down: the higher positions first, then this one, then the lower ones.
    const long long here = aboveSum + node.step;
    node.sum = here + belowSum;
    node.lowest = std::min({aboveLowest, here, belowLowest == kNone ? kNone : here + belowLowest});
}

void BlockEvents::Split(int n, std::size_t position, int& below, int& rest) {
    if (n < 0) {
        below = rest = -1;
        return;
    }
    if (nodes_[n].position < position) {
        Split(nodes_[n].right, position, nodes_[n].right, rest);
        below = n;
    } else {
        Split(nodes_[n].left, position, below, nodes_[n].left);
        rest = n;
    }
    Update(n);
}

int BlockEvents::Merge(int below, int above) {
    if (below < 0) return above;
    if (above < 0) return below;
    if (nodes_[below].priority > nodes_[above].priority) {
        nodes_[below].right = Merge(nodes_[below].right, above);
        Update(below);
        return below;
    }
    nodes_[above].left = Merge(below, nodes_[above].left);
    Update(above);
    return above;
}

void BlockEvents::Add(std::size_t position, int step) {
    int n;
    if (!free_.empty()) {
        n = free_.back();
        free_.pop_back();
        nodes_[n] = Node{position, NextPriority(), step};
    } else {
        n = static_cast<int>(nodes_.size());
        nodes_.push_back(Node{position, NextPriority(), step});
    }
    Update(n);
    int below, rest;
    Split(root_, position, below, rest);
    root_ = Merge(Merge(below, n), rest);
}

void BlockEvents::Remove(std::size_t position) {
    int below, rest, at, above;
    Split(root_, position, below, rest);
    Split(rest, position + 1, at, above);
    if (at >= 0) free_.push_back(at);
    root_ = Merge(below, above);
}

std::size_t BlockEvents::CloserBelow(std::size_t top) const {
    // The positions below `top` are the nodes on the way from the root towards `top` that lie
    // below it, each with its lower subtree; walked from `top` down they come deepest first.
    path_.clear();
    for (int n = root_; n >= 0;) {
        const Node& node = nodes_[n];
        if (node.position < top) {
            path_.push_back(n);
            n = node.right;
        } else {
            n = node.left;
        }
    }
    long long sum = 0;
    for (std::size_t i = path_.size(); i-- > 0;) {
        const Node& node = nodes_[path_[i]];
        sum += node.step;
        if (sum <= -1) return node.position;
        if (node.left < 0) continue;
        if (sum + nodes_[node.left].lowest > -1) {
            sum += nodes_[node.left].sum;
            continue;
        }
        // The answer lies in this subtree: higher positions first, then the node, then lower.
        for (int n = node.left; n >= 0;) {
            const Node& each = nodes_[n];
            if (each.right >= 0) {
                if (sum + nodes_[each.right].lowest <= -1) {
                    n = each.right;
                    continue;
                }
                sum += nodes_[each.right].sum;
            }
            sum += each.step;
            if (sum <= -1) return each.position;
            n = each.left;
        }
    }
    return npos;
}

}  // namespace data::mdtext
