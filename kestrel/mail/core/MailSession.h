#pragma once
// An account's two server sessions. All server work of an account runs as an action inside its
// IMAP or SMTP session: the first user to arrive opens the session (connect, TLS, login), the
// users after it take turns on the open client, and the last to leave closes it. One gate per
// protocol serialises the users (data::Busy).
//
// A failed opening locks the account and is told once: the users queued behind the opener run
// nothing and get the same error; the note goes to the user after the gate has been left, so a
// caller that waits for the gate never waits for the user. Locking saves the account.
//
// An account edited meanwhile (servers, login) is served with its new settings: Reconnect has the
// next user close the session that is open and open it again, while a user inside keeps its own.
//
// Security: the server's certificate is checked against the address's host; credentials are
// deciphered only for the login and never enter the trace.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Gate.h"
#include "data/Throttle.h"
#include "data/TlsStream.h"
#include "kestrel/mail/core/ImapClient.h"
#include "kestrel/mail/core/SmtpClient.h"

namespace kestrel {
class Asker;
class Assist;
}  // namespace kestrel

namespace kestrel::mail {

class MailMap;
class MailProvider;

// The trace file in the account's mails folder.
inline constexpr std::string_view kImapTraceFile = "IMAP communication.txt";

// What the sessions found wrong, for the account dialog.
struct MailProblem {
    bool imap = false, smtp = false, login = false, data = false;
    std::vector<std::string> flags;
};

// A host and port from "host:port"; the port is `defaultPort` when none is written.
struct MailAddress {
    std::string host;
    int port = 0;
};
MailAddress ParseMailAddress(std::string_view address, int defaultPort);

// What the standard output shows of a session's trace: all of it up to 100 lines, else lines 1 to
// 80, " . . . " and the last 20, joined with CR LF.
std::string TraceExcerpt(std::string_view trace);
// A duration as "1.5s" or "2m3.25s".
std::string DurationText(double seconds);

struct MailSessionOptions {
    std::string credentialKey;  // deciphers the account's stored credential
    bool debug = false;         // keep the IMAP trace and append it to the trace file
    bool localCache = true;     // the mail settings: lists are kept and resynchronised
    bool preFetch = false;      // bodies under a megabyte are downloaded as envelopes arrive
    data::Duration connectTimeout = data::TlsStream::kConnectTimeout;
    // The TLS of a server's port: implicit on 993 (IMAP) and 465 (SMTP), STARTTLS otherwise.
    std::function<data::TlsMode(int port)> imapSecurity = ImapClient::SecurityOf;
    std::function<data::TlsMode(int port)> smtpSecurity = SmtpClient::SecurityOf;
    // The pool that carries background work (notes, trace writing, resynchronisations, prefetch).
    data::Throttle* pool = nullptr;
    // Called after the sessions changed the stored account (a lock): the settings are saved.
    std::function<void(MailProvider&)> saveAccount;
    // Called on the session's thread once a session opened or closed, its status word changed:
    // the status line reads it again. Must not wait for the session.
    std::function<void(MailProvider&)> statusChanged;
    // Called on the pool once a resynchronisation that a counter change started has ended: the
    // folder's list may have changed. Must not wait for the session.
    std::function<void(MailMap&)> listed;
    // Where a session's notes and its spoken words go, and the engine's with them (its filters,
    // poller and completions); none: nothing is noted or said. Both outlive the session.
    Asker* asker = nullptr;
    Assist* speech = nullptr;
};

class MailSession {
  public:
    using ImapAction = std::function<data::Status(ImapClient&)>;
    using SmtpAction = std::function<data::Status(SmtpClient&)>;

    // Serves `account` and becomes its session (account.session) while it lives.
    MailSession(MailProvider& account, MailSessionOptions options);
    ~MailSession();
    MailSession(const MailSession&) = delete;
    MailSession& operator=(const MailSession&) = delete;

    // Runs the action inside the IMAP session and returns its result. Nothing runs while the
    // program is ending or the account is locked (an error says which), or when the session
    // could not be opened (the opening's error, for every user that queued behind it).
    [[nodiscard]] data::Status DoIMAP(const ImapAction& action);
    // The same for SMTP; the program's state does not matter.
    [[nodiscard]] data::Status DoSMTP(const SmtpAction& action);
    // Makes the folder the selected mailbox, unless the selection serves already (a read-write
    // selection serves read-only users too). Only inside an IMAP action. A refused selection
    // leaves no mailbox selected and is returned: the caller sends nothing that needs one.
    [[nodiscard]] data::Status Use(ImapClient& client, MailMap& folder, bool readOnly);
    // Inside an IMAP action, after CLOSE or UNSELECT: no mailbox is selected any more, so the
    // next user selects again.
    void ForgetSelection();

