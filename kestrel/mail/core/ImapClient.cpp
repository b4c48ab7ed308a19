/*
 * Drives one IMAP session over a TLS stream. Login and both forms of Run go through Exchange,
 * which numbers the command, writes it and reads replies until one comes back with the same tag;
 * List, Status, Select and Logout build on the Run that collects replies. Append keeps a loop of
 * its own because it has to send the message in the middle of its command. The methods share the
 * stream, the tag counter, the capability list and the selected name, so one command must end
 * before the next is written. A session begins with Open, then Login, then the mailbox commands.
 */
#include "kestrel/mail/core/ImapClient.h"

#include <algorithm>
#include <cstdlib>

#include "data/Strings.h"
#include "kestrel/mail/core/MailboxName.h"

namespace kestrel::mail {

using data::Error;
using data::Fail;
using data::Result;

namespace {

// Lets the reply reader pull from the TLS stream through the ImapSource interface. It holds only a
// reference and buffers nothing itself, so a new one for each reply loses no bytes between
// replies; the stream must outlive it.
class StreamSource : public ImapSource {
  public:
    explicit StreamSource(data::TlsStream& stream) : stream_(stream) {}
    Result<std::string> ReadLine(std::size_t maxLength) override {
        return stream_.ReadLine(maxLength);
    }
    Result<std::string> Read(std::size_t count) override { return stream_.Read(count); }

  private:
    data::TlsStream& stream_;
};

// Splits at blanks and yields no empty words: for "a  b" the second search ends where it starts,
// so nothing is added and the scan moves on to "b". The min turns "no further blank" into the end
// of the text, which picks up the last word.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos) words.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}

Result<ImapReply> ReadReply(data::TlsStream& stream) {
    StreamSource source(stream);
    return ReadImapReply(source);
}

// The STATUS or SELECT counters of a list of name-number pairs.
void TakeCounters(const std::vector<ImapValue>& pairs, ImapStatus& status) {
    // Names sit at even places and their numbers right after them, so (MESSAGES 2 UIDNEXT 3) sets
    // messages to 2 and uidNext to 3. A last name without a number is passed over, a value that is
    // no 32-bit number counts as 0, and counters the list doesn't name keep what they had.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const std::uint32_t number = pairs[i + 1].Number().value_or(0);
        const ImapValue& name = pairs[i];
        if (name.Is("MESSAGES")) status.messages = number;
        if (name.Is("RECENT")) status.recent = number;
        if (name.Is("UNSEEN")) status.unseen = number;
        if (name.Is("UIDNEXT")) status.uidNext = number;
        if (name.Is("UIDVALIDITY")) status.uidValidity = number;
    }
}

}  // namespace

// Flags are compared in upper case because servers differ in how they spell them. A mailbox with
// no flags at all is selectable.
bool ImapMailbox::Selectable() const {
    return std::ranges::none_of(flags, [](const std::string& flag) {
        const std::string upper = data::AsciiUpper(flag);
        return upper == "\\NOSELECT" || upper == "\\NONEXISTENT";
    });
}

ImapClient::ImapClient(std::unique_ptr<data::TlsStream> stream) : stream_(std::move(stream)) {
    // The connection has already been made under the caller's connectTimeout; from here on,
    // starting with the greeting, this timeout applies.
    stream_->SetTimeout(kReplyTimeout);
}

ImapClient::~ImapClient() = default;

