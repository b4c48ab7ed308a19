/*
 * Runs callers' actions on an account's IMAP and SMTP connections. One template, Do, serves both
 * protocols: it refuses a locked account, passes the protocol's gate, which opens and closes the
 * connection through callbacks, and hands the client to the action, while the Side specialisations
 * supply what differs. A failed connect or login locks the account, is kept as that protocol's
 * failure and leaves a note that is shown only after the gate is left. The client, the trace and
 * mailbox_ belong to whoever is inside the gate; status words, problem, note and selected_ are
 * guarded by stateMutex_ for readers on other threads.
 */
#include "kestrel/mail/core/MailSession.h"

#include <charconv>
#include <cstdio>
#include <thread>

#include "data/AppendFile.h"
#include "data/FileOps.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/mail/core/Credential.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

using data::Error;

// Splits at the last colon. "mail.club.be:993" gives the host and port 993; without a usable port,
// as in "mail.club.be:abc" or a port of 0 or 70000, the whole trimmed text stays the host and the
// default port applies.
MailAddress ParseMailAddress(std::string_view address, int defaultPort) {
    const std::string_view trimmed = data::TrimSpace(address);
    MailAddress parsed{std::string(trimmed), defaultPort};
    const std::size_t colon = trimmed.rfind(':');
    if (colon == std::string_view::npos) return parsed;
    int port = 0;
    const std::string_view digits = trimmed.substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first character that is no digit, so the end is compared too; "99x"
    // would otherwise pass as 99. A number too large for an int comes back as an error.
    if (ec != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535)
        return parsed;
    parsed.host = std::string(trimmed.substr(0, colon));
    parsed.port = port;
    return parsed;
}

