// The stream's transport on Windows: a Winsock socket and an SChannel session. SChannel is told to
// leave the certificate to the program, which has the system build its chain and checks it with
// the SSL policy and the host name, so that Windows and Wine check alike.

#define SECURITY_WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After Winsock.
#include <windows.h>

#include <schannel.h>
#include <security.h>
#include <sspi.h>
#include <wincrypt.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "data/ScopeExit.h"
#include "data/SystemError.h"
#include "data/TlsStream.h"
#include "data/Utf.h"

namespace data {

namespace {

// Comes to 16896 bytes. It sizes one recv in ReceiveMore and is no limit on a record: a longer one
// is gathered over several calls.
constexpr std::size_t kMaxRecord = 16 * 1024 + 512;  // a TLS record with its overhead

// Rounds down to whole milliseconds and keeps the result between 1 and 86400000, one day. WSAPoll
// takes 0 as no wait and a negative number as waiting for ever; 300 microseconds would give 0 and
// so becomes 1.
int WaitMilliseconds(Duration timeout) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    return static_cast<int>(std::clamp<long long>(ms, 1, 24LL * 3600 * 1000));
}

// Reads WSAGetLastError itself, so it must be called straight after the failing Winsock call,
// before another call can replace the code.
Error SocketError(std::string_view operation) {
    return SystemError(operation, "", WSAGetLastError());
}

Error SecurityError(std::string_view operation, SECURITY_STATUS status) {
    return SystemError(operation, "", static_cast<long>(status));
}

// Waits until the socket is ready for `events`; fails after `timeout`.
Status AwaitSocket(SOCKET socket, short events, Duration timeout, std::string_view what) {
    WSAPOLLFD entry{socket, events, 0};
    const int ready = WSAPoll(&entry, 1, WaitMilliseconds(timeout));
    if (ready > 0) return {};
    if (ready == 0) return Fail(Error(std::string(what) + ": timed out", ErrorKind::Timeout));
    return Fail(SocketError("poll"));
}

// Winsock for as long as a socket lives.
class WinsockUse {
  public:
    WinsockUse() {
        WSADATA data;
        // WSAStartup counts its successful calls per process and WSACleanup undoes one of them, so
        // several objects can live side by side. started_ keeps a failed start from being paired
        // with a cleanup.
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_) WSACleanup();
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;
    bool Started() const { return started_; }

  private:
    bool started_ = false;
};

struct CertificateFree {
    void operator()(const CERT_CONTEXT* certificate) const {
        CertFreeCertificateContext(certificate);
    }
};
struct ChainFree {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};

// The server's certificate checked by the system's chain engine: trusted root, in time, for
// servers, and for `host`.
Status CheckCertificate(const CERT_CONTEXT* certificate, std::string_view host) {
    char serverUse[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR uses[] = {serverUse};
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
    parameters.RequestedUsage.Usage.rgpszUsageIdentifier = uses;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    // The certificate's own store goes in as an additional one, which lets the engine find
    // intermediate certificates that the server sent along. Success means only that a chain was
    // built, trusted or not; the judgement comes from the policy call below.
    if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore,
                                 &parameters, 0, nullptr, &built)) {
        return Fail(LastSystemError("certificate chain", ""));
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree> chain(built);
    std::wstring name = Wide(host);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = name.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS verdict{};
    verdict.cbSize = sizeof verdict;
    // Returns true whenever the policy could be evaluated, even for an untrusted root or a wrong
    // name. The verdict is in dwError, so both have to be tested.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &verdict)) {
        return Fail(LastSystemError("certificate policy", ""));
    }
    if (verdict.dwError != 0) {
        return Fail(Error("certificate refused",
                          SystemError("check", host, static_cast<long>(verdict.dwError))));
    }
    return {};
}

