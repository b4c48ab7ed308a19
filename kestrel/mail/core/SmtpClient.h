#pragma once
// An SMTP client over data::TlsStream (RFC 5321 with ESMTP): greeting, EHLO, STARTTLS, AUTH
// PLAIN, and the sending of one message to its recipients. The trace holds every line sent and
// received but an authentication's.
//
// Security: port 465 is TLS from the first byte; on any other port the server must offer
// STARTTLS, and the client upgrades before anything else; a server that offers none gets nothing,
// neither credentials nor mail.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/TlsStream.h"

namespace kestrel::mail {

inline constexpr int kSmtpsPort = 465;

// A message as DATA sends it: line ends made CR LF, each line that starts with a dot given a
// second one, a line end before the final "." line, which ends it.
std::string SmtpData(std::string_view message);

class SmtpClient {
  public:
    // The wait for a reply to a command, and for the reply to the data's end.
    static constexpr data::Duration kReplyTimeout = std::chrono::minutes(5);
    static constexpr data::Duration kDataTimeout = std::chrono::minutes(12);

    static data::TlsMode SecurityOf(int port) {
        return port == kSmtpsPort ? data::TlsMode::Implicit : data::TlsMode::Plain;
    }
    // Connects, reads the greeting and says EHLO as `clientName`; a plain connection is upgraded
    // by STARTTLS (then EHLO again) or fails with "the server offers no STARTTLS".
    [[nodiscard]] static data::Result<std::unique_ptr<SmtpClient>> Open(
        std::string_view host, int port, data::TlsMode mode, std::string_view clientName,
        data::Duration connectTimeout = data::TlsStream::kConnectTimeout,
        std::function<void(std::string_view)> traceSink = {});

    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;
    ~SmtpClient();

    // Whether the last EHLO named the extension (e.g. "AUTH", "STARTTLS").
    bool HasExtension(std::string_view name) const;
    [[nodiscard]] data::Status Login(std::string_view user, std::string_view password);
    // MAIL FROM, one RCPT TO each recipient, DATA; any refusal fails the sending with the
    // server's reply (a refused recipient ends it before DATA, so nobody gets a part).
    [[nodiscard]] data::Status Send(std::string_view from,
                                    const std::vector<std::string>& recipients,
                                    std::string_view message);
    [[nodiscard]] data::Status Noop();
    [[nodiscard]] data::Status Quit();

  private:
    struct Reply {
        int code = 0;
        std::vector<std::string> lines;  // the texts after the code
        std::string Text() const;
    };
    explicit SmtpClient(std::unique_ptr<data::TlsStream> stream);
    [[nodiscard]] data::Result<Reply> ReadReply();
    // Sends a line (traced unless secret) and reads the reply, which must have code `expected`.
    [[nodiscard]] data::Result<Reply> Command(std::string_view line, int expected,
                                              bool secret = false);
    [[nodiscard]] data::Status Hello();
    void Trace(std::string_view direction, std::string_view line) const;

    std::unique_ptr<data::TlsStream> stream_;
    std::function<void(std::string_view)> trace_;
    std::string clientName_;
    std::vector<std::string> extensions_;  // upper-case EHLO lines after the first
};

}  // namespace kestrel::mail
