/*
 * Turns the browser's event calls into web view state and published events. Invoke wraps
 * handleEvent for the system boundary; handleEvent finds the web view through the host record,
 * reads the arguments through Args, stores any new value and then publishes. State is written
 * before its event goes out, so a handler that reads the web view sees the new value. A handler
 * may dispose the web view, so the cases publish as their last use of the view pointer, and the
 * one that publishes twice fetches the view again.
 */
#include "gui/webview/webview_dwebbrowserevents2.h"

#include <exdispid.h>

#include "gui/core/application.h"
#include "gui/webview/webview.h"
#include "gui/webview/webview_ioleclientsite.h"
#include "win/oleaut32.h"

namespace gui {

WebViewDWebBrowserEvents2::WebViewDWebBrowserEvents2(WebViewIOleClientSite& host)
    : ComPart(host), host_(host) {}

HRESULT WebViewDWebBrowserEvents2::GetTypeInfoCount(UINT*) {
    return E_NOTIMPL;
}

HRESULT WebViewDWebBrowserEvents2::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT WebViewDWebBrowserEvents2::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

namespace {

// The arguments of one event call, last first as the browser passes them. A reader that meets a
// missing argument or one of another type marks the call as malformed.
class Args {
  public:
    // Keeps the pointer without copying, so an Args must not outlive the event call whose
    // parameters it reads.
    explicit Args(const DISPPARAMS* params) : params_(params) {}
    bool ok() const { return ok_; }
    // Index 0 is the last argument of the event's signature. With cArgs = 2, at(1) is the first
    // argument and at(2) returns null and marks the call malformed.
    const VARIANT* at(UINT i) {
        if (!params_ || !params_->rgvarg || i >= params_->cArgs) {
            ok_ = false;
            return nullptr;
        }
        return &params_->rgvarg[i];
    }
    // Gives T{} (null, 0) on failure and leaves ok() false for good, so a case can read all its
    // arguments in a row and test ok() once before using any of them.
    template <class T>
    T read(UINT i, data::Result<T> (*reader)(const VARIANT&)) {
        const VARIANT* v = at(i);
        if (!v) return T{};
        auto r = reader(*v);
        // The reader found another type in the VARIANT than the one it converts; the call is then
        // dropped as a whole instead of acting on a default value.
        if (!r) {
            ok_ = false;
            return T{};
        }
        return *r;
    }