// A connected socket that starts in plain mode and turns secure when Handshake succeeds. After
// that, incoming bytes pass from the socket through received_, Decrypt and plain_ to the caller,
// and outgoing ones are encrypted record by record before SendRaw. The object owns the socket, the
// SChannel handles and its share of Winsock.
class WindowsTransport final : public TlsStream::Transport {
  public:
    WindowsTransport(std::unique_ptr<WinsockUse> winsock, SOCKET socket)
        : winsock_(std::move(winsock)), socket_(socket) {}
    ~WindowsTransport() override {
        // The close message needs the context, the credentials and an open socket, so it goes
        // first. winsock_ is a member and is destroyed after this body, which puts WSACleanup
        // after closesocket.
        if (secure_) SendCloseNotify();
        if (haveContext_) DeleteSecurityContext(&context_);
        if (haveCredentials_) FreeCredentialsHandle(&credentials_);
        closesocket(socket_);
    }
    WindowsTransport(const WindowsTransport&) = delete;
    WindowsTransport& operator=(const WindowsTransport&) = delete;

    // Runs in fixed steps: credentials, key exchange, certificate check, record sizes. A failure
    // in one of them returns before secure_ is set. `timeout` bounds each wait on the socket, not
    // the handshake as a whole.
    Status Handshake(std::string_view host, Duration timeout) override {
        SCHANNEL_CRED settings{};
        settings.dwVersion = SCHANNEL_CRED_VERSION;
        settings.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
        // With manual validation SChannel completes the handshake without judging the certificate,
        // so the call of CheckCertificate below must stay.
        settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
        SECURITY_STATUS status = AcquireCredentialsHandleW(
            nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &settings,
            nullptr, nullptr, &credentials_, nullptr);
        if (status == SEC_E_ALGORITHM_MISMATCH) {
            // Systems without TLS 1.3 refuse the pair.
            settings.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
            status = AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                               SECPKG_CRED_OUTBOUND, nullptr, &settings, nullptr,
                                               nullptr, &credentials_, nullptr);
        }
        if (status != SEC_E_OK) return Fail(SecurityError("TLS credentials", status));
        haveCredentials_ = true;
        name_ = Wide(host);
        if (Status done = Negotiate(timeout, true); !done) return done;
        PCCERT_CONTEXT certificate = nullptr;
        status = QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate);
        if (status != SEC_E_OK || !certificate) {
            return Fail(SecurityError("the server's certificate", status));
        }
        const std::unique_ptr<const CERT_CONTEXT, CertificateFree> held(certificate);
        if (Status checked = CheckCertificate(certificate, host); !checked) return checked;
        status = QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
        if (status != SEC_E_OK) return Fail(SecurityError("TLS sizes", status));
        // Set last, because it switches Receive and Send to records and makes the destructor send
        // a close message.
        secure_ = true;
        return {};
    }

    bool Secure() const override { return secure_; }

    bool Pending() const override {
        if (!received_.empty()) return true;
        u_long waiting = 0;
        return ioctlsocket(socket_, FIONREAD, &waiting) == 0 && waiting > 0;
    }

    // Zero stands for the end of the stream. In secure mode the loop tries decrypted bytes first,
    // then records already held, then the socket. With capacity 100 and 250 bytes in plain_, three
    // calls return 100, 100 and 50 without touching the socket.
    Result<std::size_t> Receive(char* into, std::size_t capacity, Duration timeout) override {
        if (!secure_) return ReceiveRaw(into, capacity, timeout);
        for (;;) {
            if (!plain_.empty()) {
                const std::size_t take = std::min(capacity, plain_.size());
                std::memcpy(into, plain_.data(), take);
                plain_.erase(plain_.begin(), plain_.begin() + static_cast<std::ptrdiff_t>(take));
                return take;
            }
            // Tested after plain_, so data that came before the close message is still delivered.
            if (ended_) return std::size_t{0};
            if (!received_.empty()) {
                Result<bool> decrypted = Decrypt();
                if (!decrypted) return Fail(decrypted.error());
                // True need not mean new plain bytes: the record may have been a close or a
                // handshake message. Going round again sorts that out, while false falls through
                // to read more.
                if (*decrypted) continue;
            }
            if (Status more = ReceiveMore(timeout, "receive"); !more) {
                if (more.error().Kind() == ErrorKind::EndOfInput) return std::size_t{0};
                return Fail(more.error());
            }
        }
    }

    Status Send(std::string_view bytes, Duration timeout) override {
        if (!secure_) return SendRaw(bytes, timeout);
        while (!bytes.empty()) {
            // A record carries at most cbMaximumMessage bytes, so longer input is cut up. If that
            // were 16384, 40000 bytes would go out as 16384, 16384 and 7232.
            const std::size_t take = std::min<std::size_t>(bytes.size(), sizes_.cbMaximumMessage);
            std::vector<char> record(sizes_.cbHeader + take + sizes_.cbTrailer);
            // EncryptMessage works in place on header, data and trailer lying side by side, so the
            // data is copied to just behind the space for the header.
            std::memcpy(record.data() + sizes_.cbHeader, bytes.data(), take);
            SecBuffer buffers[4] = {
                {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                {static_cast<unsigned long>(take), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
                {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER,
                 record.data() + sizes_.cbHeader + take},
                {0, SECBUFFER_EMPTY, nullptr},
            };
            SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
            const SECURITY_STATUS status = EncryptMessage(&context_, 0, &description, 0);
            if (status != SEC_E_OK) return Fail(SecurityError("encrypt", status));
            // The call may shorten the trailer, so the length is summed from the updated buffers,
            // not taken from the size of `record`.
            const std::size_t length =
                buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
            if (Status sent = SendRaw(std::string_view(record.data(), length), timeout); !sent) {
                return sent;
            }
            bytes.remove_prefix(take);
        }
        return {};
    }

  private:
    // Bytes already in received_ go first to keep their order. Otherwise one recv takes what is
    // there, up to 1 MiB, and 0 means that the server closed.
    Result<std::size_t> ReceiveRaw(char* into, std::size_t capacity, Duration timeout) {
        if (!received_.empty()) {
            const std::size_t take = std::min(capacity, received_.size());
            std::memcpy(into, received_.data(), take);
            received_.erase(received_.begin(),
                            received_.begin() + static_cast<std::ptrdiff_t>(take));
            return take;
        }
        if (Status ready = AwaitSocket(socket_, POLLRDNORM, timeout, "receive"); !ready) {
            return Fail(ready.error());
        }
        const int got =
            recv(socket_, into, static_cast<int>(std::min<std::size_t>(capacity, 1 << 20)), 0);
        if (got == SOCKET_ERROR) return Fail(SocketError("receive"));
        return static_cast<std::size_t>(got);
    }

    // Succeeds only when the whole view has been handed to Winsock. send may take just part of it,
    // so the loop drops what was taken and waits again, with the full `timeout` for each wait.
    Status SendRaw(std::string_view bytes, Duration timeout) {
        while (!bytes.empty()) {
            if (Status ready = AwaitSocket(socket_, POLLWRNORM, timeout, "send"); !ready) {
                return ready;
            }
            const int sent =
                send(socket_, bytes.data(),
                     static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)), 0);
            if (sent == SOCKET_ERROR) {
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                return Fail(SocketError("send"));
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return {};
    }

    // Appends what the socket has to received_; EndOfInput when the server closed it.
    Status ReceiveMore(Duration timeout, std::string_view what) {
        if (Status ready = AwaitSocket(socket_, POLLRDNORM, timeout, what); !ready) return ready;
        char chunk[kMaxRecord];
        const int got = recv(socket_, chunk, sizeof chunk, 0);
        if (got == SOCKET_ERROR) return Fail(SocketError(what));
        if (got == 0) {
            return Fail(Error(std::string(what) + ": the server closed the connection",
                              ErrorKind::EndOfInput));
        }
        received_.insert(received_.end(), chunk, chunk + got);
        return {};
    }

    // The client's side of the handshake, until SChannel reports it complete.
    Status Negotiate(Duration timeout, bool initial) {
        const unsigned long wanted = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                     ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                     ISC_REQ_STREAM | ISC_REQ_EXTENDED_ERROR;
        bool first = initial;
        for (;;) {
            SecBuffer input[2] = {
                {static_cast<unsigned long>(received_.size()), SECBUFFER_TOKEN, received_.data()},
                {0, SECBUFFER_EMPTY, nullptr},
            };
            SecBufferDesc inputDescription{SECBUFFER_VERSION, 2, input};
            SecBuffer output[1] = {{0, SECBUFFER_TOKEN, nullptr}};
            SecBufferDesc outputDescription{SECBUFFER_VERSION, 1, output};
            unsigned long granted = 0;
            const SECURITY_STATUS status = InitializeSecurityContextW(
                &credentials_, first ? nullptr : &context_, name_.data(), wanted, 0, 0,
                first ? nullptr : &inputDescription, 0, first ? &context_ : nullptr,
                &outputDescription, &granted, nullptr);
            if (first && !FAILED(status)) haveContext_ = true;
            first = false;
            // With ISC_REQ_ALLOCATE_MEMORY SChannel allocates this buffer, so it must go back
            // through FreeContextBuffer. It is sent before the status is judged, which lets an
            // alert for a failed handshake still reach the server.
            if (output[0].pvBuffer) {
                const ScopeExit release([&] { FreeContextBuffer(output[0].pvBuffer); });
                if (output[0].cbBuffer > 0) {
                    if (Status sent =
                            SendRaw(std::string_view(static_cast<const char*>(output[0].pvBuffer),
                                                     output[0].cbBuffer),
                                    timeout);
                        !sent) {
                        return sent;
                    }
                }
            }
            // Nothing was consumed: received_ stays whole, grows, and is offered again from its
            // start.
            if (status == SEC_E_INCOMPLETE_MESSAGE) {
                if (Status more = ReceiveMore(timeout, "TLS handshake"); !more) return more;
                continue;
            }
            if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
                return Fail(SecurityError("TLS handshake", status));
            }
            // Bytes past the handshake's last message belong to the data that follows.
            if (input[1].BufferType == SECBUFFER_EXTRA && input[1].cbBuffer > 0 &&
                !received_.empty()) {
                // cbBuffer counts the unused bytes at the end. With 5000 bytes held and 120
                // unused, the first 4880 go and the last 120 stay.
                received_.erase(received_.begin(),
                                received_.end() - static_cast<std::ptrdiff_t>(input[1].cbBuffer));
            } else if (!received_.empty() && status != SEC_E_INCOMPLETE_MESSAGE) {
                received_.clear();
            }
            if (status == SEC_E_OK) return {};
            // Read only when nothing is left. Leftover bytes may already be the next message, and
            // waiting for more could then run into the timeout.
            if (received_.empty()) {
                if (Status more = ReceiveMore(timeout, "TLS handshake"); !more) return more;
            }
        }
    }

    // Decrypts one record from received_ into plain_; false when received_ holds no whole record.
    Result<bool> Decrypt() {
        // DecryptMessage works in place inside received_ and retypes these entries as header,
        // data, trailer or extra, so the loop below goes by type and not by position.
        SecBuffer buffers[4] = {
            {static_cast<unsigned long>(received_.size()), SECBUFFER_DATA, received_.data()},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = DecryptMessage(&context_, &description, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
        if (status == SEC_I_CONTEXT_EXPIRED) {
            // The server's close message. Whatever follows it is dropped, and Receive returns 0
            // once plain_ is empty.
            ended_ = true;
            received_.clear();
            return true;
        }
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
            return Fail(SecurityError("decrypt", status));
        }
        // Copied out first because the entry points into received_ itself. If 2000 bytes were held
        // and the first record took 1400, the remaining 600 become received_ for the next pass.
        std::vector<char> extra;
        for (const SecBuffer& buffer : buffers) {
            const char* bytes = static_cast<const char*>(buffer.pvBuffer);
            if (buffer.BufferType == SECBUFFER_DATA)
                plain_.insert(plain_.end(), bytes, bytes + buffer.cbBuffer);
            if (buffer.BufferType == SECBUFFER_EXTRA) extra.assign(bytes, bytes + buffer.cbBuffer);
        }
        received_ = std::move(extra);
        // received_ must hold the extra bytes by now, since Negotiate takes its input from there.
        // The 30 seconds below bound each of its waits in place of the caller's timeout.
        if (status == SEC_I_RENEGOTIATE) {
            // TLS 1.3 sends tickets after the handshake; SChannel takes them through the
            // handshake call, with what followed them.
            if (Status done = Negotiate(std::chrono::seconds(30), false); !done) {
                return Fail(done.error());
            }
        }
        return true;
    }

    // Makes a single attempt and reports nothing, as it runs in the destructor: it neither waits
    // for the socket nor looks at what send returned. The control token puts the context into
    // shutdown, and the next InitializeSecurityContextW call then produces the close message.
    void SendCloseNotify() {
        DWORD type = SCHANNEL_SHUTDOWN;
        SecBuffer token{sizeof type, SECBUFFER_TOKEN, &type};
        SecBufferDesc tokenDescription{SECBUFFER_VERSION, 1, &token};
        if (ApplyControlToken(&context_, &tokenDescription) != SEC_E_OK) return;
        SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outputDescription{SECBUFFER_VERSION, 1, &output};
        unsigned long granted = 0;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            &credentials_, &context_, name_.data(),
            ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM,
            0, 0, nullptr, 0, &context_, &outputDescription, &granted, nullptr);
        if (output.pvBuffer) {
            if (status == SEC_E_OK && output.cbBuffer > 0) {
                send(socket_, static_cast<const char*>(output.pvBuffer),
                     static_cast<int>(output.cbBuffer), 0);
            }
            FreeContextBuffer(output.pvBuffer);
        }
    }

    std::unique_ptr<WinsockUse> winsock_;
    SOCKET socket_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    bool secure_ = false;
    bool ended_ = false;
    std::wstring name_;
    SecPkgContext_StreamSizes sizes_{};
    std::vector<char> received_;  // encrypted bytes not yet decrypted (plain ones before TLS)
    std::vector<char> plain_;     // decrypted bytes not yet taken
};

