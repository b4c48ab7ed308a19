/*
 * Checks when a written font leads to a question and which font is left in the record and in the
 * editor. Most tests push the answers first, write fonts through Written, and then compare its
 * result, the record, Kept and the number of questions asked. One asker writes a font from inside
 * its own question, to exercise a write that arrives while Written is still running.
 */
#include "kestrel/common/core/DisplayFontEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The fields not named here keep their defaults, so these fonts differ in family and size alone.
const Font kSegoe10{.Family = "Segoe UI", .PointSize = 10};
const Font kSegoe14{.Family = "Segoe UI", .PointSize = 14};
const Font kArial12{.Family = "Arial", .PointSize = 12};

// One write of the group in a run from Segoe UI 10: the font written, the answer when a question
// is expected, and what the record and the editor hold after it.
struct Step {
    Font written;
    // No value means that no question may come; an empty text means the question comes and is not
    // answered, which puts the kept font back.
    std::optional<std::string> answer;
    bool putBack;
    Font record, kept;
};

TEST(DisplayFontEditor, ANewFontIsKeptOnlyWithAnAnswer) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Every case starts with Segoe UI 10 both kept and shown. In the case with three steps, 14 is
    // kept, then Arial 12 replaces it, so writing 14 again is a new font and asks; without an
    // answer the record returns to Arial 12, not to the starting font.
    const Case cases[] = {
        {"an answer keeps it", {{kSegoe14, "fine", false, kSegoe14, kSegoe14}}},
        {"no answer puts the kept one back", {{kSegoe14, "", true, kSegoe10, kSegoe10}}},
        {"the shown font again asks nothing", {{kSegoe10, {}, false, kSegoe10, kSegoe10}}},
        {"the group's write after a put-back asks nothing",
         {{kSegoe14, "", true, kSegoe10, kSegoe10}, {kSegoe10, {}, false, kSegoe10, kSegoe10}}},
        {"a font kept earlier asks again once another is kept",
         {{kSegoe14, "ok", false, kSegoe14, kSegoe14},
          {kArial12, "ok", false, kArial12, kArial12},
          {kSegoe14, "", true, kArial12, kArial12}}},
        {"a second change asks again",
         {{kSegoe14, "ok", false, kSegoe14, kSegoe14}, {kArial12, "", true, kSegoe14, kSegoe14}}},
    };
    for (const Case& c : cases) {
        auto asker = std::make_shared<ScriptedAsker>();
        DisplayFontEditor editor(kSegoe10, *asker);
        // Counts over the whole case, as the asker's list of questions grows from step to step.
        std::size_t asked = 0;
        for (const Step& step : c.steps) {
            // The answer has to be waiting before the write, because Written asks within the call.
            if (step.answer) asker->Push(*step.answer);
            // A copy, since Written may put the kept font into it and the step's own font should
            // stay as given.
            Font record = step.written;
            EXPECT_EQ(editor.Written(record), step.putBack) << c.name;
            EXPECT_EQ(record, step.record) << c.name;
            EXPECT_EQ(editor.Kept(), step.kept) << c.name;
            if (step.answer) ++asked;
            EXPECT_EQ(asker->Asked().size(), asked) << c.name;
        }
        EXPECT_EQ(asker->Unexpected(), 0) << c.name;
    }
}

// The group writes again while the question is open (its controls follow the record): that write
// asks nothing more.
class WritingAsker : public ScriptedAsker {
  public:
    // Set after construction, because the editor needs the asker first.
    DisplayFontEditor* editor = nullptr;
    // Runs inside the outer Written, so the nested write finds the question open and must return
    // false, leaving its font alone.
    std::string Question(std::string_view question, std::string_view answer) override {
        Font again = kArial12;
        EXPECT_FALSE(editor->Written(again));
        return ScriptedAsker::Question(question, answer);
    }
};

TEST(DisplayFontEditor, AWriteWhileTheQuestionIsOpenAsksNoSecondQuestion) {
    auto asker = std::make_shared<WritingAsker>();
    DisplayFontEditor editor(kSegoe10, *asker);
    asker->editor = &editor;
    asker->Push(std::string("keep"));
    Font record = kSegoe14;
    EXPECT_FALSE(editor.Written(record));
    EXPECT_EQ(asker->Asked().size(), 1u);
    // The answer applies to the font of the outer write; the Arial written meanwhile is not kept.
    EXPECT_EQ(editor.Kept(), kSegoe14);
}

// "use defaults" shows the defaults without a question; going back to the kept font asks none.
TEST(DisplayFontEditor, FontsShownByTheProgramAskNothing) {
    auto asker = std::make_shared<ScriptedAsker>();
    DisplayFontEditor editor(kSegoe14, *asker);
    Font record = kSegoe14;
    RestoreDefaultDisplayFont(record);
    // Shown changes only the shown font, so the next write of the defaults matches it and asks
    // nothing, while Segoe UI 14 stays the kept one.
    editor.Shown(record);
    EXPECT_FALSE(editor.Written(record));
    record = kSegoe14;
    // This font differs from the shown one but equals the kept one, which is enough to skip the
    // question.
    EXPECT_FALSE(editor.Written(record));
    EXPECT_TRUE(asker->Asked().empty());
    EXPECT_EQ(editor.Kept(), kSegoe14);
}

TEST(DisplayFontEditor, UseDefaultsIsSegoeUI10Plain) {
    // Underline is set to show that the defaults leave the other fields as they were.
    Font font{.Family = "Arial", .PointSize = 14, .Bold = true, .Italic = true, .Underline = true};
    RestoreDefaultDisplayFont(font);
    EXPECT_EQ(font, (Font{.Family = "Segoe UI", .PointSize = 10, .Underline = true}));
}

}  // namespace
}  // namespace kestrel
