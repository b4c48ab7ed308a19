#include "win/shdocvw.h"

#include <cstring>

#include "win/win.h"

namespace win {

namespace {

// The HTML document of the system's HTML engine (mshtml). The browser control can exist without
// it (a trimmed system, or Wine without its engine): it then shows every page as a white box.
constexpr CLSID kHtmlDocument = {
    0x25336920, 0x03f9, 0x11cf, {0x8f, 0xd0, 0x00, 0xaa, 0x00, 0x68, 0x6f, 0x13}};

}  // namespace

data::Result<ComPtr<IOleObject>> NewWebBrowser() {
    ComPtr<IClassFactory> engine;
    if (auto s = CheckHRESULT("CoGetClassObject(HTMLDocument)",
                              ::CoGetClassObject(kHtmlDocument, CLSCTX_INPROC_SERVER, nullptr,
                                                 IID_IClassFactory, engine.putVoid()));
        !s)
        return std::unexpected(s.error());
    ComPtr<IClassFactory> factory;
    if (auto s = CheckHRESULT(
            "CoGetClassObject",
            ::CoGetClassObject(CLSID_WebBrowser, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                               nullptr, IID_IClassFactory, factory.putVoid()));
        !s)
        return std::unexpected(s.error());
    ComPtr<IOleObject> browser;
    if (auto s = CheckHRESULT("IClassFactory.CreateInstance",
                              factory->CreateInstance(nullptr, IID_IOleObject, browser.putVoid()));
        !s)
        return std::unexpected(s.error());
    if (!browser) return data::Fail(ErrorFromHRESULT("IClassFactory.CreateInstance", E_POINTER));
    return browser;
}

bool SameIID(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

}  // namespace win
