#include "kestrel/media/WebStreamShellLink.h"

#include <windows.h>

#include <oaidl.h>

#include <string>

#include "data/FileOps.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "kestrel/media/core/WebStreamLink.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "win/ole32.h"
#include "win/oleaut32.h"
#include "win/win.h"

namespace kestrel {

namespace {

// The dispatch identifier of a member of the object, by name.
data::Result<DISPID> MemberId(IDispatch& object, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (win::Failed(hr)) return data::Fail(win::ErrorFromHRESULT("GetIDsOfNames", hr));
    return id;
}

// Calls a member with one text argument: a method, or the setting of a property.
data::Status InvokeWithText(IDispatch& object, const wchar_t* name, WORD how, std::string_view text,
                            VARIANT* result) {
    const data::Result<DISPID> id = MemberId(object, name);
    if (!id) return data::Fail(id.error());
    win::Variant argument;
    *argument.get() = win::StringToVariantBSTR(text);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{argument.get(), nullptr, 1, 0};
    if (how == DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &named;
        parameters.cNamedArgs = 1;
    }
    const HRESULT hr = object.Invoke(*id, IID_NULL, LOCALE_USER_DEFAULT, how, &parameters, result,
                                     nullptr, nullptr);
    if (win::Failed(hr)) return data::Fail(win::ErrorFromHRESULT("Invoke", hr));
    return {};
}

data::Status InvokeMethod(IDispatch& object, const wchar_t* name) {
    const data::Result<DISPID> id = MemberId(object, name);
    if (!id) return data::Fail(id.error());
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const HRESULT hr = object.Invoke(*id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                     nullptr, nullptr, nullptr);
    if (win::Failed(hr)) return data::Fail(win::ErrorFromHRESULT("Invoke", hr));
    return {};
}

// Has the shell object write the link. An error when the object, its dispatch interface or the
// shortcut could not be had; what setting the target and saving did is judged by reading the
// file back.
data::Status WriteThroughShell(const std::wstring& shellClass, std::string_view path,
                               std::string_view address) {
    const win::OleInitializer apartment;
    CLSID id{};
    if (const HRESULT hr = ::CLSIDFromProgID(shellClass.c_str(), &id); win::Failed(hr))
        return data::Fail(win::ErrorFromHRESULT("CLSIDFromProgID", hr));
    win::ComPtr<IUnknown> shell;
    if (const HRESULT hr = ::CoCreateInstance(
            id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown, shell.putVoid());
        win::Failed(hr)) {
        return data::Fail(win::ErrorFromHRESULT("CoCreateInstance", hr));
    }
    data::Result<win::ComPtr<IDispatch>> dispatch = shell.As<IDispatch>(IID_IDispatch);
    if (!dispatch) return data::Fail(dispatch.error());
    win::Variant created;
    if (data::Status made = InvokeWithText(*dispatch->get(), L"CreateShortcut", DISPATCH_METHOD,
                                           path, created.get());
        !made) {
        return made;
    }
    data::Result<IDispatch*> shortcut = win::PDispatch(*created.get());
    if (!shortcut || !*shortcut) return {};
    (void)InvokeWithText(**shortcut, L"TargetPath", DISPATCH_PROPERTYPUT, address, nullptr);
    (void)InvokeMethod(**shortcut, L"Save");
    return {};
}

}  // namespace

bool NewWebStreamLink(GuiHandOver& gui, std::string_view path, std::string_view address,
                      std::wstring_view shellClass) {
    if (!media::IsWebStreamLinkPath(path) || !media::IsLinkableAddress(address)) return false;
    const std::optional<bool> written =
        gui.Run([shellClass = std::wstring(shellClass), path = std::string(path),
                 address = std::string(address)] {
            const data::Status made = WriteThroughShell(shellClass, path, address);
            if (!made) {
                data::Log("NewWebStreamLink", data::MaskedURL(address), path, made.error().Text());
            }
            return made.has_value();
        });
    // The shell object may have written another kind of link, or none: only a file that gives
    // the address back counts.
    if (written.value_or(false) && media::GetWebStreamLink(path) == address) return true;
    if (!data::SetFileContent(path, media::WebStreamLinkText(address))) return false;
    return media::GetWebStreamLink(path) == address;
}

}  // namespace kestrel
