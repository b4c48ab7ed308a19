/*
 * Declares a browser control for tests that a host can embed, drive and listen to as a COM object.
 * A host sets its client site, activates the object through DoVerb, connects a sink through
 * FindConnectionPoint and Advise, and then calls Navigate2. A test looks at the other side: plain
 * accessors report what the host did, and a few methods start events as a page would. The nested
 * connection point has no lifetime of its own and counts references on the browser. Interface
 * methods that the fake does not model mostly answer E_NOTIMPL.
 */
#pragma once
// An in-process stand-in for the system's web browser control: an OLE object that activates in
// place in its host's window, paints a plain page, and fires the DWebBrowserEvents2 calls of a
// navigation through IDispatch::Invoke with the argument lists the real control passes (last
// argument first, references where the control passes references). It reads the host's ambient
// download-control flags before each navigation, as the real control does.
//
// Navigation: Navigate2 fires BeforeNavigate2 at once; unless a handler cancels, the rest follows
// from a posted message: NavigateError for an address that contains "/missing" (status 404),
// else DownloadBegin, StatusTextChange, NavigateComplete2, TitleChange, DownloadComplete and
// DocumentComplete.

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "win/comobject.h"
#include "win/ole32.h"
#include "win/shdocvw.h"

namespace gui::testing {

// Joins the five interfaces in one object with a single reference count. Callers should hold it in
// a ComPtr, as its constructor and destructor are private.
class FakeBrowser final
    : public win::ComObject<FakeBrowser, IOleObject, IOleInPlaceObject, IOleInPlaceActiveObject,
                            IWebBrowser2, IConnectionPointContainer> {
  public:
    static win::ComPtr<FakeBrowser> New();
    // A factory for a web view that hands out this browser.
    win::ComPtr<IOleObject> AsOleObject() {
        // The cast picks one of the object's several interface bases, and the returned pointer
        // carries its own reference.
        return win::ComPtr<IOleObject>::Share(static_cast<IOleObject*>(this));
    }

    // What the host did to it.
    IOleClientSite* ClientSite() const { return clientSite_.get(); }
    // Empty until the host calls SetHostNames, and also when it passes a null name there.
    const std::wstring& ContainerName() const { return containerName_; }
    // Null before a successful DoVerb and again after Close.
    HWND Window() const { return hwnd_; }
    // The frame that the host reported in GetWindowContext; unlike Window, it keeps its value
    // after Close.
    HWND FrameWindow() const { return frameWindow_; }
    bool Closed() const { return closed_; }
    // Goes up with Advise and down with Unadvise, so a test can check that a host has
    // disconnected. Close leaves the sinks in place.
    int SinkCount() const { return static_cast<int>(sinks_.size()); }
    // The sinks advised, with a reference of the caller's.
    std::vector<win::ComPtr<IDispatch>> Sinks() const;
    // In client coordinates of the parent window given to DoVerb, since the browser's window is
    // its child.
    RECT Placement() const { return placement_; }
    // Counts calls of both Refresh and Refresh2.
    int Refreshes() const { return refreshes_; }
    // The last page that completed; cancelled, failed and still queued navigations do not change
    // it.
    const std::wstring& Location() const { return location_; }
    // The addresses passed to Navigate2 in call order, whether they were completed, cancelled or
    // failed.
    const std::vector<std::wstring>& Navigations() const { return navigations_; }
    // The part of Navigations that a BeforeNavigate2 handler refused.
    const std::vector<std::wstring>& Canceled() const { return canceled_; }
    // The host's download-control flags read for the last navigation; none when it gave none.
    std::optional<LONG> LastDownloadControl() const { return lastDownloadControl_; }
    // The key (virtual-key code of WM_KEYDOWN) that the page uses as an accelerator.
    void SetAcceleratorKey(WPARAM key) { acceleratorKey_ = key; }
    // Counts the key presses that TranslateAccelerator took for the page, not those handed back to
    // the host.
    int AcceleratorsUsed() const { return acceleratorsUsed_; }

    // A link in the page asks for a new window: NewWindow3; true when a handler cancelled it.
    bool OpenNewWindow(const std::wstring& url);
    // Fires one event with the given arguments, last argument first.
    void Fire(DISPID id, std::vector<VARIANT> argsLastFirst);
    // Runs the posted rest of pending navigations now.
    void CompletePending();

    // What QueryInterface answers.
    std::array<win::ComInterface, 10> Interfaces() {
        // Several bases derive from IUnknown and two from IOleWindow, so each entry must name the
        // base it goes through. IUnknown has to give the same pointer on every query, as COM
        // compares objects by it.
        auto* ole = static_cast<IOleObject*>(this);
        auto* inPlace = static_cast<IOleInPlaceObject*>(this);
        auto* browser = static_cast<IWebBrowser2*>(this);
        // The array size of 10 must grow with the list; an interface left out here is refused even
        // if the class implements it.
        return {{{&IID_IUnknown, ole},
                 {&IID_IOleObject, ole},
                 {&IID_IOleInPlaceObject, inPlace},
                 {&IID_IOleWindow, inPlace},
                 {&IID_IOleInPlaceActiveObject, static_cast<IOleInPlaceActiveObject*>(this)},
                 {&IID_IWebBrowser2, browser},
                 {&IID_IWebBrowserApp, browser},
                 {&IID_IWebBrowser, browser},
                 {&IID_IDispatch, browser},
                 {&IID_IConnectionPointContainer, static_cast<IConnectionPointContainer*>(this)}}};
    }

    // IOleObject.
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
    // Passes out a reference that the caller must release.
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
    // The name of the container is kept; the name of the object is ignored.
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp,
                                           LPCOLESTR szContainerObj) override;
    // Ends the activation and drops queued navigations. The save option is ignored, as there is no
    // document to save.
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;
    // This and the other E_NOTIMPL answers mark what the fake does not model; a host that comes to
    // depend on one needs a real body here.
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, WINBOOL, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Accepts OLEIVERB_SHOW with a site, a parent window and a rectangle; without one of these it
    // returns E_INVALIDARG. The message and the index are ignored.
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite,
                                     LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    // This is the OLE advise for data and view changes, not the one for browser events; those are
    // connected through Events::Advise.
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // Reports success but leaves the window and the site alone; the real teardown happens in
    // Close.
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    // Moves the window to the position rectangle. The clip rectangle is ignored.
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
    // Uses up the one key set by SetAcceleratorKey and returns S_FALSE for the rest.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }

