/*
 * Fills the About menu with entries that open help when clicked. Four of them run the help viewer
 * over a fixed list of topics, while "Settings" and "MarkDown" call their own functions. The
 * handlers keep a reference to the area and use it at the click, not while the menu is built.
 */
#include "kestrel/common/HelpMenu.h"

#include <string>
#include <utility>
#include <vector>

#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/MarkdownDialog.h"
#include "kestrel/common/SettingsCommonGroups.h"
#include "kestrel/common/core/AreaContext.h"

namespace kestrel {
namespace {

// A help entry: the help viewer over its fixed topics.
void AddHelpTopicsEntry(gui::Menu& about, const AreaContext& area, const std::string& text,
                        std::vector<std::string> topics) {
    // The list is moved into the handler, which owns it from then on and can show it again at each
    // click.
    AddMenuItem(
        about, text, [&area, topics = std::move(topics)] { ShowHelp(area, topics); }, "about");
}

}  // namespace

void AddHelpEntries(gui::Menu& about, const AreaContext& area) {
    AddHelpTopicsEntry(about, area, "Getting started", {"try"});
    AddHelpTopicsEntry(about, area, "this menu", {"Menu"});
    // The order matters: the viewer opens with the first topic, here "Intro".
    AddHelpTopicsEntry(
        about, area, "Help me",
        {"Intro",    "View",   "Balance",  "Bills",      "Bank",          "Emails",
         "Contacts", "Diary",  "Tools",    "Post types", "Booking types", "Document types",
         "Periods",  "Styles", "Settings", "Manage",     "Weather",       "input",
         "F-keys",   "Menu",   "Tips",     "Know"});
    AddHelpTopicsEntry(about, area, "Know How", {"Know"});
    AddMenuItem(
        about, "Settings", [&area] { SettingsShowHelp(area); }, "about");
    AddMenuItem(
        about, "MarkDown", [&area] { AboutMarkdown(area); }, "about");
}

}  // namespace kestrel
