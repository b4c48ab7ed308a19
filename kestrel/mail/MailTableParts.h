#pragma once
// The parts the mail area's tables share: a context-menu entry with its resource icon, and the
// columns a table's column looks describe. GUI thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/mail/core/MailListRows.h"

namespace kestrel {

// A context-menu entry with the icon of the resource folder of that name.
gui::decl::Action MailMenuEntry(std::string text, std::string_view icon,
                                std::function<void()> command);

// The `count` columns of a table, titled and named by their looks, right-aligned where they say.
std::vector<gui::decl::TableViewColumn> MailTableColumns(
    int count, const std::function<const mail::MailColumnLook&(int column)>& lookOf);

}  // namespace kestrel
