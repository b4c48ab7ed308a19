#pragma once
// The web browser control: the interfaces of the WebBrowser object and of its OLE host, its event
// numbers and the download-control flags that a host hands it through its ambient properties.

#include <windows.h>

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

#include "data/Error.h"
#include "win/ole32.h"

namespace win {

// A new instance of the system's web browser control (CLSID_WebBrowser, in process), as its
// IOleObject. Fails with "CoGetClassObject(HTMLDocument)" when the system's HTML engine is missing
// (the control would show only white pages), else "CoGetClassObject" or
// "IClassFactory.CreateInstance", with the HRESULT.
data::Result<ComPtr<IOleObject>> NewWebBrowser();

// True when two interface identifiers are equal in all 16 bytes.
bool SameIID(REFIID a, REFIID b);

}  // namespace win
