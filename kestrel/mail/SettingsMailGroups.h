#pragma once
// The mail's groups of the Settings tab: "Email providers", the accounts' table, and "Email
// options". GUI thread.

#include <memory>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

struct AreaContext;
namespace mail {
class MailModel;
}  // namespace mail

// The table edits the accounts of `engine`; none: the settings' own. The area and the engine
// outlive the page.
std::shared_ptr<SettingsGroups> MailSettingsGroups(const AreaContext& area,
                                                   mail::MailModel* engine);

}  // namespace kestrel
