#pragma once
// An IMAP client over data::TlsStream: one connection, commands one at a time, each reply read
// whole with its literals. Untagged replies that arrive during a command are kept for its caller
// (EXISTS, EXPUNGE and FETCH among them); the server's capabilities are kept from the greeting,
// the login and CAPABILITY. The trace holds every line sent and the first line of each reply,
// never a login's or an authentication's line.
//
// Security: port 993 is TLS from the first byte; any other port must offer STARTTLS, and the
// client upgrades before it logs in. A server that offers no STARTTLS gets no credentials.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/TlsStream.h"
#include "kestrel/mail/core/ImapReply.h"

namespace kestrel::mail {

inline constexpr int kImapsPort = 993;

struct ImapMailbox {
    std::string name;        // UTF-8
    std::string serverName;  // as the server writes it (modified UTF-7)
    std::string separator;
    std::vector<std::string> flags;  // "\\Noselect", "\\HasChildren", ...
    bool Selectable() const;
};

struct ImapStatus {
    std::uint32_t messages = 0, recent = 0, unseen = 0, uidNext = 0, uidValidity = 0;
};

struct ImapResponse {
    ImapReply done;                   // the tagged OK
    std::vector<ImapReply> untagged;  // what came before it
};

class ImapClient {
  public:
    static constexpr data::Duration kReplyTimeout = std::chrono::minutes(2);

    // TLS from the first byte on port 993, STARTTLS on any other.
    static data::TlsMode SecurityOf(int port) {
        return port == kImapsPort ? data::TlsMode::Implicit : data::TlsMode::Plain;
    }
    // Connects to host:port and reads the greeting; a plain connection is upgraded by STARTTLS
    // or fails. The trace sink receives each trace line as it happens ("C: ..." sent, "S: ..."
    // received).
    [[nodiscard]] static data::Result<std::unique_ptr<ImapClient>> Open(
        std::string_view host, int port, data::TlsMode mode,
        data::Duration connectTimeout = data::TlsStream::kConnectTimeout,
        std::function<void(std::string_view)> traceSink = {});

    ImapClient(const ImapClient&) = delete;
    ImapClient& operator=(const ImapClient&) = delete;
    ~ImapClient();

    [[nodiscard]] data::Status Login(std::string_view user, std::string_view password);
    // Sends one command and reads up to its tagged reply; a NO or BAD is an error naming the
    // command's first word and the server's text.
    [[nodiscard]] data::Result<ImapResponse> Run(std::string_view command);
    // The same, handing each untagged reply to `each` as it arrives instead of keeping it, so
    // that a long answer never lies in memory whole. A failure of `each` is returned once the
    // command has ended (the replies after it are read and dropped).
    using ReplyHandler = std::function<data::Status(ImapReply&)>;
    [[nodiscard]] data::Result<ImapReply> Run(std::string_view command, const ReplyHandler& each);
    bool HasCapability(std::string_view name) const;
    const std::vector<std::string>& Capabilities() const { return capabilities_; }

    [[nodiscard]] data::Result<std::vector<ImapMailbox>> List(std::string_view pattern);
    [[nodiscard]] data::Result<ImapStatus> Status(std::string_view mailbox);
    // Selects a mailbox (EXAMINE when read-only); a failed selection leaves none selected (the
    // server left the selected state), and the error says so.
    [[nodiscard]] data::Result<ImapStatus> Select(std::string_view mailbox, bool readOnly = false);
    const std::string& Selected() const { return selected_; }
    [[nodiscard]] data::Status Logout();
    // Stores the message in the mailbox with the flags (server spellings joined by blanks); the
    // new message's UID when the server names it (UIDPLUS), else 0. The message goes as a literal
    // (non-synchronising where the server offers LITERAL+) and never enters the trace.
    [[nodiscard]] data::Result<std::uint32_t> Append(std::string_view mailbox,
                                                     std::string_view flags,
                                                     std::string_view message);

    // A mailbox name for a command: the server's form, quoted.
    static std::string MailboxArgument(std::string_view utf8);

  private:
    explicit ImapClient(std::unique_ptr<data::TlsStream> stream);
    [[nodiscard]] data::Result<ImapReply> Exchange(std::string_view command, bool secret,
                                                   const ReplyHandler& each);
    void Trace(std::string_view direction, std::string_view line) const;
    void TakeCapabilities(const ImapReply& reply);

    std::unique_ptr<data::TlsStream> stream_;
    std::function<void(std::string_view)> trace_;
    std::vector<std::string> capabilities_;
    std::string selected_;
    unsigned tag_ = 0;
};

}  // namespace kestrel::mail