// Up to 100 lines come back unchanged. Of 120 lines the first 80 and the last 20 are kept around a
// marker, so 20 are dropped; the shortened text ends without a line end.
std::string TraceExcerpt(std::string_view trace) {
    data::Strings lines = data::SplitLines(trace);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the last line end
    if (lines.size() <= 100) return std::string(trace);
    std::vector<std::string> kept(lines.begin(), lines.begin() + 80);
    kept.emplace_back(" . . . ");
    kept.insert(kept.end(), lines.end() - 20, lines.end());
    std::string text;
    for (const std::string& line : kept) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

// Rounds to hundredths before splitting off the minutes, so 59.999 becomes "1m0s" and never "60s".
// 75.5 seconds are 7550 hundredths: one minute and "15.50", which gives "1m15.5s".
std::string DurationText(double seconds) {
    const auto hundredths = static_cast<long long>(seconds * 100 + 0.5);
    const long long minutes = hundredths / 6000;
    char rest[32];
    std::snprintf(rest, sizeof rest, "%.2f", static_cast<double>(hundredths % 6000) / 100);
    std::string text = rest;
    // The decimal point stops the stripping, so "10.00" shrinks to "10." and then to "10", not to
    // "1".
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return (minutes > 0 ? std::to_string(minutes) + "m" : std::string()) + text + "s";
}

MailSession::MailSession(MailProvider& account, MailSessionOptions options)
    : account_(account), options_(std::move(options)) {
    account_.session = this;
}

MailSession::~MailSession() {
    // Another session may have registered with the account since; its entry must stay.
    if (account_.session == this) account_.session = nullptr;
}

// Without a pool the work runs right here before the call returns, so a caller must not hold a
// lock that the work needs.
void MailSession::Go(std::function<void()> work) const {
    if (options_.pool) {
        options_.pool->Go(std::move(work));
    } else {
        work();
    }
}

void MailSession::Queue(std::function<void()> work) const {
    if (options_.pool) {
        options_.pool->Queue(std::move(work));
    } else {
        work();
    }
}

std::string MailSession::StatusIMAP() const {
    std::lock_guard lock(stateMutex_);
    return statusIMAP_;
}

std::string MailSession::StatusSMTP() const {
    std::lock_guard lock(stateMutex_);
    return statusSMTP_;
}

MailProblem MailSession::Problem() const {
    std::lock_guard lock(stateMutex_);
    return problem_;
}

void MailSession::SetProblem(MailProblem problem) {
    std::lock_guard lock(stateMutex_);
    problem_ = std::move(problem);
}

std::string MailSession::Selected() const {
    std::lock_guard lock(stateMutex_);
    return selected_;
}

// Sleeps at least once and then polls. The result is a snapshot: another task may enter the gate
// right after it returns, so nothing may rely on the session staying idle.
void MailSession::WaitForIdle() const {
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (imapGate_.Waiting() > 0);
}

// Only one note is held; a newer one replaces a note not yet shown.
void MailSession::Tell(std::string note) {
    std::lock_guard lock(stateMutex_);
    note_ = std::move(note);
}

void MailSession::ShowPendingNote() {
    std::string note;
    {
        std::lock_guard lock(stateMutex_);
        // Swapping takes the note and empties the field in one step, so two tasks leaving their
        // gates together cannot both show it. The lock ends with this block, before the asker is
        // called.
        note.swap(note_);
    }
    // The note may wait for the user: it goes on a task of its own so that nobody waits for it.
    if (Asker* asker = options_.asker; asker && !note.empty())
        Go([asker, note] { asker->Note(note); });
}

// Locking the account makes later calls of Do return at once, without another attempt. A failed
// login is marked as login and data, a failed connect as the protocol's own problem. The note
// reads like "!IMAP Home, login mail.club.be:993 ERROR = ...".
void MailSession::Fail(bool imap, bool login, std::string_view logPlace, std::string_view notePlace,
                       std::string_view address, const Error& error) {
    account_.SetLocked(true);
    {
        // Released before Tell, which takes the same mutex.
        std::lock_guard lock(stateMutex_);
        if (login) {
            problem_.login = problem_.data = true;
        } else if (imap) {
            problem_.imap = true;
        } else {
            problem_.smtp = true;
        }
    }
    data::Log(logPlace, address, "ERROR =", error);
    Tell(std::string(imap ? "!IMAP " : "!SMTP ") + account_.Name + ", " + std::string(notePlace) +
         " " + std::string(address) + " ERROR = " + error.Text());
    // Called last, so the callback sees the account already locked.
    if (options_.saveAccount) options_.saveAccount(account_);
}

const std::string& MailSession::AccountName() const {
    return account_.Name;
}

// The field is one of the two status words, both guarded by stateMutex_. The callback runs after
// the lock is released, so it may read StatusIMAP or StatusSMTP without blocking itself.
void MailSession::SetStatusWord(std::string& field, std::string_view word) {
    {
        std::lock_guard lock(stateMutex_);
        field = std::string(word);
    }
    if (options_.statusChanged) options_.statusChanged(account_);
}

// ---- the two protocols ----

template <>
struct MailSession::Side<ImapClient> {
    // Do and Open reach everything that differs by protocol through these names, so both
    // specialisations have to offer the same set, LoggedIn included where it does nothing.
    static constexpr std::string_view kName = "IMAP", kBusyWord = "(RECEIVING)";
    static constexpr std::string_view kLoginLog = "IMAP login";
    static constexpr int kDefaultPort = kImapsPort;
    static constexpr bool kImap = true;
    static data::Busy& Gate(MailSession& session) { return session.imapGate_; }
    static std::unique_ptr<ImapClient>& Client(MailSession& session) { return session.imap_; }
    static std::optional<Error>& Failure(MailSession& session) { return session.imapError_; }
    static std::string& StatusWord(MailSession& session) { return session.statusIMAP_; }
    static std::atomic<bool>& Stale(MailSession& session) { return session.imapStale_; }
    static const std::string& Address(const MailSession& session) { return session.account_.IMAP; }
    static data::Result<std::unique_ptr<ImapClient>> Connect(MailSession& session,
                                                             const MailAddress& address) {
        // Buffer and switch are shared because the client's sink goes on using them after this
        // function has returned, and the buffer later passes to the job that writes it out.
        auto trace = std::make_shared<std::string>();
        auto tracing = std::make_shared<std::atomic<bool>>(false);
        session.openingTrace_ = trace;
        session.openingTracing_ = tracing;
        const MailSessionOptions& options = session.options_;
        return ImapClient::Open(address.host, address.port, options.imapSecurity(address.port),
                                options.connectTimeout, [trace, tracing](std::string_view line) {
                                    // Lines that arrive before the switch is set are dropped, not
                                    // kept back.
                                    if (!tracing->load()) return;
                                    trace->append(line);
                                    trace->append("\r\n");
                                });
    }
    static bool NeedsLogin(const ImapClient&) { return true; }
    // The trace starts after the login, so it never holds the credentials.
    static void LoggedIn(MailSession& session) {
        // Without debug trace_ stays null and the switch stays off, so CloseIMAP finds nothing to
        // write.
        if (!session.options_.debug) return;
        session.trace_ = std::move(session.openingTrace_);
        session.openingTracing_->store(true);
    }
    static void Close(MailSession& session) { session.CloseIMAP(); }
};

template <>
struct MailSession::Side<SmtpClient> {
    static constexpr std::string_view kName = "SMTP", kBusyWord = "(SENDING)";
    static constexpr std::string_view kLoginLog = "SMTP login error";
    static constexpr int kDefaultPort = 25;
    static constexpr bool kImap = false;
    static data::Busy& Gate(MailSession& session) { return session.smtpGate_; }
    static std::unique_ptr<SmtpClient>& Client(MailSession& session) { return session.smtp_; }
    static std::optional<Error>& Failure(MailSession& session) { return session.smtpError_; }
    static std::string& StatusWord(MailSession& session) { return session.statusSMTP_; }
    static std::atomic<bool>& Stale(MailSession& session) { return session.smtpStale_; }
    static const std::string& Address(const MailSession& session) { return session.account_.SMTP; }
    // A server that offers no STARTTLS fails here: nothing is sent in clear.
    static data::Result<std::unique_ptr<SmtpClient>> Connect(MailSession& session,
                                                             const MailAddress& address) {
        const MailSessionOptions& options = session.options_;
        return SmtpClient::Open(address.host, address.port, options.smtpSecurity(address.port),
                                "localhost", options.connectTimeout);
    }
    // A server that does not announce AUTH is used without a login, so no credentials go to it.
    static bool NeedsLogin(const SmtpClient& client) { return client.HasExtension("AUTH"); }
    static void LoggedIn(MailSession&) {}
    static void Close(MailSession& session) { session.CloseSMTP(); }
};

// The gate decides whether the open and close callbacks run, so an action may find the connection
// of an earlier one. Each pass through Open is matched by one Close, also when connecting or the
// action failed.
template <class Client>
data::Status MailSession::Do(const std::function<data::Status(Client&)>& action) {
    using S = Side<Client>;
    if (account_.IsLocked())
        return data::Fail(S::kName, " ", account_.Name, ": the account is locked");
    // Taken before the gate, so the duration logged at close includes waiting and connecting. It
    // reaches entered_ only inside the gate, where CloseIMAP reads it.
    const auto entered = std::chrono::steady_clock::now();
    S::Gate(*this).Open([this] { Open<Client>(); });
    // The account was edited while the session stayed open: it is opened again with the new
    // settings.
    if (S::Stale(*this).exchange(false)) {
        S::Close(*this);
        Open<Client>();
    }
    if constexpr (S::kImap) entered_ = entered;
    // After a failed open the client is null and Failure holds the reason; RunOn gets both.
    data::Status result = RunOn(S::Client(*this), S::Failure(*this), S::kName, action);
    S::Gate(*this).Close([this] { S::Close(*this); });
    ShowPendingNote();
    return result;
}

template <class Client>
void MailSession::Open() {
    using S = Side<Client>;
    // What is opened now is what the account holds now.
    S::Stale(*this) = false;
    SetStatusWord(S::StatusWord(*this), S::kBusyWord);
    S::Failure(*this).reset();
    if (options_.debug) data::Log(std::string(S::kName) + " open", account_.Name);
    // The account dialog writes the settings under the account's lock on the GUI thread.
    std::string addressText;
    Credential stored;
    {
        // Held only to copy the settings. Connecting can take as long as the timeout, and the
        // dialog would wait for the lock all that time.
        std::lock_guard lock(account_.mailMutex);
        addressText = S::Address(*this);
        stored = Credential{account_.User, account_.Password};
    }
    const MailAddress address = ParseMailAddress(addressText, S::kDefaultPort);
    const std::string where = address.host + ":" + std::to_string(address.port);
    const std::string name(S::kName);
    auto client = S::Connect(*this, address);
    if (!client) {
        // The client member is set only at the very end, so after this return it is still null.
        S::Failure(*this) = Error("connect " + where, client.error());
        Fail(S::kImap, false, name + " connect", "connect", where, client.error());
        return;
    }
    if (S::NeedsLogin(**client)) {
        Credential credential;
        credential.LoadFrom(stored, options_.credentialKey);
        if (auto login = (*client)->Login(credential.User, credential.Password); !login) {
            S::Failure(*this) = Error("login " + where, login.error());
            // The connection is dropped before Fail runs its callbacks; the error lives in the
            // login result and stays valid.
            client->reset();
            Fail(S::kImap, true, S::kLoginLog, "login", where, login.error());
            return;
        }
    }
    S::LoggedIn(*this);
    S::Client(*this) = std::move(*client);
}

// Touches no connection, only two atomic marks, so it need not enter the gates. An action already
// running finishes on the old connection.
void MailSession::Reconnect() {
    imapStale_ = true;
    smtpStale_ = true;
}

// ---- IMAP ----

data::Status MailSession::DoIMAP(const ImapAction& action) {
    // Checked here and not in Do, so SMTP actions still run while the program is ending.
    if (ProgramIsEnding()) return data::Fail("IMAP ", account_.Name, ": the program is ending");
    return Do<ImapClient>(action);
}

// Runs with the gate held, also after a failed open, when there may be no client and no trace.
void MailSession::CloseIMAP() {
    if (imap_) {
        mailbox_.clear();
        (void)imap_->Logout();
        imap_.reset();  // its trace sink goes with it
    }
    if (trace_) {
        // Moving leaves trace_ null, so a later close cannot write the same trace twice. The
        // client went first, so nothing appends any more, and its logout is still part of the
        // text.
        std::shared_ptr<std::string> trace = std::move(trace_);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - entered_).count();
        const std::string name = account_.Name;
        const std::string dir = account_.MailsDirName;
        const std::string path = data::JoinPath(dir, kImapTraceFile);
        // Queued, never Go: the gate is still held here, and the pool's jobs may be waiting for
        // a folder's sync lock that a user of this gate holds.
        Queue([trace, seconds, name, dir, path] {
            data::Log("IMAP close", name, "(", DurationText(seconds),
                      data::MemSizeString(static_cast<std::int64_t>(trace->size())), ")");
            // Standard output gets the shortened text, the file the whole trace.
            const std::string excerpt = TraceExcerpt(*trace);
            std::fwrite(excerpt.data(), 1, excerpt.size(), stdout);
            std::fflush(stdout);
            (void)data::MakeDirs(dir);
            auto file = data::AppendFile::Open(path);
            if (!file) {
                data::Log("IMAP trace", path, "ERROR =", file.error());
                return;
            }
            if (auto written = (*file)->Write(*trace); !written)
                data::Log("IMAP trace", path, "ERROR =", written.error());
        });
    }
    mailbox_.clear();
    mailboxRO_ = false;
    imapError_.reset();
    // A pending sync does not outlast the connection, so the mark is taken off the account's
    // folders.
    account_.TopMap().Walk([](MailMap& folder) {
        folder.syncPending = false;
        return true;
    });
    {
        std::lock_guard lock(stateMutex_);
        selected_.clear();
    }
    // Outside the block above, since SetStatusWord locks stateMutex_ itself.
    SetStatusWord(statusIMAP_, "");
}

