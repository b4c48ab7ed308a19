/*
 * Turns a transport that delivers arbitrary pieces of bytes into lines and exact counts. Received
 * bytes are appended to buffer_ by Fill, and ReadLine and Read consume them by moving start_
 * forward, so both can be mixed freely on one stream. Writes go straight to the transport.
 * StartTls may run only while no received byte is left unread.
 */
#include "data/TlsStream.h"

#include <algorithm>

namespace data {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

std::string Address(std::string_view host, int port) {
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace

TlsStream::TlsStream(std::unique_ptr<Transport> transport, std::string host, int port,
                     Duration connectTimeout)
    : transport_(std::move(transport)),
      host_(std::move(host)),
      port_(port),
      connectTimeout_(connectTimeout) {}

TlsStream::~TlsStream() = default;

Result<std::unique_ptr<TlsStream>> TlsStream::Connect(std::string_view host, int port, TlsMode mode,
                                                      Duration connectTimeout) {
    auto transport = ConnectTransport(host, port, connectTimeout);
    if (!transport) return Fail(Error("connect " + Address(host, port), transport.error()));
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<TlsStream> stream(
        new TlsStream(std::move(*transport), std::string(host), port, connectTimeout));
    if (mode == TlsMode::Implicit) {
        if (Status secured = stream->StartTls(); !secured) return Fail(secured.error());
    }
    return stream;
}

Status TlsStream::StartTls() {
    if (transport_->Secure()) return {};
    // Clear bytes can sit in two places: already in buffer_, or still in the socket. Either would
    // later be read as if it had come through TLS.
    if (start_ < buffer_.size() || transport_->Pending()) {
        return Fail("connect " + Address(host_, port_) +
                    ": the server sent data before the TLS handshake");
    }
    if (Status done = transport_->Handshake(host_, connectTimeout_); !done) {
        return Fail(Error("connect " + Address(host_, port_), done.error()));
    }
    return {};
}

bool TlsStream::Secure() const {
    return transport_->Secure();
}

Status TlsStream::Write(std::string_view bytes) {
    return transport_->Send(bytes, timeout_);
}

Status TlsStream::Fill() {
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        // Dropping the consumed front only when all of it is used, or when it passes 64 KiB,
        // avoids moving the rest on each fill.
        start_ = 0;
    } else if (start_ > kReceiveChunk) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kReceiveChunk);
    Result<std::size_t> got = transport_->Receive(buffer_.data() + had, kReceiveChunk, timeout_);
    // Cuts the buffer back to what arrived; after a failure it is as before, so a partial line
    // survives a time-out.
    buffer_.resize(had + (got ? *got : 0));
    if (!got) return Fail(got.error());
    if (*got == 0) {
        closed_ = true;
        return Fail(Error("the server closed the connection", ErrorKind::EndOfInput));
    }
    return {};
}

Result<std::string> TlsStream::ReadLine(std::size_t maxLength) {
    std::size_t searched = start_;
    for (;;) {
        const std::size_t end = buffer_.find('\n', searched);
        if (end != std::string::npos) {
            std::size_t lineEnd = end;
            if (lineEnd > start_ && buffer_[lineEnd - 1] == '\r') --lineEnd;
            if (lineEnd - start_ > maxLength) break;
            std::string line = buffer_.substr(start_, lineEnd - start_);
            start_ = end + 1;
            return line;
        }
        // The extra byte leaves room for a '\r' whose '\n' has not arrived: with a limit of 10, 11
        // bytes may still be a valid line.
        if (buffer_.size() - start_ > maxLength + 1) break;
        searched = buffer_.size();
        // Fill may drop the consumed front and change start_, so the search position is kept
        // relative to it.
        const std::size_t offset = searched - start_;
        if (Status filled = Fill(); !filled) return Fail(filled.error());
        searched = start_ + offset;
    }
    return Fail("a line of more than " + std::to_string(maxLength) + " bytes from " +
                Address(host_, port_));
}

Result<std::string> TlsStream::Read(std::size_t count) {
    std::string bytes;
    bytes.reserve(std::min(count, kReceiveChunk * 16));
    while (bytes.size() < count) {
        if (start_ == buffer_.size()) {
            if (Status filled = Fill(); !filled) return Fail(filled.error());
        }
        const std::size_t take = std::min(count - bytes.size(), buffer_.size() - start_);
        bytes.append(buffer_, start_, take);
        start_ += take;
    }
    return bytes;
}

}  // namespace data
