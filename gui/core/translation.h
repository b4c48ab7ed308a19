#pragma once
// The toolkit's translation hook: the program may install a function that translates the
// toolkit's own texts (validation messages), given the text and context words ("gui"). Without
// one, texts are used unchanged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

using TranslationFunc =
    std::function<std::string(std::string_view text, const std::vector<std::string>& context)>;

// Installs the hook (an empty function removes it). GUI thread.
void SetTranslation(TranslationFunc translation);
// The text through the hook, or unchanged without one.
std::string Translate(std::string_view text, const std::vector<std::string>& context = {});

}  // namespace gui