    // IDispatch of the browser.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // Events carry the browser as an IDispatch, but calls by number are refused; a handler has to
    // query for IWebBrowser2 and call its methods directly.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    // IWebBrowser.
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoHome() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
    // Not modelled, so a host must go through Navigate2 to start a load.
    HRESULT STDMETHODCALLTYPE Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Refresh() override {
        ++refreshes_;
        return S_OK;
    }
    // The refresh level is ignored, and the call is counted like a plain Refresh.
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT*) override { return Refresh(); }
    // Reports success without touching the queue, so a pending navigation still completes after a
    // Stop.
    HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Left(LONG* pl) override;
    // Moves the window and keeps its width; put_Top does the same with the height. The two size
    // setters below keep the left and top edges instead.
    HRESULT STDMETHODCALLTYPE put_Left(LONG Left) override;
    HRESULT STDMETHODCALLTYPE get_Top(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Top(LONG Top) override;
    HRESULT STDMETHODCALLTYPE get_Width(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Width(LONG Width) override;
    HRESULT STDMETHODCALLTYPE get_Height(LONG* pl) override;
    HRESULT STDMETHODCALLTYPE put_Height(LONG Height) override;
    // The title is not available here; a host gets it from the TitleChange event.
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR*) override { return E_NOTIMPL; }
    // Gives an empty string until a first page has completed.
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* LocationURL) override;
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }

    // IWebBrowserApp.
    HRESULT STDMETHODCALLTYPE Quit() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClientToWindow(int*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ToolBar(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ToolBar(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }

    // IWebBrowser2.
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                                        VARIANT* PostData, VARIANT* Headers) override;
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID, OLECMDF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }
    // There is no state to poll, so the end of a load shows through DocumentComplete or
    // NavigateError.
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }

    // IConnectionPointContainer.
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
        return E_NOTIMPL;
    }
    // Knows the DWebBrowserEvents2 point and answers CONNECT_E_NOCONNECTION for another interface.
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  private:
    // Lets the base class reach the private destructor when the last reference goes.
    friend ComObject;
    // events_ merely stores the reference here, which is allowed while the browser is still being
    // constructed.
    FakeBrowser() : events_(*this) {}
    ~FakeBrowser();

    // The connection point of DWebBrowserEvents2; it shares the browser's reference count.
    class Events final : public IConnectionPoint {
      public:
        explicit Events(FakeBrowser& owner) : owner_(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        // Forwarded because the point is a member of the browser: a count of its own could reach
        // zero while the browser lives, or leave a client with a dangling pointer.
        ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
        HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
        HRESULT STDMETHODCALLTYPE
        GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
        HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
        HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
        HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

      private:
        // A plain reference on purpose: a counted one would make the browser hold itself and never
        // be freed.
        FakeBrowser& owner_;
    };

    // A navigation that passed BeforeNavigate2 and waits for its remaining events. The target is
    // used again just for NavigateError.
    struct Pending {
        std::wstring url, target;
    };
    // Static because Windows calls it without an object; it finds the browser through the window's
    // user data.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void readDownloadControl();
    // Fires the remaining events of one navigation, either the error or the full run of a loaded
    // page.
    void complete(const Pending& pending);
    void place();

    Events events_;
    win::ComPtr<IOleClientSite> clientSite_;
    // Held from a successful DoVerb until Close, which needs it to report the deactivation.
    win::ComPtr<IOleInPlaceSite> inPlaceSite_;
    std::wstring containerName_;
    HWND hwnd_ = nullptr;
    HWND frameWindow_ = nullptr;
    // Set by Close and not reset, even if the object is activated again; CompletePending then
    // completes nothing.
    bool closed_ = false;
    RECT placement_{};
    int refreshes_ = 0;
    // title_ is also what the window paints; while it is empty the page reads "No page yet".
    std::wstring location_, title_;
    std::vector<std::wstring> navigations_, canceled_;
    // Filled by Navigate2, taken out as a whole by CompletePending and emptied by Close.
    std::vector<Pending> pending_;
    // Pairs of cookie and sink in the order they were advised, which is also the order in which
    // Fire calls them.
    std::vector<std::pair<DWORD, win::ComPtr<IDispatch>>> sinks_;
    DWORD nextCookie_ = 1;
    // Empty means that the host gave no usable answer, which differs from an answer of 0.
    std::optional<LONG> lastDownloadControl_;
    // 0 stands for no accelerator key, so by default the page takes no keys.
    WPARAM acceleratorKey_ = 0;
    int acceleratorsUsed_ = 0;
};

}  // namespace gui::testing