Result<std::unique_ptr<ImapClient>> ImapClient::Open(
    std::string_view host, int port, data::TlsMode mode, data::Duration connectTimeout,
    std::function<void(std::string_view)> traceSink) {
    const bool implicit = mode == data::TlsMode::Implicit;
    auto stream = data::TlsStream::Connect(host, port, mode, connectTimeout);
    if (!stream) return Fail(stream.error());
    // The constructor is private, so std::make_unique can't reach it and the pointer is wrapped by
    // hand.
    std::unique_ptr<ImapClient> client(new ImapClient(std::move(*stream)));
    client->trace_ = std::move(traceSink);
    const std::string address = std::string(host) + ":" + std::to_string(port);
    auto greeting = ReadReply(*client->stream_);
    if (!greeting) return Fail(Error("connect " + address, greeting.error()));
    client->Trace("S: ", greeting->firstLine);
    // A BYE greeting lands here too, as does a first reply with no status word, whose status is
    // empty.
    if (greeting->status != "OK" && greeting->status != "PREAUTH") {
        return Fail("connect " + address + ": the server refused: " + greeting->firstLine);
    }
    client->TakeCapabilities(*greeting);
    if (!implicit) {
        // The greeting may have named the capabilities already, which saves a round trip. Only if
        // it didn't must they be asked for before STARTTLS can be looked up.
        if (client->capabilities_.empty()) {
            if (auto asked = client->Run("CAPABILITY"); !asked) return Fail(asked.error());
        }
        if (!client->HasCapability("STARTTLS")) {
            return Fail("connect " + address + ": the server offers no STARTTLS");
        }
        // The order matters: the server has to agree with a tagged OK before the TLS handshake
        // starts on the same stream. Failure of either step drops the client, so the caller never
        // gets one that is still in plain text.
        if (auto started = client->Run("STARTTLS"); !started) return Fail(started.error());
        if (auto secured = client->stream_->StartTls(); !secured) return Fail(secured.error());
        // What the server said before TLS is not to be trusted.
        client->capabilities_.clear();
        if (auto asked = client->Run("CAPABILITY"); !asked) return Fail(asked.error());
    }
    return client;
}

void ImapClient::Trace(std::string_view direction, std::string_view line) const {
    if (trace_) trace_(std::string(direction) + std::string(line));
}

// Capabilities come in two forms: as a code inside a status reply, "OK [CAPABILITY IMAP4rev1
// UIDPLUS]", or as an untagged reply of their own, "* CAPABILITY IMAP4rev1 UIDPLUS". Any other
// reply leaves the list as it is, which is why Exchange can pass in each reply it reads.
void ImapClient::TakeCapabilities(const ImapReply& reply) {
    std::vector<std::string> words;
    if (reply.IsStatus() && data::AsciiUpper(reply.code).starts_with("CAPABILITY ")) {
        words = Words(reply.code);
    } else if (!reply.IsStatus() && reply.Word() == "CAPABILITY") {
        for (const ImapValue& value : reply.values)
            words.push_back(value.text);
    } else {
        return;
    }
    // The first word is CAPABILITY itself. The new list replaces the old one instead of adding to
    // it, so a capability the server has withdrawn disappears.
    words.erase(words.begin());
    capabilities_.clear();
    for (std::string& word : words)
        capabilities_.push_back(data::AsciiUpper(word));
}

// The stored names are in upper case, so raising the argument makes the match ignore case. The
// whole name has to match, not a prefix.
bool ImapClient::HasCapability(std::string_view name) const {
    return std::ranges::find(capabilities_, data::AsciiUpper(name)) != capabilities_.end();
}

// Sends one command and gives back its tagged OK, handing what arrives before it to the handler.
// Failures of the stream, a BYE and a "+" end the exchange at once, while a NO or BAD and a
// handler's failure are reported at the tagged reply.
Result<ImapReply> ImapClient::Exchange(std::string_view command, bool secret,
                                       const ReplyHandler& each) {
    // The counter goes up before use, so the first command of a session is a1. Append draws from
    // the same counter, which keeps tags unique within the session.
    const std::string tag = "a" + std::to_string(++tag_);
    const std::string line = tag + " " + std::string(command);
    if (!secret) Trace("C: ", line);
    if (auto sent = stream_->Write(line + "\r\n"); !sent) return Fail(sent.error());
    data::Status handled;
    for (;;) {
        auto reply = ReadReply(*stream_);
        if (!reply) return Fail(reply.error());
        Trace("S: ", reply->firstLine);
        // Must run before the handler, which gets the reply by mutable reference and may move its
        // contents away, as the collecting Run does.
        TakeCapabilities(*reply);
        if (reply->tag == tag) {
            // Only the first word goes into the error: "FETCH 1 (UID)" gives "FETCH failed: NO
            // ...". This also keeps the arguments of a LOGIN out of it.
            const std::string word = data::AsciiUpper(command.substr(0, command.find(' ')));
            if (reply->status != "OK") {
                return Fail(word + " failed: " + reply->status + " " + reply->text);
            }
            // A refusal by the server, tested above, takes precedence over a failure of the
            // handler.
            if (!handled) return Fail(handled.error());
            return std::move(*reply);
        }
        // A server says BYE before the tagged OK of a LOGOUT, so there it is an ordinary untagged
        // reply. During any other command it means no tagged reply can be counted on.
        if (reply->Untagged() && reply->status == "BYE" && data::AsciiUpper(command) != "LOGOUT") {
            return Fail("the server closed the session: " + reply->text);
        }
        if (reply->tag == "+") return Fail("the server asked for more of " + tag);
        // After the first failure the handler is no longer called, but reading goes on to the
        // tagged reply. Stopping here would leave the rest of the answer in the stream for the
        // next command to read as its own.
        if (handled) handled = each(*reply);
    }
}