data::Status MailSession::Use(ImapClient& client, MailMap& folder, bool readOnly) {
    // A mailbox selected for writing also serves a read-only request, but one opened read-only is
    // selected again when writing is wanted. An empty name never counts as selected.
    if (mailbox_ == folder.Mailbox && !mailbox_.empty() && (readOnly || !mailboxRO_)) return {};
    auto selected = client.Select(folder.Mailbox, readOnly);
    if (!selected) {
        // The server left the selected state: nothing may go to the mailbox selected before.
        ForgetSelection();
        data::Log("SelectMailbox", "ERROR =", selected.error());
        return data::Fail(selected.error());
    }
    mailbox_ = folder.Mailbox;
    mailboxRO_ = readOnly;
    {
        std::lock_guard lock(stateMutex_);
        // mailbox_ is used inside the gate without a lock; this copy is what Selected gives to
        // other threads.
        selected_ = mailbox_;
    }
    // A selection names no unseen count (its UNSEEN is a message number): the stored one stays,
    // or the next STATUS would always look like a change.
    selected->unseen = folder.Count.Unseen;
    UpdateCountersFrom(folder, *selected, readOnly);
    return {};
}

void MailSession::ForgetSelection() {
    mailbox_.clear();
    mailboxRO_ = false;
    std::lock_guard lock(stateMutex_);
    selected_.clear();
}

