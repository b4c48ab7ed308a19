/*
 * Decides whether a file carries a trusted Authenticode signature made with the same certificate
 * as a reference file. The trust provider judges the signature first; then the signer certificates
 * of both files are extracted and compared byte for byte. Each step that fails returns an error,
 * so success is reached only when all of them passed.
 */
#include "kestrel/shell/InstallerSignature.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

#include "win/handles.h"
#include "win/win.h"

namespace kestrel {

namespace {

// With flag 0 the store's memory stays until the certificate contexts taken from it are freed as
// well.
struct CertStoreFree {
    void operator()(HCERTSTORE store) const { ::CertCloseStore(store, 0); }
};
struct CryptMsgFree {
    void operator()(HCRYPTMSG message) const { ::CryptMsgClose(message); }
};
struct CertContextFree {
    void operator()(PCCERT_CONTEXT context) const { ::CertFreeCertificateContext(context); }
};

// The trust provider's verdict on the file's embedded signature, without any network access.
// wintrust.dll is loaded here, the only place that needs it.
data::Status VerifyTrust(std::string_view path) {
    win::Module wintrust(::LoadLibraryW(L"wintrust.dll"));
    if (!wintrust) return std::unexpected(win::LastError("LoadLibrary wintrust.dll"));
    using VerifyFunction = LONG(WINAPI*)(HWND, GUID*, LPVOID);
    // Through the generic function type, which converts to any other without a warning.
    const auto verify = reinterpret_cast<VerifyFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(wintrust.get(), "WinVerifyTrust")));
    if (!verify) return std::unexpected(win::LastError("GetProcAddress WinVerifyTrust"));

    // Named because `file` keeps only a pointer to its characters, which must stay valid through
    // both calls of `verify`.
    const std::wstring widePath = win::Wide(path);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = widePath.c_str();
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_NONE;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window tells the provider that no user is there to be asked.
    const LONG verdict = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    // The verify step leaves state data allocated in `trust`, which this second call releases. It
    // has to run for a failed verdict too, and its own result is ignored so that `verdict` keeps
    // the first one.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    if (verdict != 0) {
        return data::Fail("signature of ", path, " not trusted: ",
                          win::ErrorWithCode("WinVerifyTrust", static_cast<DWORD>(verdict)).Text());
    }
    return {};
}

}  // namespace

std::string RunningProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        // A path that does not fit is cut off and the returned length equals the buffer size, so
        // only a smaller length is complete. The buffer then doubles, from 260 characters to 520
        // and so on. A failed call returns 0, which gives an empty string.
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) return win::Narrow({buffer.data(), length});
        buffer.resize(buffer.size() * 2);
    }
}

data::Result<std::string> SignerCertificate(std::string_view path) {
    const std::wstring widePath = win::Wide(path);
    HCERTSTORE rawStore = nullptr;
    HCRYPTMSG rawMessage = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, widePath.c_str(),
                            CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format,
                            &rawStore, &rawMessage, nullptr)) {
        return data::Fail("no signature in ", path, ": ",
                          win::LastError("CryptQueryObject").Text());
    }
    win::Unique<HCERTSTORE, CertStoreFree> store(rawStore);
    win::Unique<HCRYPTMSG, CryptMsgFree> message(rawMessage);

    DWORD size = 0;
    // Called without a buffer, it only reports the size needed.
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size)) {
        return std::unexpected(win::LastError("CryptMsgGetParam"));
    }
    std::vector<BYTE> signerInfo(size);
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, signerInfo.data(),
                            &size)) {
        return std::unexpected(win::LastError("CryptMsgGetParam"));
    }
    // The signer info names the certificate by issuer and serial number, and the lookup finds the
    // matching one among those embedded in the signature. Its pointers lead into `signerInfo`,
    // which must stay alive during the call.
    win::Unique<PCCERT_CONTEXT, CertContextFree> certificate(::CertFindCertificateInStore(
        store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_SUBJECT_CERT,
        reinterpret_cast<const CERT_INFO*>(signerInfo.data()), nullptr));
    if (!certificate) return std::unexpected(win::LastError("CertFindCertificateInStore"));
    // Copies the encoded bytes, since the context that owns them is freed on return.
    return std::string(reinterpret_cast<const char*>(certificate.get()->pbCertEncoded),
                       certificate.get()->cbCertEncoded);
}

data::Status VerifyPublisherSignature(std::string_view path, std::string_view referencePath) {
    if (auto trusted = VerifyTrust(path); !trusted) return trusted;
    auto ours = SignerCertificate(referencePath);
    if (!ours) {
        return data::Fail("no publisher to compare with: ", referencePath, " ",
                          ours.error().Text());
    }
    auto theirs = SignerCertificate(path);
    if (!theirs) return std::unexpected(theirs.error());
    // Whole certificates are compared, not names: two certificates issued to the same name still
    // count as different.
    if (*theirs != *ours) return data::Fail(path, " is signed by another publisher");
    return {};
}

}  // namespace kestrel
