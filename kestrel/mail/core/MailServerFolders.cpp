#include "kestrel/mail/core/MailServerFolders.h"

#include <string>

#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {
namespace {

data::Status Logged(std::string_view place, data::Status status) {
    if (!status) data::Log(place, "ERROR =", status.error());
    return status;
}

MailSession* SessionOf(const MailMap* folder) {
    return folder && folder->provider ? folder->provider->session : nullptr;
}

data::Status NoSession(std::string_view place) {
    return Logged(place, data::Fail("no mail session"));
}

// Replaces the text of member `name` when it names `from` (case ignored, numbers by value).
void Rename(JsonNode& record, std::string_view name, std::string_view from, std::string_view to) {
    for (auto& [key, value] : record.MemberList()) {
        if (key != name || value.GetKind() != JsonNode::Kind::String) continue;
        if (data::StringCompare(value.AsString(), from, true) == 0)
            value = JsonNode::String(std::string(to));
        return;
    }
}

void RenameInFilters(JsonNode& filters, std::string_view from, std::string_view to) {
    if (filters.GetKind() != JsonNode::Kind::Array) return;
    for (JsonNode& filter : filters.Items()) {
        if (filter.GetKind() != JsonNode::Kind::Object) continue;
        for (auto& [key, part] : filter.MemberList()) {
            if (part.GetKind() != JsonNode::Kind::Object) continue;
            if (key == "Check") Rename(part, "Mailbox", from, to);
            if (key == "Action") Rename(part, "MoveToMailbox", from, to);
        }
    }
}

}  // namespace

data::Status CreateIMAP(MailMap* folder) {
    if (!folder || folder->exists || !folder->provider || folder->provider->IsLocked()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("CreateIMAP");
    auto created = session->DoIMAP([&](ImapClient& client) -> data::Status {
        auto done = client.Run("CREATE " + ImapClient::MailboxArgument(folder->Mailbox));
        if (!done) return data::Fail(done.error());
        return {};
    });
    if (created) folder->exists = true;
    return Logged("CreateIMAP", created);
}

data::Status RenameIMAP(MailMap* folder, std::string_view newName) {
    if (!folder || !folder->IsSelectable()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("RenameIMAP");
    const std::string oldName = folder->Mailbox;
    auto renamed = session->DoIMAP([&](ImapClient& client) -> data::Status {
        auto done = client.Run("RENAME " + ImapClient::MailboxArgument(oldName) + " " +
                               ImapClient::MailboxArgument(newName));
        if (!done) return data::Fail(done.error());
        return {};
    });
    if (!renamed) return Logged("RenameIMAP", renamed);
    MailProvider& account = *folder->provider;
    RenameInFilters(account.Views, oldName, newName);
    RenameInFilters(account.Actions, oldName, newName);
    return {};
}

data::Status DeleteIMAP(MailMap* folder) {
    if (!folder || !folder->IsSelectable()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("DeleteIMAP");
    auto deleted = session->DoIMAP([&](ImapClient& client) -> data::Status {
        // A refused selection ends here: nothing goes to the mailbox selected before.
        if (auto used = session->Use(client, *folder, false); !used) return used;
        auto done = client.Run("DELETE " + ImapClient::MailboxArgument(folder->Mailbox));
        if (!done) return data::Fail(done.error());
        return {};
    });
    folder->exists = false;
    return Logged("DeleteIMAP", deleted);
}

data::Status ExpungeIMAP(MailMap* folder) {
    if (!folder || !folder->IsSelectable()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("ExpungeIMAP");
    auto expunged = session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, *folder, false); !used) return used;
        auto done = client.Run("EXPUNGE");
        if (!done) return data::Fail(done.error());
        if (auto status = client.Status(folder->Mailbox))
            UpdateCountersFrom(*folder, *status, false);
        return {};
    });
    return Logged("ExpungeIMAP", expunged);
}

}  // namespace kestrel::mail
