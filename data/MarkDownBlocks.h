#pragma once
// The "@name" and "@end_name" lines ahead of the renderer for one name, by their position among
// the lines ahead. A value block opened at the current line closes at the first "@end_name" line
// below it where as many "@name" lines have closed as opened in between; lines anywhere may become
// or stop being such lines (a value fill, an HTML block taking the blanks off its lines), so the
// lines are kept in a randomly balanced tree whose nodes carry their running sums: every change
// and every search then costs the logarithm of the lines, never a walk over them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace data::mdtext {

class BlockEvents {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // `seed` chooses the tree's shape only; results never depend on it.
    explicit BlockEvents(std::uint64_t seed = 0x9E3779B97F4A7C15ull);

    bool empty() const { return root_ < 0; }
    // An opening line (+1) or a closing line (-1) at `position`; a position holds one line.
    void Add(std::size_t position, int step);
    void Remove(std::size_t position);
    // The highest position below `top` at which the steps from just below `top` downward first
    // add up to -1: the closing line of a block opened at `top`, or npos.
    std::size_t CloserBelow(std::size_t top) const;

  private:
    struct Node {
        std::size_t position;
        std::uint32_t priority;
        int step;
        int left = -1;   // lower positions
        int right = -1;  // higher positions
        long long sum = 0;
        // The lowest running sum met walking the subtree from its highest position down.
        long long lowest = 0;
    };

    void Update(int n);
    // Splits `n` into the positions below `position` and the rest.
    void Split(int n, std::size_t position, int& below, int& rest);
    int Merge(int below, int above);
    std::uint32_t NextPriority();

    std::vector<Node> nodes_;
    std::vector<int> free_;
    mutable std::vector<int> path_;  // scratch of CloserBelow
    int root_ = -1;
    std::uint64_t state_;
};

}  // namespace data::mdtext
