#pragma once
// The mail section's accounts and contact list as records. The settings record keeps both as the
// JSON its file holds (the common layer knows no mail types); these read that JSON into records
// and write records back with the same keys in the same order, so files of earlier builds keep
// their accounts, filters and contacts.

#include <vector>

#include "data/Error.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

data::Result<std::vector<MailAccount>> ReadMailAccounts(const JsonNode& providers);
data::Result<JsonNode> WriteMailAccounts(const std::vector<const MailAccount*>& accounts);
data::Result<MailContacts> ReadMailContacts(const JsonNode& contacts);
data::Result<JsonNode> WriteMailContacts(const MailContacts& contacts);
// An account's actions or views.
data::Result<std::vector<MailFilterRecord>> ReadMailFilters(const JsonNode& filters);
data::Result<JsonNode> WriteMailFilters(const std::vector<const MailFilterRecord*>& filters);

}  // namespace kestrel::mail