  private:
    const DISPPARAMS* params_;
    bool ok_ = true;
};

// The address in a VT_BYREF|VT_VARIANT argument: the referenced VT_BSTR text, empty when the
// reference or the BSTR is null.
std::string ReferencedText(const VARIANT* v) {
    // The type must match exactly: an empty VARIANT, or a BSTR held by reference, also gives an
    // empty address.
    if (!v || v->vt != VT_BSTR) return {};
    return win::BSTRToString(v->bstrVal);
}

}  // namespace

HRESULT WebViewDWebBrowserEvents2::Invoke(DISPID dispIdMember, REFIID, LCID, WORD,
                                          DISPPARAMS* pDispParams, VARIANT*, EXCEPINFO*, UINT*) {
    // A handler that fails reaches the message loop's error path, not the browser.
    return AtSystemEntry<HRESULT>(E_UNEXPECTED,
                                  [&] { return handleEvent(dispIdMember, pDispParams); });
}

// Runs one event to its end on the calling thread. Malformed calls leave their case by break
// before any state changes, and they meet the handled and unknown events at the same return value.
HRESULT WebViewDWebBrowserEvents2::handleEvent(DISPID dispIdMember, DISPPARAMS* pDispParams) {
    WebView* view = host_.webView();
    if (!view) return DISP_E_MEMBERNOTFOUND;
    // Handlers may dispose the web view; the record stays alive for the whole call.
    const auto keepAlive = win::ComPtr<IOleClientSite>::Share(&host_);
    // Built for each call, so a malformed event does not affect the next one.
    Args args(pDispParams);
    // VARIANT_TRUE is -1, not 1, so the value is compared with 0. A failed read gives false, which
    // callers must not use before checking ok().
    auto readBool = [&](UINT i) { return args.read<VARIANT_BOOL>(i, &win::Bool) != 0; };
    switch (dispIdMember) {
        case DISPID_STATUSTEXTCHANGE: {
            // The BSTR still belongs to the browser; it is converted to a string of the web view's
            // own before the call returns.
            BSTR text = args.read<BSTR>(0, &win::BSTRValue);
            if (!args.ok()) break;
            view->statusText_ = win::BSTRToString(text);
            view->statusTextChanged_.Publish();
            break;
        }
        case DISPID_DOWNLOADCOMPLETE:
            view->downloaded_.Publish();
            break;
        case DISPID_COMMANDSTATECHANGE: {
            // The signature is (command, enable), and the order is reversed in the array: command
            // sits at 1 and enable at 0.
            LONG command = args.read<LONG>(1, &win::Long);
            bool enable = readBool(0);
            if (!args.ok()) break;
            switch (command) {
                case CSC_UPDATECOMMANDS:
                    view->toolBarEnabled_ = enable;
                    view->toolBarEnabledChanged_.Publish();
                    break;
                case CSC_NAVIGATEFORWARD:
                    view->canGoForward_ = enable;
                    view->canGoForwardChanged_.Publish();
                    break;
                case CSC_NAVIGATEBACK:
                    view->canGoBack_ = enable;
                    view->canGoBackChanged_.Publish();
                    break;
                // Other command numbers are ignored without an event. This break leaves the inner
                // switch, the one below it the outer.
                default:
                    break;
            }
            break;
        }
        case DISPID_DOWNLOADBEGIN:
            view->downloading_.Publish();
            break;
        case DISPID_PROGRESSCHANGE: {
            // For a call of (500, 1000) index 1 holds the progress, 500, and index 0 the maximum,
            // 1000. Both are stored as sent, without clamping, and before the single event, so
            // handlers see a matching pair.
            LONG progress = args.read<LONG>(1, &win::Long);
            LONG max = args.read<LONG>(0, &win::Long);
            if (!args.ok()) break;
            view->progressValue_ = progress;
            view->progressMax_ = max;
            view->progressChanged_.Publish();
            break;
        }
        case DISPID_TITLECHANGE: {
            BSTR text = args.read<BSTR>(0, &win::BSTRValue);
            if (!args.ok()) break;
            view->documentTitle_ = win::BSTRToString(text);
            view->documentTitleChanged_.Publish();
            break;
        }
        case DISPID_BEFORENAVIGATE2: {
            // Seven arguments, reversed: the browser object comes first in the signature and so
            // has index 6, while the cancel flag comes last and has index 0.
            IDispatch* pDisp = args.read<IDispatch*>(6, &win::PDispatch);
            VARIANT* url = args.read<VARIANT*>(5, &win::PVariant);
            VARIANT* flags = args.read<VARIANT*>(4, &win::PVariant);
            VARIANT* target = args.read<VARIANT*>(3, &win::PVariant);
            VARIANT* postData = args.read<VARIANT*>(2, &win::PVariant);
            VARIANT* headers = args.read<VARIANT*>(1, &win::PVariant);
            VARIANT_BOOL* cancel = args.read<VARIANT_BOOL*>(0, &win::PBool);
            if (!args.ok()) break;
            // The event data is a local built on the browser's own pointers, which are good for
            // the duration of this call; handlers must not keep them for later. The cancel flag
            // goes in as a pointer because it is the browser's variable, which it looks at after
            // the event.
            WebViewNavigatingEventData data(pDisp, url, flags, target, postData, headers, cancel);
            view->navigating_.Publish(data);
            break;
        }
        case DISPID_NAVIGATECOMPLETE2: {
            VARIANT* url = args.read<VARIANT*>(0, &win::PVariant);
            if (!args.ok()) break;
            // Copied out before publishing, so the handlers work on text that no longer depends on
            // the browser's argument.
            std::string address = ReferencedText(url);
            view->navigated_.Publish(address);
            // A navigated_ handler may have disposed the web view, which would leave view
            // dangling. The host record is still alive through keepAlive and answers null in that
            // case, so the second event is skipped.
            if (WebView* still = host_.webView()) still->urlChanged_.Publish();
            break;
        }
        case DISPID_ONQUIT:
            view->quitting_.Publish();
            break;
        case DISPID_ONVISIBLE: {
            bool value = readBool(0);
            if (!args.ok()) break;
            view->browserVisible_ = value;
            view->browserVisibleChanged_.Publish();
            break;
        }
        case DISPID_ONTOOLBAR: {
            bool value = readBool(0);
            if (!args.ok()) break;
            view->toolBarVisible_ = value;
            view->toolBarVisibleChanged_.Publish();
            break;
        }
        case DISPID_ONSTATUSBAR: {
            bool value = readBool(0);
            if (!args.ok()) break;
            view->statusBarVisible_ = value;
            view->statusBarVisibleChanged_.Publish();
            break;
        }
        case DISPID_DOCUMENTCOMPLETE: {
            VARIANT* url = args.read<VARIANT*>(0, &win::PVariant);
            if (!args.ok()) break;
            std::string address = ReferencedText(url);
            // Comes before the event because a handler may dispose the web view, after which view
            // must not be used.
            view->scheduleRelayout();
            view->documentCompleted_.Publish(address);
            break;
        }
        case DISPID_ONTHEATERMODE: {
            bool value = readBool(0);
            if (!args.ok()) break;
            view->isTheaterMode_ = value;
            view->theaterModeChanged_.Publish();
            break;
        }
        case DISPID_WINDOWCLOSING: {
            // Kept as a raw VARIANT_BOOL, unlike the bool cases, because the event data takes it
            // in that form together with the pointer to the cancel flag.
            VARIANT_BOOL isChild = args.read<VARIANT_BOOL>(1, &win::Bool);
            VARIANT_BOOL* cancel = args.read<VARIANT_BOOL*>(0, &win::PBool);
            if (!args.ok()) break;
            WebViewWindowClosingEventData data(isChild, cancel);
            view->windowClosing_.Publish(data);
            break;
        }
        case DISPID_NAVIGATEERROR: {
            // Five arguments, so the browser object is at 4 and the cancel flag at 0. The status
            // is passed on as a VARIANT pointer, not decoded here.
            IDispatch* pDisp = args.read<IDispatch*>(4, &win::PDispatch);
            VARIANT* url = args.read<VARIANT*>(3, &win::PVariant);
            VARIANT* target = args.read<VARIANT*>(2, &win::PVariant);
            VARIANT* status = args.read<VARIANT*>(1, &win::PVariant);
            VARIANT_BOOL* cancel = args.read<VARIANT_BOOL*>(0, &win::PBool);
            if (!args.ok()) break;
            WebViewNavigatedErrorEventData data(pDisp, url, target, status, cancel);
            view->navigatedError_.Publish(data);
            break;
        }
        case DISPID_NEWWINDOW3: {
            // A pointer to the browser's own interface pointer, through which a handler can supply
            // the object for the new window. Unlike in the other cancellable events, the cancel
            // flag is the second argument of five and so has index 3.
            IDispatch** ppDisp = args.read<IDispatch**>(4, &win::PPDispatch);
            VARIANT_BOOL* cancel = args.read<VARIANT_BOOL*>(3, &win::PBool);
            ULONG flags = args.read<ULONG>(2, &win::ULong);
            BSTR context = args.read<BSTR>(1, &win::BSTRValue);
            BSTR url = args.read<BSTR>(0, &win::BSTRValue);
            if (!args.ok()) break;
            WebViewNewWindowEventData data(ppDisp, cancel, flags, context, url);
            view->newWindow_.Publish(data);
            break;
        }
        default:
            break;
    }
    // Reached by handled, malformed and unknown events alike; results travel through the
    // by-reference arguments, not through this code.
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace gui
