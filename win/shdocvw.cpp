#include "win/shdocvw.h"

#include <cstring>

#include "win/win.h"

namespace win {

data::Result<ComPtr<IOleObject>> NewWebBrowser() {
    ComPtr<IClassFactory> factory;
    HRESULT hr = ::CoGetClassObject(CLSID_WebBrowser, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                    nullptr, IID_IClassFactory, factory.putVoid());
    if (Failed(hr)) return data::Fail(ErrorFromHRESULT("CoGetClassObject", hr));
    ComPtr<IOleObject> browser;
    hr = factory->CreateInstance(nullptr, IID_IOleObject, browser.putVoid());
    if (Failed(hr)) return data::Fail(ErrorFromHRESULT("IClassFactory.CreateInstance", hr));
    if (!browser) return data::Fail(ErrorFromHRESULT("IClassFactory.CreateInstance", E_POINTER));
    return browser;
}

bool SameIID(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

}  // namespace win
