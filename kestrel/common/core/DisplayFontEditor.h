#pragma once
// The display font as the Settings tab's "Display Font" group edits it: a font the group writes is
// kept only when the user answers the question with a text, else the font kept before comes back.
// The group writes the whole font at each change, and writes it again when it shows the record
// anew; a write that changes nothing the group showed asks nothing. GUI thread.

#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;

class DisplayFontEditor {
  public:
    // The font the group shows when built, kept until a new one is confirmed; the question is
    // asked through `asker`, which outlives the editor.
    DisplayFontEditor(const Font& font, Asker& asker) : kept_(font), shown_(font), asker_(asker) {}

    // The group wrote `font` into the record: a font other than the shown and the kept one asks
    // the question (never a second one while it is open). True when `font` was put back to the
    // kept font, which the group is then to show again.
    [[nodiscard]] bool Written(Font& font);

    // The group shows `font` without a question: after a put-back or "use defaults".
    void Shown(const Font& font) { shown_ = font; }

    const Font& Kept() const { return kept_; }

  private:
    Font kept_, shown_;
    Asker& asker_;
    bool asking_ = false;
};

// The font of "use defaults": Segoe UI 10, neither bold nor italic; the rest as it was.
void RestoreDefaultDisplayFont(Font& font);

}  // namespace kestrel
