#include "kestrel/common/DialogKit.h"

#include <utility>

#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogParts.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/ServiceWindowParts.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace decl = gui::decl;

decl::Font ProgramFont() {
    KestrelSettings& settings = kestrelSettings();
    const Font font = settings.Exclusive([&settings] { return settings.Font; });
    if (font.Family.empty() || font.PointSize <= 0) return {};
    return {font.Family, font.PointSize, font.Bold, font.Italic, font.Underline, font.StrikeOut};
}

decl::Property ProgramIcon() {
    if (auto icon = AppIcon()) return decl::Property(std::move(icon));
    return {};
}

decl::Widget HelpRow(std::vector<std::string> topics, std::vector<decl::Widget> buttons) {
    decl::Property icon;
    if (auto image = ResourceIcon("about")) icon = decl::Property(std::move(image));
    std::vector<decl::Widget> row{
        decl::PushButton{.Image = std::move(icon),
                         .OnClicked = [topics = std::move(topics)] { ShowHelp(topics); },
                         .Text = " help"},
        decl::HSpacer{}};
    for (decl::Widget& button : buttons)
        row.push_back(std::move(button));
    return decl::Composite{.Layout = decl::HBox{}, .Children = std::move(row)};
}

std::vector<decl::MenuItem> NoMenuItems() {
    return {decl::Action{.Text = "No actions"}};
}

}  // namespace kestrel
