#include "win/shdocvw.h"

#include <cstring>

#include "win/win.h"

namespace win {

data::Result<ComPtr<IOleObject>> NewWebBrowser() {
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