    // The account's server settings changed: each protocol's next user opens a new session with
    // them, the one open now is closed first (a user inside it keeps it to its end). Any thread.
    void Reconnect();

    // The account dialog's check, run after it has cleared the lock: the settings, then one NOOP
    // on each server (SMTP only when IMAP did not lock the account); fills Problem().
    void RunCommunicationTest();

    // Leaves a hook to run once when the IMAP gate falls idle (replacing one left before).
    void OnIdle(std::function<void()> hook) { imapGate_.OnIdle(std::move(hook)); }
    // Returns once nobody is at the IMAP gate.
    void WaitForIdle() const;
    // The users at the IMAP gate, the one inside included.
    std::int32_t ImapUsers() const { return imapGate_.Waiting(); }

    // The status line's words: "(RECEIVING)" and "(SENDING)" while a session is open.
    std::string StatusIMAP() const;
    std::string StatusSMTP() const;
    MailProblem Problem() const;
    void SetProblem(MailProblem problem);
    // The mailbox the IMAP session has selected ("" for none).
    std::string Selected() const;

    // Starts background work on the pool (or runs it now without one).
    void Go(std::function<void()> work) const;
    // Queues background work on the pool without waiting for a free slot (or runs it now without
    // one): for work started from inside background work, which must never wait for itself.
    void Queue(std::function<void()> work) const;
    const MailSessionOptions& Options() const { return options_; }
    // Tells the owner that the folder's list was brought in step (the options' `listed`).
    void Listed(MailMap& folder) const {
        if (options_.listed) options_.listed(folder);
    }

  private:
    // What sets IMAP and SMTP apart in a session's use, opening and closing.
    template <class Client>
    struct Side;
    // Runs the action inside the protocol's session: gate, opening by the first user, the action
    // (or the opening's error), closing by the last, the pending note.
    template <class Client>
    [[nodiscard]] data::Status Do(const std::function<data::Status(Client&)>& action);
    // Address, status word, connection and login; a failure locks the account.
    template <class Client>
    void Open();
    void CloseIMAP();
    void CloseSMTP();
    // Locks the account, notes the findings and logs; the note waits for the gate to be left.
    void Fail(bool imap, bool login, std::string_view logPlace, std::string_view notePlace,
              std::string_view address, const data::Error& error);
    void Tell(std::string note);
    void SetStatusWord(std::string& field, std::string_view word);
    // The action on the open client, else the opening's error.
    template <class Client, class Action>
    data::Status RunOn(const std::unique_ptr<Client>& client,
                       const std::optional<data::Error>& error, std::string_view protocol,
                       const Action& action) const {
        if (client) return action(*client);
        return data::Fail(error.value_or(
            data::Error(std::string(protocol) + " " + AccountName() + ": no session")));
    }
    const std::string& AccountName() const;
    void ShowPendingNote();

    MailProvider& account_;
    MailSessionOptions options_;
    data::Busy imapGate_, smtpGate_;
    // Under the gates: the open clients, the opening's error, the selection and the trace.
    std::unique_ptr<ImapClient> imap_;
    std::unique_ptr<SmtpClient> smtp_;
    // Set by Reconnect, taken by the next user or opening of the protocol.
    std::atomic<bool> imapStale_{false}, smtpStale_{false};
    std::optional<data::Error> imapError_, smtpError_;
    std::string mailbox_;
    bool mailboxRO_ = false;
    std::shared_ptr<std::string> trace_;
    // The trace of the connection being opened, kept once it has logged in (debug only).
    std::shared_ptr<std::string> openingTrace_;
    std::shared_ptr<std::atomic<bool>> openingTracing_;
    std::chrono::steady_clock::time_point entered_;
    // Read by other threads.
    mutable std::mutex stateMutex_;
    std::string statusIMAP_, statusSMTP_, selected_;
    MailProblem problem_;
    std::string note_;  // the failure note of the opening, shown after the gate is left
};

}  // namespace kestrel::mail
