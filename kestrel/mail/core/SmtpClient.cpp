/*
 * Speaks the client side of SMTP, one command and one reply at a time. Open connects, reads the
 * greeting, sends EHLO and upgrades a plain connection through STARTTLS before it hands out a
 * client. Commands go through Command, which writes a line and compares the reply's code with the
 * expected one; Send writes the message body itself and then reads the closing reply. The
 * extensions stored by the latest Hello are shared state that HasExtension and Login consult.
 */
#include "kestrel/mail/core/SmtpClient.h"

#include <algorithm>

#include "data/Base64.h"
#include "data/Strings.h"

namespace kestrel::mail {

using data::Error;
using data::Fail;
using data::Result;

namespace {

// Together these bound the memory that a server's reply can take.
constexpr std::size_t kMaxSmtpReplyLine = 4096;
constexpr std::size_t kMaxSmtpReplyLines = 100;

}  // namespace

// Builds the body that follows DATA: CRLF line ends, a second dot before a leading one, and a lone
// dot as the end mark. For example "a\n.b" becomes "a\r\n..b\r\n.\r\n".
std::string SmtpData(std::string_view message) {
    std::string data;
    // Leaves about 2 percent for added dots and carriage returns, plus a few bytes for the ending.
    data.reserve(message.size() + message.size() / 50 + 8);
    std::size_t pos = 0;
    while (pos < message.size()) {
        std::size_t end = message.find('\n', pos);
        const bool last = end == std::string_view::npos;
        if (last) end = message.size();
        std::string_view line = message.substr(pos, end - pos);
        // Input lines may end in LF or CRLF; dropping the CR here keeps it from being doubled
        // below.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The server strips this extra dot again; without it, a line of a single dot would end the
        // mail early.
        if (line.starts_with('.')) data += '.';
        data += line;
        data += "\r\n";
        pos = last ? end : end + 1;
    }
    // The end mark must stand on a line of its own, which holds because the loop closes the last
    // line with CRLF even when the message doesn't.
    data += ".\r\n";
    return data;
}

std::string SmtpClient::Reply::Text() const {
    std::string text = std::to_string(code);
    for (const std::string& line : lines)
        text += " " + line;
    return text;
}

SmtpClient::SmtpClient(std::unique_ptr<data::TlsStream> stream) : stream_(std::move(stream)) {
    stream_->SetTimeout(kReplyTimeout);
}

SmtpClient::~SmtpClient() = default;

void SmtpClient::Trace(std::string_view direction, std::string_view line) const {
    if (trace_) trace_(std::string(direction) + std::string(line));
}

Result<SmtpClient::Reply> SmtpClient::ReadReply() {
    Reply reply;
    for (;;) {
        auto line = stream_->ReadLine(kMaxSmtpReplyLine);
        if (!line) return Fail(line.error());
        Trace("S: ", *line);
        // Accepts three digits alone or followed by a space or hyphen. The length tests come
        // first, so that the fourth character and the digits are read only where they exist.
        if (line->size() < 3 || (line->size() > 3 && (*line)[3] != ' ' && (*line)[3] != '-') ||
            !std::all_of(line->begin(), line->begin() + 3,
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return Fail("malformed SMTP reply: " + line->substr(0, 80));
        }
        const int code = std::stoi(line->substr(0, 3));
        // A code of 0 means that no line was read yet; later lines must repeat the first line's
        // code.
        if (reply.code != 0 && code != reply.code)
            return Fail("malformed SMTP reply: " + line->substr(0, 80));
        reply.code = code;
        // Drops the code and its separator, so "250-SIZE 1000" is kept as "SIZE 1000". A bare code
        // adds an empty text, which keeps one entry per line.
        reply.lines.push_back(line->size() > 4 ? line->substr(4) : "");
        if (line->size() == 3 || (*line)[3] == ' ') return reply;
        // Reached only when more lines are to follow: 100 continuation lines and a final one still
        // pass, a 101st continuation line fails.
        if (reply.lines.size() > kMaxSmtpReplyLines) return Fail("SMTP reply of too many lines");
    }
}

Result<SmtpClient::Reply> SmtpClient::Command(std::string_view line, int expected, bool secret) {
    // With secret set, the line appears neither in the trace nor in the error text below.
    Trace("C: ", secret ? std::string_view("(authentication not traced)") : line);
    if (auto sent = stream_->Write(std::string(line) + "\r\n"); !sent) return Fail(sent.error());
    auto reply = ReadReply();
    if (!reply) return Fail(reply.error());
    if (reply->code != expected) {
        // Names just the command's first word, so "MAIL FROM:<...>" is reported as "MAIL"; a line
        // without a space is taken whole.
        const std::string word =
            secret ? std::string("AUTH") : std::string(line.substr(0, line.find(' ')));
        return Fail(
            Error(word + " refused: " + reply->Text(), data::ErrorKind::Failure, reply->code));
    }
    return reply;
}

data::Status SmtpClient::Hello() {
    auto reply = Command("EHLO " + clientName_, 250);
    if (!reply) return Fail(reply.error());
    // The second EHLO after STARTTLS must replace what the first one announced, not add to it.
    extensions_.clear();
    // The first line of an EHLO reply is the server's own greeting; the extensions start with the
    // second.
    for (std::size_t i = 1; i < reply->lines.size(); ++i)
        extensions_.push_back(data::AsciiUpper(reply->lines[i]));
    return {};
}

bool SmtpClient::HasExtension(std::string_view name) const {
    const std::string wanted = data::AsciiUpper(name);
    return std::ranges::any_of(extensions_, [&](const std::string& line) {
        // The added space lets "SIZE" match "SIZE 1000" but not a longer name that merely starts
        // with it.
        return line == wanted || line.starts_with(wanted + " ");
    });
}

Result<std::unique_ptr<SmtpClient>> SmtpClient::Open(
    std::string_view host, int port, data::TlsMode mode, std::string_view clientName,
    data::Duration connectTimeout, std::function<void(std::string_view)> traceSink) {
    auto stream = data::TlsStream::Connect(host, port, mode, connectTimeout);
    if (!stream) return Fail(stream.error());
    std::unique_ptr<SmtpClient> client(new SmtpClient(std::move(*stream)));
    // Set before the first read, so that the greeting is traced as well.
    client->trace_ = std::move(traceSink);
    client->clientName_ = clientName.empty() ? "localhost" : std::string(clientName);
    const std::string address = std::string(host) + ":" + std::to_string(port);
    auto greeting = client->ReadReply();
    if (!greeting) return Fail(Error("connect " + address, greeting.error()));
    if (greeting->code != 220)
        return Fail("connect " + address + ": the server refused: " + greeting->Text());
    if (auto hello = client->Hello(); !hello)
        return Fail(Error("connect " + address, hello.error()));
    if (mode == data::TlsMode::Plain) {
        // A plain connection without an upgrade is given up here, before a caller could log in or
        // send mail over it.
        if (!client->HasExtension("STARTTLS")) {
            return Fail("connect " + address + ": the server offers no STARTTLS");
        }
        if (auto started = client->Command("STARTTLS", 220); !started) {
            return Fail(Error("connect " + address, started.error()));
        }
        if (auto secured = client->stream_->StartTls(); !secured) return Fail(secured.error());
        // SMTP starts over after the TLS handshake, and servers often announce AUTH only then, so
        // the extensions are asked for again.
        if (auto hello = client->Hello(); !hello)
            return Fail(Error("connect " + address, hello.error()));
    }
    return client;
}

data::Status SmtpClient::Login(std::string_view user, std::string_view password) {
    bool plain = false;
    for (const std::string& line : extensions_) {
        if (line.starts_with("AUTH ") || line.starts_with("AUTH=")) {
            // Both prefixes are five characters long, which leaves the list of mechanisms. The
            // padding with spaces makes PLAIN match as a whole word at either end of it.
            plain = plain || (" " + line.substr(5) + " ").find(" PLAIN ") != std::string::npos;
        }
    }
    if (!plain) return Fail("the server offers no AUTH PLAIN");
    std::string token;
    // AUTH PLAIN expects an authorization identity, the user and the password, separated by NUL
    // bytes; the first part is left empty.
    token += '\0';
    token += user;
    token += '\0';
    token += password;
    auto done = Command("AUTH PLAIN " + data::Base64(token), 235, true);
    if (!done) return Fail(done.error());
    return {};
}

data::Status SmtpClient::Send(std::string_view from, const std::vector<std::string>& recipients,
                              std::string_view message) {
    if (recipients.empty()) return Fail("a mail without recipients");
    for (std::string_view address : recipients) {
        // These characters would end the address or the command line early. The checks run before
        // the first command, so a bad address leaves no transaction open.
        if (address.find_first_of("<>\r\n") != std::string_view::npos) {
            return Fail("a recipient address that SMTP can't carry: " + std::string(address));
        }
    }
    if (std::string_view(from).find_first_of("<>\r\n") != std::string_view::npos) {
        return Fail("a sender address that SMTP can't carry");
    }
    if (auto mail = Command("MAIL FROM:<" + std::string(from) + ">", 250); !mail)
        return Fail(mail.error());
    for (const std::string& address : recipients) {
        auto accepted = Command("RCPT TO:<" + address + ">", 250);
        if (!accepted) {
            // Ends the transaction, so that no recipient gets the mail.
            (void)Command("RSET", 250);
            // Returns the refusal of the recipient; the outcome of RSET is dropped.
            return Fail(accepted.error());
        }
    }
    if (auto data = Command("DATA", 354); !data) return Fail(data.error());
    // A separate timeout covers sending the body and waiting for the server to accept it; the
    // usual one returns once that reply was read.
    stream_->SetTimeout(kDataTimeout);
    const std::string body = SmtpData(message);
    Trace("C: ", "(data of " + std::to_string(body.size()) + " bytes)");
    if (auto sent = stream_->Write(body); !sent) return Fail(sent.error());
    // The 354 before merely invited the data; this second reply tells whether the server took the
    // mail.
    auto done = ReadReply();
    stream_->SetTimeout(kReplyTimeout);
    if (!done) return Fail(done.error());
    if (done->code != 250)
        return Fail(Error("DATA refused: " + done->Text(), data::ErrorKind::Failure, done->code));
    return {};
}

data::Status SmtpClient::Noop() {
    auto done = Command("NOOP", 250);
    if (!done) return Fail(done.error());
    return {};
}

data::Status SmtpClient::Quit() {
    auto done = Command("QUIT", 221);
    if (!done) return Fail(done.error());
    return {};
}

}  // namespace kestrel::mail
