/*
 * Keeps the installed function in one function-local static, built on first use, so Translate also
 * works during static initialization of other files.
 */
#include "gui/core/translation.h"

namespace gui {
namespace {
TranslationFunc& hook() {
    static TranslationFunc translation;
    return translation;
}
}  // namespace

void SetTranslation(TranslationFunc translation) {
    hook() = std::move(translation);
}

std::string Translate(std::string_view text, const std::vector<std::string>& context) {
    if (!hook()) return std::string(text);
    return hook()(text, context);
}

}  // namespace gui
