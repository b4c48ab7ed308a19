// The stream's transport natively: a socket and an OpenSSL session. The roots are OpenSSL's
// defaults (SSL_CERT_FILE and SSL_CERT_DIR replace them); the host name is checked by OpenSSL.

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "data/ScopeExit.h"
#include "data/SystemError.h"
#include "data/TlsStream.h"

namespace data {

namespace {

int Milliseconds(Duration timeout) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    // Keeps poll's argument positive, since 0 would not wait and a negative value would wait for
    // ever: 500 microseconds truncate to 0 and become 1. The upper limit, 86400000, fits an int.
    return static_cast<int>(std::clamp<long long>(ms, 1, 24LL * 3600 * 1000));
}

Error TimedOut(std::string_view what) {
    return Error(std::string(what) + ": timed out", ErrorKind::Timeout);
}

// Waits until the socket is ready for `events`; fails after `timeout`.
Status Await(int socket, short events, Duration timeout, std::string_view what) {
    pollfd entry{socket, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, Milliseconds(timeout));
        // poll also reports POLLERR and POLLHUP unasked, so ready does not mean healthy; the
        // caller's next socket call finds the error.
        if (ready > 0) return {};
        if (ready == 0) return Fail(TimedOut(what));
        if (errno != EINTR) return Fail(LastSystemError("poll", ""));
    }
}

// OpenSSL's queued errors as one text, the queue emptied.
std::string OpenSslErrors() {
    std::string text;
    // ERR_get_error removes the oldest entry and returns 0 once the queue is empty.
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "TLS failure" : text;
}

// While it lives, a write to a connection the peer has closed fails instead of raising SIGPIPE on
// this thread (OpenSSL writes to its socket without MSG_NOSIGNAL); a SIGPIPE raised meanwhile is
// taken back before the thread's mask is restored.
class NoBrokenPipeSignal {
  public:
    NoBrokenPipeSignal() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before belongs to someone else and must not be swallowed by
        // the destructor.
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~NoBrokenPipeSignal() {
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{};
            // With a zero time-out this takes the pending signal without waiting; only an
            // interruption repeats it.
            while (sigtimedwait(&pipe_, nullptr, &none) == -1 && errno == EINTR) {
            }
        }
        // Must come last: unblocking while our SIGPIPE was still pending would deliver it.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

  private:
    sigset_t pipe_, previous_;
    bool pendingBefore_ = false;
};

struct SslContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Starts as a bare socket and becomes a TLS session through Handshake; secure_ decides which path
// Receive and Send take. Both try the operation first and wait in poll only when the non-blocking
// socket cannot proceed.
class PosixTransport final : public TlsStream::Transport {
  public:
    explicit PosixTransport(int socket) : socket_(socket) {}
    ~PosixTransport() override {
        if (ssl_) {
            const NoBrokenPipeSignal noSignal;
            // Called once, this sends the closing message without waiting for the server's. It
            // writes to the socket, hence the signal guard and the close of the socket at the end.
            SSL_shutdown(ssl_.get());
        }
        ssl_.reset();
        context_.reset();
        // SSL_set_fd does not hand the descriptor to OpenSSL, so it is closed here and nowhere
        // else in the class.
        close(socket_);
    }
    PosixTransport(const PosixTransport&) = delete;
    PosixTransport& operator=(const PosixTransport&) = delete;

