/*
 * Runs the folder commands on the IMAP server and carries their results into the model. The server
 * functions work inside the session's DoIMAP and change the model's exists mark or the filters
 * according to the answer; the node functions change only the tree. For a rename or a move the
 * caller joins the two: it works out the new mailbox name, sends it with RenameIMAP, and changes
 * the nodes once that has succeeded. Mailbox names contain their parents' names, so changing one
 * node means rebuilding the names below it.
 */
#include "kestrel/mail/core/MailServerFolders.h"

#include <string>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {
namespace {

// Hands the status back unchanged, so that a caller can log and return in one expression.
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
        // Ends at the first text member of that name, whether or not its value matched.
        return;
    }
}

// Expects an array of filter objects and passes over whatever has another shape. When "Work"
// becomes "Jobs", a Check with Mailbox "Work" and an Action with MoveToMailbox "Work" both name
// "Jobs" afterwards.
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
    // Set only after the server agreed; as long as it is false, a later call sends CREATE again.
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
    // The filters follow only once the rename succeeded; changed earlier, a refusal would leave
    // them naming a mailbox the server does not have.
    RenameInFilters(account.Views, oldName, newName);
    RenameInFilters(account.Actions, oldName, newName);
    return {};
}

data::Status DeleteIMAP(MailMap* folder) {
    if (!folder || !folder->IsSelectable()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("DeleteIMAP");
    // Kept apart from the status, because a failure can mean either thing: a refused selection
    // sets it, a refused DELETE does not. It also stays false when the command block did not run
    // at all.
    bool gone = false;
    auto deleted = session->DoIMAP([&](ImapClient& client) -> data::Status {
        // A refused selection ends here: nothing goes to the mailbox selected before.
        if (auto used = session->Use(client, *folder, false); !used) {
            gone = true;
            return used;
        }
        auto done = client.Run("DELETE " + ImapClient::MailboxArgument(folder->Mailbox));
        if (!done) return data::Fail(done.error());
        gone = true;
        return {};
    });
    if (gone) folder->exists = false;
    return Logged("DeleteIMAP", deleted);
}

data::Status ExpungeIMAP(MailMap* folder) {
    if (!folder || !folder->IsSelectable()) return {};
    MailSession* session = SessionOf(folder);
    if (!session) return NoSession("ExpungeIMAP");
    auto expunged = session->DoIMAP([&](ImapClient& client) -> data::Status {
        // EXPUNGE names no mailbox and works on the selected one, so this folder must be selected
        // first; going on after a refusal could empty another folder of its deleted mails.
        if (auto used = session->Use(client, *folder, false); !used) return used;
        auto done = client.Run("EXPUNGE");
        if (!done) return data::Fail(done.error());
        // A STATUS that fails leaves the old counters and does not turn the finished EXPUNGE into
        // an error.
        if (auto status = client.Status(folder->Mailbox))
            UpdateCountersFrom(*folder, *status, false);
        return {};
    });
    return Logged("ExpungeIMAP", expunged);
}

data::Result<MailMap*> CreateMailMap(MailMap& parent, std::string_view name) {
    if (!parent.provider) return data::Fail("no account for the folder ", name);
    MailProvider& account = *parent.provider;
    // Must be asked here, because CreateIMAP answers a locked account with success and sends
    // nothing; the folder would then pass for created.
    if (account.IsLocked()) {
        const data::Status locked = Logged("CreateIMAP", data::Fail("the account is locked"));
        return data::Fail(locked.error());
    }
    const std::string mailbox = account.JoinMailMapNames({parent.Mailbox, std::string(name)});
    for (MailMap* child : parent.Children()) {
        if (!data::PathEqualID(child->Name, name)) continue;
        // A child already on the server is simply returned, as CreateIMAP does nothing for it; one
        // that the tree holds but the server lacks is created now.
        if (auto created = CreateIMAP(child); !created) return data::Fail(created.error());
        return child;
    }
    // A node of its own that the tree never sees, for the server's answer.
    MailMap asked(parent.mails.ListLock(), std::string(name), &parent, &account);
    asked.Mailbox = mailbox;
    if (auto created = CreateIMAP(&asked); !created) return data::Fail(created.error());
    MailMap* made = account.MapByName(mailbox);
    // CreateIMAP marked the temporary node, so the tree's own node needs the mark as well.
    made->exists = true;
    return made;
}

// Joins the parent's mailbox name with the new one: below "Work", with "/" between names, "Plan"
// becomes "Work/Plan". The folder itself is not changed, so the result can go to the server first.
std::string RenamedMailbox(const MailMap& folder, std::string_view name) {
    if (!folder.provider) return std::string(name);
    const MailMap* parent = folder.Parent();
    return folder.provider->JoinMailMapNames(
        {parent ? parent->Mailbox : std::string(), std::string(name)});
}

namespace {

// The folders below a renamed or moved one take their mailbox names from their parents' anew
// (a view's name is the filter's, not the server's); every display name is checked again.
void RenameMailMapSubtree(MailMap& folder) {
    // Each name is built on the parent's Mailbox, so a parent must be visited before its children.
    // With A renamed to B, A/x becomes B/x and only then A/x/y becomes B/x/y. The top folder is
    // left out because the callers have set its name already.
    folder.Walk([&](MailMap& node) {
        const MailMap* parent = node.Parent();
        if (&node != &folder && !node.IsView && parent)
            node.Mailbox = folder.provider->JoinMailMapNames({parent->Mailbox, node.Name});
        node.uniqueName = node.NameIsUnique() ? node.Name : node.ReverseName();
        return true;
    });
}

}  // namespace

void RenameMailMapNodes(MailMap& folder, std::string_view name) {
    folder.Mailbox = RenamedMailbox(folder, name);
    folder.Name = std::string(name);
    RenameMailMapSubtree(folder);
}

std::string MovedMailbox(const MailMap& folder, const MailMap& target) {
    if (!folder.provider) return folder.Name;
    return folder.provider->JoinMailMapNames({target.Mailbox, folder.Name});
}

// Does nothing for a root or when the target is already the parent. The node itself changes hands
// from Detach to Adopt, so pointers to it remain usable; its mailbox name has to be set before the
// subtree's names are built on it.
void MoveMailMapNodes(MailMap& folder, MailMap& target) {
    MailMap* parent = folder.Parent();
    if (!parent || !folder.provider || parent == &target) return;
    target.Adopt(parent->Detach(&folder));
    folder.Mailbox = MovedMailbox(folder, target);
    RenameMailMapSubtree(folder);
}

void RemoveMailMap(MailMap& folder) {
    MailMap* parent = folder.Parent();
    if (!parent || !folder.provider) return;
    // The detached node goes to the account instead of being destroyed, since queued work may
    // still hold a plain pointer to it. A root has no parent and stays.
    folder.provider->Retire(parent->Detach(&folder));
}

}  // namespace kestrel::mail