// The blank checks stop at the first gap, so a missing IMAP address hides a missing SMTP one until
// it is filled in. The result replaces the problem stored before, which clears old marks when the
// settings are complete.
void MailSession::RunCommunicationTest() {
    if (account_.Speech && options_.speech)
        options_.speech->SpeakAssist("Running mail provider communication test");
    MailProblem problem;
    if (data::IsBlank(account_.IMAP)) {
        problem.imap = true;
    } else if (data::IsBlank(account_.SMTP)) {
        problem.smtp = true;
    } else if (data::IsBlank(account_.User) || data::IsBlank(account_.Password)) {
        problem.login = problem.data = true;
    }
    SetProblem(problem);
    if (problem.imap || problem.smtp || problem.login) return;
    WaitForIdle();
    // Do connects and logs in where needed, so a NOOP is enough to test address and credentials.
    auto imap = DoIMAP([](ImapClient& client) -> data::Status {
        auto done = client.Run("NOOP");
        if (!done) return data::Fail(done.error());
        return {};
    });
    // Stays a failure when the IMAP attempt has locked the account; SMTP is then not tried at all.
    data::Status smtp = data::Fail("SMTP not tried");
    if (!account_.IsLocked()) smtp = DoSMTP([](SmtpClient& client) { return client.Noop(); });
    if (!imap || !smtp) {
        std::lock_guard lock(stateMutex_);
        // Added to the marks that Fail may have set during the attempts, not put in their place.
        problem_.data = true;
    }
}

// ---- SMTP ----

data::Status MailSession::DoSMTP(const SmtpAction& action) {
    return Do<SmtpClient>(action);
}

// The result of the QUIT is ignored, as the connection is dropped either way.
void MailSession::CloseSMTP() {
    if (options_.debug) data::Log("SMTP close", account_.Name);
    if (smtp_) {
        (void)smtp_->Quit();
        smtp_.reset();
    }
    smtpError_.reset();
    SetStatusWord(statusSMTP_, "");
}

}  // namespace kestrel::mail
