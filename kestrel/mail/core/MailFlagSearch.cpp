/*
 * Answers which mails of a folder carry a flag, from the local list or through an IMAP search, and
 * brings the local flag words into line with the server's answer. The check functions run the
 * server search and hand its mails to Correct, which walks the folder's whole list. An empty
 * optional means no answer and leaves the flags alone, while an empty list is an answer and
 * changes them.
 */
#include "kestrel/mail/core/MailFlagSearch.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/Log.h"
#include "kestrel/mail/core/MailSession.h"
#include "kestrel/mail/core/MailSync.h"

namespace kestrel::mail {
namespace {

// The members view string literals, so they stay valid after SearchOf returns.
struct FlagSearch {
    std::string_view word, key, reason, place;
};

FlagSearch SearchOf(MailFlagSearch flag) {
    switch (flag) {
        case MailFlagSearch::Unseen:
            return {"seen", "UNSEEN", "unseen", "MailMap.Unseen"};
        case MailFlagSearch::Flagged:
            return {"flagged", "FLAGGED", "Flagged", "MailMap.Flagged"};
        case MailFlagSearch::Answered:
            return {"answered", "ANSWERED", "Answered", "MailMap.Answered"};
        case MailFlagSearch::Deleted:
            return {"deleted", "DELETED", "Deleted", "MailMap.Deleted"};
    }
    return {};
}

// The UIDs of a SEARCH answer.
std::vector<std::uint32_t> SearchedUIDs(const ImapReply& reply) {
    std::vector<std::uint32_t> uids;
    for (std::size_t i = 1; i < reply.values.size(); ++i) {
        if (auto uid = reply.values[i].Number()) uids.push_back(*uid);
    }
    return uids;
}

// Sets the flag's word on the listed mails in `found`, clears it on the others; nothing goes to
// the server. For the unseen search the word is "seen" and the sense turns round.
void Correct(MailMap& folder, const Mails& found, MailFlagSearch flag) {
    const FlagSearch search = SearchOf(flag);
    // An unseen hit gives true == false, so "seen" is cleared; a miss gives false == false, so it
    // is set.
    const bool setWhenFound = flag != MailFlagSearch::Unseen;
    const std::vector<MailRef> hits = found.Snapshot();
    for (const MailRef& mail : folder.mails.Snapshot()) {
        const bool hit = std::ranges::find(hits, mail) != hits.end();
        folder.provider->SetFlagged(mail, search.word, hit == setWhenFound, true);
    }
}

}  // namespace

std::optional<Mails> SearchMails(MailMap& folder, MailFlagSearch flag, bool server) {
    const FlagSearch search = SearchOf(flag);
    if (!server) {
        return folder.mails.Where([&](const Mail& mail) {
            return mail.Flagged(search.word) != (flag == MailFlagSearch::Unseen);
        });
    }
    MailSession* session = folder.provider ? folder.provider->session : nullptr;
    if (!folder.IsSelectable() || !session) return std::nullopt;
    std::optional<Mails> result;
    (void)session->DoIMAP([&](ImapClient& client) -> data::Status {
        if (auto used = session->Use(client, folder, true); !used) return used;
        std::string criteria(search.key);
        std::uint32_t lowest = 0;
        for (const MailRef& mail : folder.mails.Snapshot()) {
            // IMAP UIDs start at 1, so 0 can serve as "none yet", and mails with UID 0 must not
            // lower the bound.
            if (mail->UID != 0 && (lowest == 0 || mail->UID < lowest)) lowest = mail->UID;
        }
        // With a lowest listed UID of 120 and UidNext 450 the criteria read "UNSEEN UID 120:450".
        // The max keeps the upper end valid when UidNext is still 0. Without a listed UID the
        // search covers the whole folder.
        if (lowest != 0) {
            criteria += " UID " + std::to_string(lowest) + ":" +
                        std::to_string(std::max(lowest, folder.Count.UidNext));
        }
        std::vector<std::uint32_t> uids;
        auto searched = client.Run("UID SEARCH " + criteria, [&](ImapReply& reply) {
            if (reply.Word() == "SEARCH") {
                for (std::uint32_t uid : SearchedUIDs(reply))
                    uids.push_back(uid);
            }
            return data::Status{};
        });
        if (!searched) {
            data::Log(search.place, "ERROR =", searched.error());
            return data::Fail(searched.error());
        }
        // The only place that sets the result, so each earlier return leaves it empty and DoIMAP's
        // own status can be dropped.
        result = FetchMails(client, folder, uids, true, search.reason);
        return {};
    });
    return result;
}

void CheckUnseenMails(MailMap& folder) {
    if (!folder.IsSelectable()) return;
    const auto local = SearchMails(folder, MailFlagSearch::Unseen, false);
    if (local && local->Size() == folder.Count.Unseen) return;
    const auto found = SearchMails(folder, MailFlagSearch::Unseen, true);
    // Correct takes its snapshot after the search, so mails just fetched into the list are marked
    // too.
    if (found) Correct(folder, *found, MailFlagSearch::Unseen);
}

void CheckFlaggedMails(MailMap& folder, MailFlagSearch flag) {
    if (flag == MailFlagSearch::Unseen) return CheckUnseenMails(folder);
    if (!folder.IsSelectable()) return;
    const auto found = SearchMails(folder, flag, true);
    if (found) Correct(folder, *found, flag);
}

}  // namespace kestrel::mail