Result<ImapResponse> ImapClient::Run(std::string_view command) {
    ImapResponse response;
    auto done = Exchange(command, false, [&](ImapReply& reply) -> data::Status {
        response.untagged.push_back(std::move(reply));
        return {};
    });
    if (!done) return Fail(done.error());
    response.done = std::move(*done);
    return response;
}

Result<ImapReply> ImapClient::Run(std::string_view command, const ReplyHandler& each) {
    return Exchange(command, false, each);
}

data::Status ImapClient::Login(std::string_view user, std::string_view password) {
    const auto quotedUser = QuotedString(user);
    const auto quotedPassword = QuotedString(password);
    // Checked before anything is written, so a user or password that can't be quoted sends nothing
    // and leaves the session usable.
    if (!quotedUser || !quotedPassword)
        return Fail("LOGIN failed: the user or password has characters IMAP can't quote");
    Trace("C: ", "(login not traced)");
    auto done = Exchange("LOGIN " + *quotedUser + " " + *quotedPassword, true,
                         [](ImapReply&) -> data::Status { return {}; });
    if (!done) return Fail(done.error());
    // Servers that name no capabilities at the login may have new ones.
    if (!data::AsciiUpper(done->code).starts_with("CAPABILITY ")) {
        if (auto asked = Run("CAPABILITY"); !asked) return Fail(asked.error());
    }
    return {};
}

std::string ImapClient::MailboxArgument(std::string_view utf8) {
    const std::string encoded = EncodeMailboxName(utf8);
    return QuotedString(encoded).value_or("\"\"");
}

Result<std::vector<ImapMailbox>> ImapClient::List(std::string_view pattern) {
    auto response = Run("LIST \"\" " + MailboxArgument(pattern));
    if (!response) return Fail(response.error());
    std::vector<ImapMailbox> mailboxes;
    for (const ImapReply& reply : response->untagged) {
        // The values are LIST, the flags, the separator and the name, hence at least four with a
        // list in second place. A reply of another shape is skipped and doesn't fail the whole
        // listing.
        if (reply.Word() != "LIST" || reply.values.size() < 4 || !reply.values[1].IsList())
            continue;
        ImapMailbox mailbox;
        for (const ImapValue& flag : reply.values[1].items)
            mailbox.flags.push_back(flag.text);
        // A server without a hierarchy sends NIL here, which the parser turns into empty text.
        mailbox.separator = reply.values[2].text;
        mailbox.serverName = reply.values[3].text;
        mailbox.name = DecodeMailboxName(mailbox.serverName);
        mailboxes.push_back(std::move(mailbox));
    }
    return mailboxes;
}

Result<ImapStatus> ImapClient::Status(std::string_view mailbox) {
    auto response =
        Run("STATUS " + MailboxArgument(mailbox) + " (MESSAGES RECENT UNSEEN UIDNEXT UIDVALIDITY)");
    if (!response) return Fail(response.error());
    ImapStatus status;
    // The values are STATUS, the mailbox name and the list of counters. If no such reply comes,
    // the result is all zeros, not an error.
    for (const ImapReply& reply : response->untagged) {
        if (reply.Word() == "STATUS" && reply.values.size() >= 3 && reply.values[2].IsList()) {
            TakeCounters(reply.values[2].items, status);
        }
    }
    return status;
}

