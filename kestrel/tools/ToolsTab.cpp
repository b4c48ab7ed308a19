#include "kestrel/tools/ToolsTab.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

TabRow ToolsTabRow() {
    return {"Tools", "work", Box::Default, palette::lcyan,
            [](gui::TabPage& page) { AddViewAboveComment(page, "toolComment"); }};
}

}  // namespace kestrel
