/*
 * Describes the Tools tab as one TabRow value, whose callbacks do their work only when called: one
 * fills the page, another answers a text.
 */
#include "kestrel/tools/ToolsTab.h"

#include "data/Strings.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

TabRow ToolsTabRow() {
    return {"Tools",
            "work",
            Box::Default,
            palette::lcyan,
            [](gui::TabPage& page) { AddViewAboveComment(page, "toolComment"); },
            {},
            {},
            []() -> std::optional<std::string> {
                return data::JoinWords({"TOOLS", "#", ""});
            }};
}

}  // namespace kestrel
