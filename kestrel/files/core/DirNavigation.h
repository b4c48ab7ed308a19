#pragma once
// The back and forward steps of the Explorer view's address box. Back climbs from the current
// file to its folder, else from the current folder to its parent, and keeps the text it left on a
// forward stack; Forward takes the last text kept back off the stack.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Dir;
class File;
}  // namespace data

namespace kestrel {

class DirNavigationHistory {
  public:
    // The text the address box shows after a step back from `shown`; none when there is nowhere
    // to go. `shown` is kept for Forward unless an equal text is kept already.
    std::optional<std::string> Backward(std::string_view shown, const data::File* currentFile,
                                        const data::Dir* currentDir);
    // The text kept last, taken off the stack; none when it is empty.
    std::optional<std::string> Forward();
    const std::vector<std::string>& Kept() const { return stack_; }

  private:
    std::vector<std::string> stack_;
};

}  // namespace kestrel
