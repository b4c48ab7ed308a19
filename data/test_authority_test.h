#pragma once
// The tests' trust in the test authority of scripts/test-http-server.py, whose certificate
// scripts/test names in KESTREL_TEST_HTTPS_CA. Natively the tests trust it through SSL_CERT_FILE,
// which scripts/test sets for them; on Windows a TestAuthorityTrust puts it into the test
// prefix's user Root store, never into the host's, and leaves it there: test programs run side by
// side in one prefix, and one taking it out at its end made another's HTTPS requests fail.

#include <cstdlib>
#include <memory>
#include <string>

#include "data/Error.h"

#ifdef _WIN32
#include <windows.h>

#include <wincrypt.h>

#include <fstream>
#include <iterator>

#include "data/Base64.h"
#endif

namespace data::testing {

inline std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

#ifdef _WIN32
// From its making on, the test prefix trusts the test authority: its certificate is in the user's
// root store. It stays there (the authority is made anew for each test run, its key thrown away
// with the run's servers), since other test programs of the prefix may still be using it. The
// certificate library is loaded here so that the program itself doesn't link it.
class TrustedTestAuthority {
  public:
    explicit TrustedTestAuthority(const std::string& pemPath) {
        std::ifstream in("Z:" + pemPath, std::ios::binary);
        const std::string pem(std::istreambuf_iterator<char>(in), {});
        const std::size_t begin = pem.find("-----\n");
        const std::size_t end = pem.find("-----END");
        if (begin == std::string::npos || end == std::string::npos) {
            status_ = Fail("no PEM in ", pemPath);
            return;
        }
        const std::string der = Unbase64(pem.substr(begin + 6, end - begin - 6));
        crypt32_ = LoadLibraryW(L"crypt32.dll");
        if (!crypt32_) {
            status_ = Fail("load crypt32");
            return;
        }
        using OpenStore = HCERTSTORE(WINAPI*)(LPCSTR, DWORD, HCRYPTPROV_LEGACY, DWORD, const void*);
        using AddEncoded =
            BOOL(WINAPI*)(HCERTSTORE, DWORD, const BYTE*, DWORD, DWORD, PCCERT_CONTEXT*);
        const auto open = reinterpret_cast<OpenStore>(Function("CertOpenStore"));
        const auto add = reinterpret_cast<AddEncoded>(Function("CertAddEncodedCertificateToStore"));
        if (!open || !add) {
            status_ = Fail("crypt32 functions");
            return;
        }
        store_ = open(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (!store_) {
            status_ = Fail("open the root store");
            return;
        }
        if (!add(store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                 static_cast<DWORD>(der.size()), CERT_STORE_ADD_USE_EXISTING, &certificate_)) {
            status_ = Fail("add the test authority");
            return;
        }
        // Written through at once, so that the system's certificate checks see it.
        Commit();
    }
    ~TrustedTestAuthority() {
        using FreeCertificate = BOOL(WINAPI*)(PCCERT_CONTEXT);
        using CloseStore = BOOL(WINAPI*)(HCERTSTORE, DWORD);
        if (certificate_)
            reinterpret_cast<FreeCertificate>(Function("CertFreeCertificateContext"))(certificate_);
        if (store_) reinterpret_cast<CloseStore>(Function("CertCloseStore"))(store_, 0);
        if (crypt32_) FreeLibrary(crypt32_);
    }
    TrustedTestAuthority(const TrustedTestAuthority&) = delete;
    TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;
    const Status& status() const { return status_; }

  private:
    void Commit() const {
        using ControlStore = BOOL(WINAPI*)(HCERTSTORE, DWORD, DWORD, const void*);
        reinterpret_cast<ControlStore>(Function("CertControlStore"))(
            store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    void* Function(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(crypt32_, name));
    }
    HMODULE crypt32_ = nullptr;
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT certificate_ = nullptr;
    Status status_;
};

#endif

// Trusts the test authority while it lives, where the platform needs it; status() fails when it
// could not.
class TestAuthorityTrust {
  public:
    TestAuthorityTrust() {
#ifdef _WIN32
        if (const std::string ca = Environment("KESTREL_TEST_HTTPS_CA"); !ca.empty()) {
            authority_ = std::make_unique<TrustedTestAuthority>(ca);
        }
#endif
    }
    Status status() const {
#ifdef _WIN32
        if (authority_) return authority_->status();
#endif
        return {};
    }

  private:
#ifdef _WIN32
    std::unique_ptr<TrustedTestAuthority> authority_;
#endif
};

}  // namespace data::testing
