/*
 * Puts each new font to the user and either keeps it or writes the kept one back.
 */
#include "kestrel/common/core/DisplayFontEditor.h"

#include <string>

#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool DisplayFontEditor::Written(Font& font) {
    if (font == shown_) return false;
    // Noted before the question, so the same font written again asks nothing.
    shown_ = font;
    if (font == kept_ || asking_) return false;
    // Set while the question is open, so a write arriving meanwhile returns without asking.
    asking_ = true;
    const std::string answer = asker_.Question(
        "This will be the new display fontstyle\nEnter text input here and press [ok] to keep or "
        "[cancel] to revert.\nKeep this font style",
        "");
    asking_ = false;
    if (!answer.empty()) {
        kept_ = font;
        return false;
    }
    font = kept_;
    // The group's rewrite of the restored font then counts as no change.
    shown_ = font;
    return true;
}

void RestoreDefaultDisplayFont(Font& font) {
    font.Family = "Segoe UI";
    font.PointSize = 10;
    font.Bold = false;
    font.Italic = false;
}

}  // namespace kestrel