Result<ImapStatus> ImapClient::Select(std::string_view mailbox, bool readOnly) {
    // Cleared before the command, so every failing return below leaves no name behind.
    selected_.clear();
    auto response = Run((readOnly ? "EXAMINE " : "SELECT ") + MailboxArgument(mailbox));
    if (!response)
        return Fail(
            Error("select " + std::string(mailbox) + " (no mailbox selected)", response.error()));
    ImapStatus status;
    for (const ImapReply& reply : response->untagged) {
        if (reply.Word() == "EXISTS") status.messages = reply.Number().value_or(0);
        if (reply.Word() == "RECENT") status.recent = reply.Number().value_or(0);
        // SELECT tells the two UID counters in the codes of untagged OK replies, such as "* OK
        // [UIDNEXT 3]", and not in a list as STATUS does.
        if (reply.status == "OK") {
            const std::vector<std::string> code = Words(reply.code);
            // UNSEEN here is a message number, not a count.
            if (code.size() == 2 && (data::AsciiUpper(code[0]) == "UIDNEXT" ||
                                     data::AsciiUpper(code[0]) == "UIDVALIDITY")) {
                // Wrapped as atoms because ImapValue::Number reads nothing else; that way both
                // commands share one conversion.
                TakeCounters({ImapValue{ImapValue::Kind::Atom, code[0], {}},
                              ImapValue{ImapValue::Kind::Atom, code[1], {}}},
                             status);
            }
        }
    }
    selected_ = std::string(mailbox);
    return status;
}

// With LITERAL+ the message follows the command line at once; without it, only after the server's
// "+" reply. Exchange treats a "+" as an error, so this method reads its replies itself.
Result<std::uint32_t> ImapClient::Append(std::string_view mailbox, std::string_view flags,
                                         std::string_view message) {
    const bool nonSynchronising = HasCapability("LITERAL+");
    const std::string tag = "a" + std::to_string(++tag_);
    std::string line = tag + " APPEND " + MailboxArgument(mailbox);
    if (!flags.empty()) line += " (" + std::string(flags) + ")";
    // The size counts the bytes of the message alone. For 5 bytes the line ends in {5+} or {5},
    // and the CRLF written after the message closes the command.
    line += " {" + std::to_string(message.size()) + (nonSynchronising ? "+}" : "}");
    Trace("C: ", line);
    if (auto sent = stream_->Write(line + "\r\n"); !sent) return Fail(sent.error());
    bool literalSent = false;
    for (;;) {
        if (!literalSent && nonSynchronising) {
            if (auto sent = stream_->Write(std::string(message) + "\r\n"); !sent)
                return Fail(sent.error());
            literalSent = true;
        }
        auto reply = ReadReply(*stream_);
        if (!reply) return Fail(reply.error());
        Trace("S: ", reply->firstLine);
        // The server agrees to take the message. If it refuses instead, its tagged NO is handled
        // below and the message has not been sent, so the session stays in step.
        if (reply->tag == "+" && !literalSent) {
            if (auto sent = stream_->Write(std::string(message) + "\r\n"); !sent)
                return Fail(sent.error());
            literalSent = true;
            continue;
        }
        if (reply->tag == "+") return Fail("the server asked for more of " + tag);
        if (reply->Untagged() && reply->status == "BYE")
            return Fail("the server closed the session: " + reply->text);
        // Other untagged replies hold nothing this method uses; it reads on to its own tag.
        if (reply->tag != tag) continue;
        if (reply->status != "OK")
            return Fail("APPEND failed: " + reply->status + " " + reply->text);
        // "APPENDUID <validity> <uid>"
        const std::vector<std::string> code = Words(reply->code);
        // For "APPENDUID 17 42" the result is 42; the validity number is not passed on.
        if (code.size() == 3 && data::AsciiUpper(code[0]) == "APPENDUID")
            return static_cast<std::uint32_t>(std::strtoul(code[2].c_str(), nullptr, 10));
        return 0u;
    }
}

data::Status ImapClient::Logout() {
    selected_.clear();
    auto done = Run("LOGOUT");
    if (!done) return Fail(done.error());
    return {};
}

}  // namespace kestrel::mail
