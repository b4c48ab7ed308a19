#pragma once
// A byte stream to a server over TCP, plain or under TLS: the mail clients' transport. The
// server's certificate is checked against the system's roots and the host name the stream was
// opened for (natively OpenSSL's default roots, which SSL_CERT_FILE replaces; on Windows the
// chain the system builds, checked by the program with the SSL policy and the host name). A
// stream starts plain and is secured at once (implicit TLS) or later by StartTls, after the
// protocol asked the server to upgrade. Every wait is bounded: the connection and the handshake
// by the connect time-out, each read and write by the stream's time-out; a wait that runs out
// fails with ErrorKind::Timeout.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "data/Time.h"

namespace data {

enum class TlsMode {
    Plain,     // no TLS until StartTls
    Implicit,  // the handshake follows the connection at once
};

class TlsStream {
  public:
    static constexpr Duration kConnectTimeout = std::chrono::seconds(30);
    static constexpr Duration kDefaultTimeout = std::chrono::minutes(2);

    // Connects to `host` at `port`; with TlsMode::Implicit the handshake follows. The error
    // names "connect host:port" and what failed.
    [[nodiscard]] static Result<std::unique_ptr<TlsStream>> Connect(
        std::string_view host, int port, TlsMode mode, Duration connectTimeout = kConnectTimeout);

    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // The TLS handshake on the open plain stream, within the connect time-out; bytes the server
    // sent before it are an error (they could have been injected in clear).
    [[nodiscard]] Status StartTls();
    bool Secure() const;
    const std::string& Host() const { return host_; }
    int Port() const { return port_; }

    // The wait of each later read and write.
    void SetTimeout(Duration timeout) { timeout_ = timeout; }
    Duration Timeout() const { return timeout_; }

    [[nodiscard]] Status Write(std::string_view bytes);
    // The next line with its line end ("\r\n" or "\n") taken off; a line longer than
    // `maxLength` bytes fails, as does the end of the stream before a line end.
    [[nodiscard]] Result<std::string> ReadLine(std::size_t maxLength);
    // Exactly `count` bytes.
    [[nodiscard]] Result<std::string> Read(std::size_t count);
    // Whether the server closed the stream (a read returned nothing); only set by reads.
    bool Closed() const { return closed_; }

    // The transport of one platform: a socket and its TLS session.
    class Transport;

  private:
    TlsStream(std::unique_ptr<Transport> transport, std::string host, int port,
              Duration connectTimeout);
    // Appends at least one byte to buffer_, or fails (also at the end of the stream).
    [[nodiscard]] Status Fill();

    std::unique_ptr<Transport> transport_;
    std::string host_;
    int port_ = 0;
    Duration connectTimeout_;
    Duration timeout_ = kDefaultTimeout;
    std::string buffer_;  // received and not yet read
    std::size_t start_ = 0;
    bool closed_ = false;
};

// What each platform's transport provides; TlsStream holds one.
class TlsStream::Transport {
  public:
    virtual ~Transport() = default;
    virtual Status Handshake(std::string_view host, Duration timeout) = 0;
    virtual bool Secure() const = 0;
    // Some bytes into `into`; 0 at the end of the stream.
    virtual Result<std::size_t> Receive(char* into, std::size_t capacity, Duration timeout) = 0;
    virtual Status Send(std::string_view bytes, Duration timeout) = 0;
    // Whether received bytes wait to be read (before a handshake: injected in clear).
    virtual bool Pending() const = 0;
};

// The platform's transport: a TCP connection to host:port within `timeout`.
[[nodiscard]] Result<std::unique_ptr<TlsStream::Transport>> ConnectTransport(std::string_view host,
                                                                             int port,
                                                                             Duration timeout);

}  // namespace data