// A socket connected to one of the addresses, or the last address's error.
Result<SOCKET> ConnectSocket(const ADDRINFOW* addresses, Duration timeout) {
    // Tries the addresses in the order given and returns the first socket that connects, which the
    // caller then owns. `timeout` counts anew for each address: three silent ones at 10 seconds
    // take up to 30. With an empty list this initial error comes back.
    Error last("no address");
    for (const ADDRINFOW* address = addresses; address; address = address->ai_next) {
        SOCKET handle = WSASocketW(address->ai_family, address->ai_socktype, address->ai_protocol,
                                   nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
        if (handle == INVALID_SOCKET) {
            last = SocketError("socket");
            continue;
        }
        // The guard lives for one pass of the loop, so each `continue` below closes the failed
        // socket; `kept` turns it off for the one returned.
        bool kept = false;
        const ScopeExit closer([&] {
            if (!kept) closesocket(handle);
        });
        // Lets connect return at once, so that WSAPoll can bound the wait. The socket stays
        // non-blocking afterwards, which is why the transport waits in AwaitSocket.
        u_long nonBlocking = 1;
        ioctlsocket(handle, FIONBIO, &nonBlocking);
        if (connect(handle, address->ai_addr, static_cast<int>(address->ai_addrlen)) != 0) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                last = SocketError("connect");
                continue;
            }
            WSAPOLLFD entry{handle, POLLWRNORM, 0};
            const int ready = WSAPoll(&entry, 1, WaitMilliseconds(timeout));
            if (ready == 0) {
                last = Error("connect: timed out", ErrorKind::Timeout);
                continue;
            }
            int failure = 0;
            int length = sizeof failure;
            // Ready does not yet mean connected: the outcome of a delayed connect is read from
            // SO_ERROR. If poll signals trouble while that is 0, the error is given as a refused
            // connection.
            getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length);
            if (ready < 0 || failure != 0 || (entry.revents & (POLLERR | POLLHUP))) {
                last = SystemError("connect", "", failure != 0 ? failure : WSAECONNREFUSED);
                continue;
            }
        }
        BOOL on = TRUE;
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        kept = true;
        return handle;
    }
    return Fail(last);
}

}  // namespace

// Resolves and connects only; the transport comes back in plain mode and Handshake is a separate
// step. `winsock` is made first and moved into the transport, so Winsock stays started through
// name lookup, connect and the socket's life.
Result<std::unique_ptr<TlsStream::Transport>> ConnectTransport(std::string_view host, int port,
                                                               Duration timeout) {
    auto winsock = std::make_unique<WinsockUse>();
    if (!winsock->Started()) return Fail(SocketError("start Winsock"));
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* addresses = nullptr;
    const std::wstring name = Wide(host);
    const std::wstring service = std::to_wstring(port);
    if (GetAddrInfoW(name.c_str(), service.c_str(), &hints, &addresses) != 0) {
        return Fail(Error("resolve", SocketError("resolve")));
    }
    const ScopeExit freeAddresses([&] { FreeAddrInfoW(addresses); });
    Result<SOCKET> socket = ConnectSocket(addresses, timeout);
    if (!socket) return Fail(socket.error());
    return std::make_unique<WindowsTransport>(std::move(winsock), *socket);
}

}  // namespace data