    Status Handshake(std::string_view host, Duration timeout) override {
        // SSL_get_error consults this thread's error queue, so an entry left by an earlier call
        // could be taken for a failure of this one.
        ERR_clear_error();
        context_.reset(SSL_CTX_new(TLS_client_method()));
        if (!context_) return Fail("TLS: " + OpenSslErrors());
        SSL_CTX_set_min_proto_version(context_.get(), TLS1_2_VERSION);
        // The mail protocols end their own messages: a close without TLS's closing message is the
        // end of the stream, as on Windows.
        SSL_CTX_set_options(context_.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
        // Without this a client's handshake would go on even when the certificate does not verify.
        SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_set_default_verify_paths(context_.get()) != 1) {
            return Fail("TLS roots: " + OpenSslErrors());
        }
        ssl_.reset(SSL_new(context_.get()));
        // A string_view need not end in a null character, which the C functions below rely on.
        const std::string name(host);
        // SSL_set1_host makes the name part of the certificate's verification, so a valid
        // certificate for another host also fails the handshake.
        if (!ssl_ || SSL_set_fd(ssl_.get(), socket_) != 1 ||
            SSL_set1_host(ssl_.get(), name.c_str()) != 1) {
            return Fail("TLS: " + OpenSslErrors());
        }
        // Refuses patterns such as "f*.test", while a whole label as in "*.test" remains possible.
        SSL_set_hostflags(ssl_.get(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        // Sends the name in the handshake, so that a server with several certificates can choose
        // the right one.
        SSL_set_tlsext_host_name(ssl_.get(), name.c_str());
        for (;;) {
            // On a non-blocking socket the handshake takes several calls; each one continues where
            // the last stopped, after Wait has seen the socket ready.
            const int done = SSL_connect(ssl_.get());
            if (done == 1) break;
            Status waited = Wait(done, timeout, "TLS handshake");
            if (!waited) {
                // Read before the session is freed. A refused certificate gives a clearer reason
                // than OpenSSL's general error; otherwise the error from Wait is passed on, a
                // time-out keeping its kind.
                const long verified = SSL_get_verify_result(ssl_.get());
                // Without a session the destructor skips SSL_shutdown, which must not follow a
                // failed handshake.
                ssl_.reset();
                if (verified != X509_V_OK) {
                    return Fail(std::string("certificate refused: ") +
                                X509_verify_cert_error_string(verified));
                }
                return Fail(waited.error());
            }
        }
        secure_ = true;
        return {};
    }

    bool Secure() const override { return secure_; }

    bool Pending() const override {
        char byte;
        // MSG_PEEK leaves the byte for the next reader and MSG_DONTWAIT returns at once. A closed
        // connection (0) or an empty one (-1) counts as nothing pending.
        return recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    Result<std::size_t> Receive(char* into, std::size_t capacity, Duration timeout) override {
        for (;;) {
            if (secure_) {
                ERR_clear_error();
                std::size_t got = 0;
                const int done = SSL_read_ex(ssl_.get(), into, capacity, &got);
                if (done == 1) return got;
                // SSL_get_error does not remove the queued error, so Wait can ask again below and
                // still report its text.
                const int reason = SSL_get_error(ssl_.get(), done);
                // The server's closing message arrived; SSL_OP_IGNORE_UNEXPECTED_EOF lets a bare
                // close end here too.
                if (reason == SSL_ERROR_ZERO_RETURN) return std::size_t{0};
                if (reason == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0) {
                    return std::size_t{0};  // closed without TLS's closing message
                }
                if (Status waited = Wait(done, timeout, "receive"); !waited) {
                    return Fail(waited.error());
                }
                continue;
            }
            const ssize_t got = recv(socket_, into, capacity, MSG_DONTWAIT);
            // Zero is passed on as the end of the stream, which Fill turns into EndOfInput.
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return Fail(LastSystemError("receive", ""));
            }
            if (Status ready = Await(socket_, POLLIN, timeout, "receive"); !ready) {
                return Fail(ready.error());
            }
        }
    }

    // Returns success only when the whole view has been handed over; an empty view succeeds
    // without touching the socket.
    Status Send(std::string_view bytes, Duration timeout) override {
        while (!bytes.empty()) {
            if (secure_) {
                ERR_clear_error();
                std::size_t sent = 0;
                // Lives until Wait below has looked at errno, which the calls in its destructor
                // could change.
                const NoBrokenPipeSignal noSignal;
                // OpenSSL wants an unfinished write repeated with the same arguments; `bytes` is
                // only shortened after success, so the next round does that.
                const int done = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &sent);
                if (done == 1) {
                    bytes.remove_prefix(sent);
                    continue;
                }
                if (Status waited = Wait(done, timeout, "send"); !waited) return waited;
                continue;
            }
            // MSG_NOSIGNAL does for plain sends what the guard does for TLS. A full socket buffer
            // may take only part of the bytes; the loop sends the rest.
            const ssize_t sent =
                send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(LastSystemError("send", ""));
            if (Status ready = Await(socket_, POLLOUT, timeout, "send"); !ready) return ready;
        }
        return {};
    }

  private:
    // After an OpenSSL call returned `result`: waits for what it wants, or fails with its error.
    Status Wait(int result, Duration timeout, std::string_view what) {
        // Success means the caller should repeat its call, not that it is done. A TLS read can
        // need to write and a write to read, so the session, not the operation, decides which
        // event to wait for.
        switch (SSL_get_error(ssl_.get(), result)) {
            case SSL_ERROR_WANT_READ:
                return Await(socket_, POLLIN, timeout, what);
            case SSL_ERROR_WANT_WRITE:
                return Await(socket_, POLLOUT, timeout, what);
            case SSL_ERROR_SYSCALL:
                // errno must still be the failed OpenSSL call's own, so nothing that changes it
                // may run between that call and this.
                if (errno != 0) return Fail(LastSystemError(what, ""));
                return Fail(std::string(what) + ": the server closed the connection");
            default:
                return Fail(std::string(what) + ": " + OpenSslErrors());
        }
    }

    int socket_;
    std::unique_ptr<SSL_CTX, SslContextFree> context_;
    std::unique_ptr<SSL, SslFree> ssl_;
    bool secure_ = false;
};

// A non-blocking socket connected to one of the addresses, or the last address's error.
Result<int> ConnectSocket(const addrinfo* addresses, Duration timeout) {
    // Remains the answer only if the list is empty; each failed address replaces it.
    Error last("no address");
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                     address->ai_protocol);
        if (socket < 0) {
            last = LastSystemError("socket", "");
            continue;
        }
        bool kept = false;
        // Runs at the end of every round, so each `continue` below closes its socket; `kept` is
        // set just before the descriptor goes to the caller.
        const ScopeExit closer([&] {
            if (!kept) close(socket);
        });
        if (::connect(socket, address->ai_addr, address->ai_addrlen) != 0) {
            // A non-blocking connect normally reports EINPROGRESS and finishes in the background.
            if (errno != EINPROGRESS) {
                last = LastSystemError("connect", "");
                continue;
            }
            if (Status ready = Await(socket, POLLOUT, timeout, "connect"); !ready) {
                last = ready.error();
                continue;
            }
            int failure = 0;
            socklen_t length = sizeof failure;
            // The socket becomes writable when the attempt ends, whether it succeeded or not;
            // SO_ERROR tells which.
            getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &length);
            if (failure != 0) {
                last = SystemError("connect", "", failure);
                continue;
            }
        }
        const int on = 1;
        // Sends short commands at once instead of holding them back to join them with later data.
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        kept = true;
        return socket;
    }
    return Fail(last);
}

}  // namespace

Result<std::unique_ptr<TlsStream::Transport>> ConnectTransport(std::string_view host, int port,
                                                               Duration timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const std::string name(host);
    const std::string service = std::to_string(port);
    if (const int failed = getaddrinfo(name.c_str(), service.c_str(), &hints, &addresses)) {
        return Fail(std::string("resolve: ") + gai_strerror(failed));
    }
    // Set up only after getaddrinfo succeeded, so there is a list to free; it must last until
    // ConnectSocket has walked it.
    const ScopeExit freeAddresses([&] { freeaddrinfo(addresses); });
    auto socket = ConnectSocket(addresses, timeout);
    if (!socket) return Fail(socket.error());
    // The transport takes over the descriptor and starts in clear; TlsStream asks for the
    // handshake.
    return std::make_unique<PosixTransport>(*socket);
}

}  // namespace data
