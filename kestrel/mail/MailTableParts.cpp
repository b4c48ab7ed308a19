/*
 * Turns the mail tables' texts, icon names and column looks into the toolkit's declarative
 * descriptions; nothing is built here, the caller puts the results into its own.
 */
#include "kestrel/mail/MailTableParts.h"

#include <utility>

#include "kestrel/common/DialogKit.h"

namespace kestrel {

gui::decl::Action MailMenuEntry(std::string text, std::string_view icon,
                                std::function<void()> command) {
    return gui::decl::Action{.Text = std::move(text),
                             .Image = ResourceIconValue(icon),
                             .OnTriggered = std::move(command)};
}

// Asks lookOf once per column, from 0 to count - 1, so the result's order is the column numbers';
// a count of 0 gives an empty list. The title is copied, so a look need only last until the next
// call.
std::vector<gui::decl::TableViewColumn> MailTableColumns(
    int count, const std::function<const mail::MailColumnLook&(int column)>& lookOf) {
    std::vector<gui::decl::TableViewColumn> columns;
    for (int column = 0; column < count; ++column) {
        const mail::MailColumnLook& look = lookOf(column);
        columns.push_back(gui::decl::TableViewColumn{
            .Name = std::string(look.title),
            .Title = std::string(look.title),
            .Alignment = look.align == mail::MailColumnLook::Align::Right ? gui::AlignFar
                                                                          : gui::AlignDefault,
            .Width = look.width});
    }
    return columns;
}

}  // namespace kestrel
