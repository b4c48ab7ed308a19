/*
 * Drives web views in real windows, for the greater part against a fake browser whose calls,
 * events and counters can be inspected. ViewForm sets up a form with one view; its Open starts a
 * navigation and pumps messages until a completed or failed page is counted or a cancelled
 * navigation is recorded. Other tests leave the navigation out and call the view's event sink or
 * host interfaces directly, as a browser would through COM. Handler errors are kept aside and
 * raised by the pump, so a test that expects them has to pump.
 */
#include "gui/webview/webview.h"

#include <gtest/gtest.h>

#include <shobjidl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "gui/containers/boxlayout.h"
#include "gui/core/property.h"
#include "gui/core/testing_test.h"
#include "gui/webview/fakebrowser_test.h"
#include "gui/webview/webview_ioleclientsite.h"
#include "win/oleaut32.h"

namespace gui {
namespace {

using testing::FakeBrowser;
using testing::GuiTest;

// Dispatches messages and runs the synchronize queue until `done` holds or `ms` have passed.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    // The qualified name picks the shared pump; a plain PumpUntil here would find this function
    // again and recurse without end.
    return testing::PumpUntil(
        [&] {
            // Kept errors are raised before the condition is asked, so a handler's failure is
            // still reported in the round that ends the wait.
            detail::RaiseKeptErrors();
            return done();
        },
        static_cast<ULONGLONG>(ms));
}

// The condition never holds, so this runs for the full time and its false result is no failure.
// Tests use it to give an unwanted late event the chance to show up.
void PumpFor(int ms) {
    (void)PumpUntil([] { return false; }, ms);
}

// The lambda keeps its own copy of the pointer and returns the same fake at each call, so a test
// can inspect the very browser that the view hosts.
WebBrowserFactory FactoryOf(const win::ComPtr<FakeBrowser>& fake) {
    return [fake]() -> data::Result<win::ComPtr<IOleObject>> { return fake->AsOleObject(); };
}

// A form whose layout holds one web view, on the fake browser or, with withFake false, on a
// factory that fails. The two counters stay at zero until Count is called, and Open waits on them,
// so a test has to call Count before it opens a page that is meant to complete.
struct ViewForm {
    std::unique_ptr<FormBase> form = std::make_unique<FormBase>();
    win::ComPtr<FakeBrowser> fake = FakeBrowser::New();
    // A plain pointer that this struct does not delete. It stays null when New fails, and it must
    // not be used once a test has reset the form.
    WebView* view = nullptr;
    explicit ViewForm(bool withFake = true) {
        // EXPECT and not ASSERT, because the fatal checks of GoogleTest return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(form->Create());
        EXPECT_TRUE(form->SetLayout(BoxLayout::NewVBoxLayout()));
        auto made = withFake ? WebView::New(*form->ClientComposite(), FactoryOf(fake))
                             : WebView::New(*form->ClientComposite(),
                                            []() -> data::Result<win::ComPtr<IOleObject>> {
                                                return data::Fail("CoGetClassObject: Error -1");
                                            });
        // The error is read only when New failed, as a successful result has none to give.
        EXPECT_TRUE(made) << (made ? "" : made.error().Text());
        if (made) view = *made;
        // The bounds come last, so that the view is already there to be laid out when the form
        // takes its size.
        EXPECT_TRUE(form->SetBoundsPixels({20, 20, 400, 300}));
    }
    // Navigates and waits for the page to complete (or fail, or be cancelled).
    bool Open(std::string_view url) {
        // Completed and failed pages are added up, so a failing address ends the wait as well. The
        // old sum is the baseline for repeated calls: after one completed page it is 1, and the
        // next wait ends at 2.
        int before = completed + errors;
        // A cancelled navigation completes no page, so the fake's own list is watched too;
        // otherwise Open would wait out its three seconds and report false.
        std::size_t canceledBefore = fake->Canceled().size();
        // A navigation that was not accepted returns at once, since no event would follow to end
        // the wait.
        if (!view->SetURL(url)) return false;
        return PumpUntil([&] {
            return completed + errors > before || fake->Canceled().size() > canceledBefore;
        });
    }
    int completed = 0, errors = 0;
    void Count() {
        // Both handlers capture this, so the ViewForm must stay in place while the view can raise
        // events. A second call to Count would count each event twice.
        view->DocumentCompleted().Attach([this](const std::string&) { ++completed; });
        view->NavigatedError().Attach([this](WebViewNavigatedErrorEventData&) { ++errors; });
    }
};

TEST_F(GuiTest, WebViewActivatesItsBrowserInPlaceAndKeepsItSized) {
    ViewForm t;
    ASSERT_TRUE(t.view);
    EXPECT_EQ(t.view->BrowserObject(), static_cast<IOleObject*>(t.fake.get()));
    EXPECT_TRUE(t.fake->ClientSite());
    EXPECT_EQ(t.fake->ContainerName(), L"Gui.WebView");
    // The frame window is the view itself and not the form around it, and the browser's own window
    // is a direct child of the view.
    EXPECT_EQ(t.fake->FrameWindow(), t.view->Handle());
    EXPECT_EQ(::GetParent(t.fake->Window()), t.view->Handle());
    EXPECT_EQ(t.fake->SinkCount(), 1);
    EXPECT_EQ(t.view->LayoutFlags(), 63);
    EXPECT_EQ(t.view->SizeHint(), (Size{100, 100}));
    EXPECT_EQ(t.view->Text(), "");
    // The browser fills the client area, also after a resize.
    ASSERT_TRUE(t.form->SetBoundsPixels({20, 20, 500, 360}));
    RECT client{};
    ::GetClientRect(t.view->Handle(), &client);
    // Read after the second SetBoundsPixels, so it shows that the resize was passed on to the
    // browser and not just the placement at activation.
    RECT placed = t.fake->Placement();
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right - placed.left, client.right);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom);
}

TEST_F(GuiTest, WebViewNavigatingHandlersSeeTheAddressAndCanCancel) {
    ViewForm t;
    t.Count();
    std::vector<std::string> seen;
    // Set anew by each navigation. The second handler gets the same event data as the first, so it
    // must see true for the blocked address and false for the page after it.
    bool secondSawCancel = false;
    std::string target;
    // Starts at -1, so that a handler that never ran cannot be mistaken for one that was given the
    // expected 0.
    int32_t flags = -1;
    t.view->Navigating().Attach([&](WebViewNavigatingEventData& e) {
        seen.push_back(e.Url());
        target = e.TargetFrameName();
        flags = e.Flags();
        if (e.Url().find("blocked") != std::string::npos) e.SetCanceled(true);
    });
    t.view->Navigating().Attach(
        [&](WebViewNavigatingEventData& e) { secondSawCancel = e.Canceled(); });
    std::vector<std::string> navigated;
    int urlChanged = 0;
    t.view->Navigated().Attach([&](const std::string& url) { navigated.push_back(url); });
    t.view->URLChanged().Attach([&] { ++urlChanged; });

    ASSERT_TRUE(t.Open("http://127.0.0.1/blocked.html"));
    EXPECT_TRUE(secondSawCancel);
    ASSERT_EQ(t.fake->Canceled().size(), 1u);
    // Open returns as soon as the cancel is recorded. The extra 100 ms let a stray navigated or
    // completed event arrive before the checks for none.
    PumpFor(100);
    EXPECT_TRUE(navigated.empty());
    EXPECT_EQ(t.completed, 0);
    EXPECT_EQ(urlChanged, 0);

    ASSERT_TRUE(t.Open("http://127.0.0.1/docs/page.html"));
    EXPECT_FALSE(secondSawCancel);
    // The blocked address is listed too: the handlers are asked before a navigation goes on, while
    // the navigated list below holds just the page that was let through.
    EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.1/blocked.html",
                                              "http://127.0.0.1/docs/page.html"}));
    EXPECT_EQ(target, "_self");
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(navigated, (std::vector<std::string>{"http://127.0.0.1/docs/page.html"}));
    EXPECT_EQ(urlChanged, 1);
    EXPECT_EQ(t.completed, 1);
    auto url = t.view->URL();
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "http://127.0.0.1/docs/page.html");
}

TEST_F(GuiTest, AFailingDocumentCompletedHandlerReachesTheLoopsErrorPathAndEventsGoOn) {
    ViewForm t;
    t.Count();
    bool fail = true;
    t.view->DocumentCompleted().Attach([&](const std::string&) {
        // std::exchange yields true for the first page and false from then on, so the handler
        // throws once and the second page shows that later events still arrive.
        if (std::exchange(fail, false)) throw std::runtime_error("page handler failed");
    });
    std::vector<std::string> errors;
    Subscription panicking =
        App().Panicking().Subscribe([&](const data::Error& e) { errors.push_back(e.Message()); });
    // The pump raises kept errors after each round, as the message loop does.
    ASSERT_TRUE(t.Open("http://127.0.0.1/a.html"));
    EXPECT_EQ(errors, (std::vector<std::string>{"page handler failed"}));
    ASSERT_TRUE(t.Open("http://127.0.0.1/b.html"));
    EXPECT_EQ(t.completed, 2);
    // An error left behind here would be raised by the next pump, perhaps in another test.
    EXPECT_FALSE(detail::HasKeptErrors());
}

TEST_F(GuiTest, WebViewEventsCarryTheBrowsersValues) {
    ViewForm t;
    t.Count();
    std::vector<std::string> statusTexts, titles, completedUrls;
    int downloading = 0, downloaded = 0, canGoBackChanges = 0;
    // This event carries no value, so the handler reads the text back from the view. The list
    // therefore also shows that the view stores the new text before it publishes the change.
    t.view->StatusTextChanged().Attach([&] { statusTexts.push_back(t.view->StatusText()); });
    t.view->DocumentTitleChanged().Attach([&] { titles.push_back(t.view->DocumentTitle()); });
    t.view->DocumentCompleted().Attach(
        [&](const std::string& url) { completedUrls.push_back(url); });
    t.view->Downloading().Attach([&] { ++downloading; });
    t.view->Downloaded().Attach([&] { ++downloaded; });
    t.view->CanGoBackChanged().Attach([&] { ++canGoBackChanges; });

    ASSERT_TRUE(t.Open("http://127.0.0.1/a.html"));
    EXPECT_EQ(statusTexts, (std::vector<std::string>{"Opening http://127.0.0.1/a.html", "Done"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"a.html"}));
    EXPECT_EQ(t.view->DocumentTitle(), "a.html");
    EXPECT_EQ(completedUrls, (std::vector<std::string>{"http://127.0.0.1/a.html"}));
    EXPECT_EQ(downloading, 1);
    EXPECT_EQ(downloaded, 1);
    EXPECT_FALSE(t.view->CanGoBack());
    ASSERT_TRUE(t.Open("http://127.0.0.1/b.html"));
    EXPECT_TRUE(t.view->CanGoBack());
    EXPECT_EQ(canGoBackChanges, 2);

    // A failing address: the error with its address, frame and status code.
    std::string errorUrl, errorTarget;
    int32_t status = 0;
    // This handler is attached beside the one from Count, so both see the failure. It also shows
    // that the cancel flag starts unset and can be read back once set.
    t.view->NavigatedError().Attach([&](WebViewNavigatedErrorEventData& e) {
        errorUrl = e.Url();
        errorTarget = e.TargetFrameName();
        status = e.StatusCode();
        EXPECT_FALSE(e.Canceled());
        e.SetCanceled(true);
        EXPECT_TRUE(e.Canceled());
    });
    ASSERT_TRUE(t.Open("http://127.0.0.1/missing/page.html"));
    EXPECT_EQ(t.errors, 1);
    EXPECT_EQ(errorUrl, "http://127.0.0.1/missing/page.html");
    EXPECT_EQ(errorTarget, "_self");
    EXPECT_EQ(status, 404);
    // Still the two good pages: a page that failed is counted as an error and not as completed as
    // well.
    EXPECT_EQ(t.completed, 2);

    // A link that asks for a new window, which the handler refuses.
    std::string newUrl, context;
    uint32_t newFlags = 0;
    t.view->NewWindow().Attach([&](WebViewNewWindowEventData& e) {
        newUrl = e.Url();
        context = e.UrlContext();
        newFlags = e.Flags();
        e.SetCanceled(true);
    });
    // No pumping is needed, because the handler runs inside this call and its values are ready on
    // the next line.
    EXPECT_TRUE(t.fake->OpenNewWindow(L"http://127.0.0.1/popup.html"));
    EXPECT_EQ(newUrl, "http://127.0.0.1/popup.html");
    // The context is the last page that loaded, b.html, and not the missing address tried after
    // it.
    EXPECT_EQ(context, "http://127.0.0.1/b.html");
    EXPECT_EQ(newFlags, static_cast<uint32_t>(NWMF_USERINITED));
}

// VARIANT_TRUE is -1 and not 1, so the value is mapped and not cast. The variant owns no memory
// and needs no VariantClear.
VARIANT BoolArg(bool value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Calls the sink with hand-made arguments, good and bad, to pin down which events change the
// view's state and which are passed over without a trace.
TEST_F(GuiTest, WebViewEventSinkUpdatesStateAndIgnoresWhatItCannotRead) {
    ViewForm t;
    auto sinks = t.fake->Sinks();
    ASSERT_EQ(sinks.size(), 1u);
    IDispatch* sink = sinks[0].get();
    // IDispatch takes its arguments in reverse, so the first element given here is the event's
    // last parameter: {BoolArg(true), command} means the command, then its enabled flag. The
    // vector is taken by value and lives until Invoke returns.
    auto invoke = [&](DISPID id, std::vector<VARIANT> args) {
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr,
                          static_cast<UINT>(args.size()), 0};
        return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                            nullptr, nullptr);
    };
    // One counter for all the events listed below, so that an event published by mistake shows up
    // just as a missing one does.
    int published = 0;
    for (gui::Event* e :
         {&t.view->StatusBarVisibleChanged(), &t.view->TheaterModeChanged(),
          &t.view->ToolBarVisibleChanged(), &t.view->BrowserVisibleChanged(),
          &t.view->ToolBarEnabledChanged(), &t.view->CanGoBackChanged(),
          &t.view->CanGoForwardChanged(), &t.view->ProgressChanged(), &t.view->StatusTextChanged(),
          &t.view->DocumentTitleChanged(), &t.view->URLChanged()})
        e->Attach([&] { ++published; });

    // Handled calls answer DISP_E_MEMBERNOTFOUND too.
    VARIANT text;
    ::VariantInit(&text);
    text.vt = VT_BSTR;
    // A null BSTR is a valid empty string in COM, so the text becomes empty and the change is
    // still published.
    text.bstrVal = nullptr;
    EXPECT_EQ(invoke(DISPID_STATUSTEXTCHANGE, {text}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(t.view->StatusText(), "");
    EXPECT_EQ(published, 1);

    // Command 3 is none of the three the view follows.
    VARIANT command = win::IntToVariantI4(3);
    invoke(DISPID_COMMANDSTATECHANGE, {BoolArg(true), command});
    EXPECT_EQ(published, 1);
    command = win::IntToVariantI4(CSC_NAVIGATEFORWARD);
    invoke(DISPID_COMMANDSTATECHANGE, {BoolArg(true), command});
    EXPECT_TRUE(t.view->CanGoForward());
    // This command drives ToolBarEnabled and neither of the two history flags. With the forward
    // command before it the counter goes from 1 to 3.
    command = win::IntToVariantI4(CSC_UPDATECOMMANDS);
    invoke(DISPID_COMMANDSTATECHANGE, {BoolArg(true), command});
    EXPECT_TRUE(t.view->ToolBarEnabled());
    EXPECT_EQ(published, 3);

    // In reversed order: the maximum of 100 comes first here and the progress of 40 second.
    invoke(DISPID_PROGRESSCHANGE, {win::IntToVariantI4(100), win::IntToVariantI4(40)});
    EXPECT_EQ(t.view->ProgressValue(), 40);
    EXPECT_EQ(t.view->ProgressMax(), 100);
    invoke(DISPID_ONVISIBLE, {BoolArg(true)});
    invoke(DISPID_ONTOOLBAR, {BoolArg(true)});
    invoke(DISPID_ONSTATUSBAR, {BoolArg(true)});
    invoke(DISPID_ONTHEATERMODE, {BoolArg(true)});
    EXPECT_TRUE(t.view->BrowserVisible());
    EXPECT_TRUE(t.view->ToolBarVisible());
    EXPECT_TRUE(t.view->StatusBarVisible());
    EXPECT_TRUE(t.view->IsTheaterMode());
    // The 3 from before and one each for progress, browser, tool bar, status bar and theater mode.
    EXPECT_EQ(published, 8);

    // NavigateComplete2 without an address: Navigated with the empty text, then URLChanged.
    std::vector<std::string> order;
    t.view->Navigated().Attach(
        [&](const std::string& url) { order.push_back("navigated:" + url); });
    t.view->URLChanged().Attach([&] { order.push_back("url changed"); });
    VARIANT nullRef;
    ::VariantInit(&nullRef);
    nullRef.vt = VT_BYREF | VT_VARIANT;
    nullRef.pvarVal = nullptr;
    // The address is the last parameter of NavigateComplete2 and so comes first here. Its type
    // says reference to a variant, but the pointer is null, and the sink must check that before it
    // follows it.
    invoke(DISPID_NAVIGATECOMPLETE2, {nullRef, win::IntToVariantI4(0)});
    EXPECT_EQ(order, (std::vector<std::string>{"navigated:", "url changed"}));

    // Calls with missing arguments or arguments of other types change nothing.
    int before = published;
    EXPECT_EQ(invoke(DISPID_STATUSTEXTCHANGE, {}), DISP_E_MEMBERNOTFOUND);
    // A number where the title has to be a string. The two calls after it bring fewer arguments
    // than their events have, and the last one passes no parameter block at all.
    invoke(DISPID_TITLECHANGE, {win::IntToVariantI4(5)});
    invoke(DISPID_PROGRESSCHANGE, {win::IntToVariantI4(1)});
    invoke(DISPID_BEFORENAVIGATE2, {BoolArg(true)});
    EXPECT_EQ(sink->Invoke(DISPID_TITLECHANGE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr,
                           nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(published, before);

    // WindowClosing: child-window flag and cancel.
    bool child = false;
    t.view->WindowClosing().Attach([&](WebViewWindowClosingEventData& e) {
        child = e.IsChildWindow();
        e.SetCanceled(true);
    });
    // The browser learns the answer through a pointer to its own flag, so the sink has to write
    // VARIANT_TRUE back through pboolVal once the handlers have run.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelRef;
    ::VariantInit(&cancelRef);
    cancelRef.vt = VT_BYREF | VT_BOOL;
    cancelRef.pboolVal = &cancel;
    // Reversed again: the cancel flag is the last parameter of WindowClosing and the child-window
    // flag the one before it.
    invoke(DISPID_WINDOWCLOSING, {cancelRef, BoolArg(true)});
    EXPECT_TRUE(child);
    EXPECT_EQ(cancel, VARIANT_TRUE);
}

TEST_F(GuiTest, WebViewNavigatingDataReadsPostedBytes) {
    struct Case {
        std::vector<unsigned char> bytes;
        bool withArray;
        std::string want;
    };
    // The closing zero byte is not part of the text, so the four bytes of the first case give the
    // three characters "a=1". An array without elements and no array at all both give the empty
    // text.
    const Case cases[] = {
        {{'a', '=', '1', 0}, true, "a=1"},
        {{}, true, ""},
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        ViewForm t;
        // Differs from each expected text, the empty one included, so a handler that did not run
        // is noticed.
        std::string posted = "unset";
        t.view->Navigating().Attach([&](WebViewNavigatingEventData& e) { posted = e.PostData(); });
        VARIANT post;
        ::VariantInit(&post);
        if (c.withArray) {
            SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, c.bytes.size());
            // An array of length zero is still made and passed, but it has no bytes to copy.
            if (!c.bytes.empty()) {
                void* data = nullptr;
                ASSERT_EQ(::SafeArrayAccessData(array, &data), S_OK);
                std::memcpy(data, c.bytes.data(), c.bytes.size());
                ::SafeArrayUnaccessData(array);
            }
            win::SetPSafeArray(post, array, VT_UI1);
        }
        VARIANT url = win::StringToVariantBSTR("http://127.0.0.1/form");
        // Called on the fake itself, without SetURL, since the test needs to pass post data. The
        // Navigating handler runs within the call, so the result is checked without pumping.
        ASSERT_EQ(t.fake->Navigate2(&url, nullptr, nullptr, c.withArray ? &post : nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(posted, c.want);
        ::VariantClear(&url);
        ::VariantClear(&post);
    }
}

TEST_F(GuiTest, WebViewHostObjectsAnswerTheBrowser) {
    ViewForm t;
    IOleClientSite* site = t.fake->ClientSite();
    ASSERT_TRUE(site);
    struct Case {
        const IID* iid;
        bool found;
    };
    // IOleWindow is refused although IOleInPlaceSite derives from it, and the frame is not reached
    // by QueryInterface either: GetWindowContext hands it out further down.
    const Case cases[] = {
        {&IID_IUnknown, true},
        {&IID_IOleClientSite, true},
        {&IID_IOleInPlaceSite, true},
        {&IID_IDocHostUIHandler, true},
        {&DIID_DWebBrowserEvents2, true},
        {&IID_IDispatch, true},
        {&IID_IOleWindow, false},
        {&IID_IOleInPlaceFrame, false},
    };
    for (const auto& c : cases) {
        win::ComPtr<IUnknown> found;
        HRESULT hr = site->QueryInterface(*c.iid, found.putVoid());
        EXPECT_EQ(hr, c.found ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(static_cast<bool>(found), c.found);
    }
    win::ComPtr<IOleInPlaceSite> inPlace;
    ASSERT_EQ(site->QueryInterface(IID_IOleInPlaceSite, inPlace.putVoid()), S_OK);
    HWND hwnd = nullptr;
    EXPECT_EQ(inPlace->GetWindow(&hwnd), S_OK);
    EXPECT_EQ(hwnd, t.view->Handle());
    win::ComPtr<IOleInPlaceFrame> frame;
    win::ComPtr<IOleInPlaceUIWindow> doc;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    // The fields start with values that would be wrong as results. The size must come back as the
    // caller set it, while the other fields checked must be overwritten.
    info.cb = 77;
    info.fMDIApp = TRUE;
    info.cAccelEntries = 5;
    ASSERT_EQ(inPlace->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info), S_OK);
    // By the rules of OLE a null document window means that it is the same as the frame window.
    EXPECT_FALSE(doc);
    EXPECT_EQ(info.cb, 77u);
    EXPECT_FALSE(info.fMDIApp);
    EXPECT_EQ(info.hwndFrame, t.view->Handle());
    EXPECT_EQ(info.cAccelEntries, 0u);
    // Serves as a marker: the frame refuses even IUnknown and leaves the out pointer as it was, so
    // a caller has to go by the result code and not by the pointer.
    void* untouched = &info;
    EXPECT_EQ(frame->QueryInterface(IID_IUnknown, &untouched), E_NOTIMPL);
    EXPECT_EQ(untouched, &info);

    win::ComPtr<IDocHostUIHandler> ui;
    ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, ui.putVoid()), S_OK);
    POINT pt{};
    // S_OK tells the browser that the host has dealt with the menu, so it shows none; S_FALSE lets
    // it show its own. Enabling the native menu therefore turns the answer to S_FALSE.
    EXPECT_EQ(ui->ShowContextMenu(0, &pt, nullptr, nullptr), S_OK);
    t.view->SetNativeContextMenuEnabled(true);
    EXPECT_EQ(ui->ShowContextMenu(0, &pt, nullptr, nullptr), S_FALSE);
    DOCHOSTUIINFO hostInfo{};
    EXPECT_EQ(ui->GetHostInfo(&hostInfo), S_OK);
    EXPECT_EQ(hostInfo.cbSize, 32u);
    EXPECT_EQ(hostInfo.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER));
    // Starts as a non-null dummy, to show that the host clears the pointer even though it answers
    // S_FALSE.
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(ui->GetExternal(&external), S_FALSE);
    EXPECT_EQ(external, nullptr);
}

TEST_F(GuiTest, WebViewHandsTheBrowserItsDownloadControlFlags) {
    ViewForm t;
    t.Count();
    ASSERT_TRUE(t.Open("http://127.0.0.1/trusted.html"));
    // Without flags the host does not answer and the browser keeps its defaults.
    EXPECT_FALSE(t.fake->LastDownloadControl());
    t.view->SetDownloadControlFlags(kUntrustedDownloadControl);
    ASSERT_TRUE(t.Open("http://127.0.0.1/mail.html"));
    ASSERT_TRUE(t.fake->LastDownloadControl());
    LONG flags = *t.fake->LastDownloadControl();
    // Each flag is tested by itself, so a failure prints the one that is missing. The first four
    // forbid something, but DLCTL_DLIMAGES permits: images are still loaded while scripts, Java
    // and ActiveX are off.
    for (LONG off : {DLCTL_NO_SCRIPTS, DLCTL_NO_JAVA, DLCTL_NO_RUNACTIVEXCTLS,
                     DLCTL_NO_DLACTIVEXCTLS, DLCTL_DLIMAGES})
        EXPECT_EQ(flags & off, off) << off;
    EXPECT_EQ(t.view->DownloadControlFlags(), kUntrustedDownloadControl);
}

TEST_F(GuiTest, DisposedWebViewUnadvisesAndLetsGoOfItsBrowser) {
    ViewForm t;
    ASSERT_EQ(t.fake->SinkCount(), 1);
    // Dispose has to undo the whole connection: the sink is unadvised, the browser closed and its
    // client site taken away, and from then on calls on the view fail with an error instead of
    // reaching the browser.
    t.view->Dispose();
    EXPECT_EQ(t.fake->SinkCount(), 0);
    EXPECT_TRUE(t.fake->Closed());
    EXPECT_FALSE(t.fake->ClientSite());
    EXPECT_EQ(t.view->BrowserObject(), nullptr);
    auto s = t.view->SetURL("http://127.0.0.1/");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Text(), "web browser not available");
    EXPECT_FALSE(t.view->URL());
    // Disposing twice, and destroying the form afterwards, does nothing more.
    t.view->Dispose();
    t.form.reset();
}

TEST_F(GuiTest, WebViewHostObjectsOutliveTheWidgetWhileTheBrowserHoldsThem) {
    ViewForm t;
    // A browser that keeps its site and sink after the web view has gone.
    auto site = win::ComPtr<IOleClientSite>::Share(t.fake->ClientSite());
    // A reference of its own, like the site's above, so that the sink outlives the form. at()
    // throws if there is no sink, where an index would read past the end.
    auto sink = t.fake->Sinks().at(0);
    win::ComPtr<IOleInPlaceSite> inPlace;
    ASSERT_EQ(site->QueryInterface(IID_IOleInPlaceSite, inPlace.putVoid()), S_OK);
    win::ComPtr<IDispatch> ambient;
    ASSERT_EQ(site->QueryInterface(IID_IDispatch, ambient.putVoid()), S_OK);
    t.view->SetDownloadControlFlags(kUntrustedDownloadControl);
    // From here on t.view points to a destroyed widget and must not be used. The host objects live
    // on through the references above and have to notice that their view has gone.
    t.form.reset();

    VARIANT text = win::StringToVariantBSTR("late");
    DISPPARAMS params{&text, nullptr, 1, 0};
    // The late call gets the same answer as one to a live view, so the browser cannot tell the
    // difference.
    EXPECT_EQ(sink->Invoke(DISPID_STATUSTEXTCHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    ::VariantClear(&text);
    // Starts as a non-null dummy, to show that GetWindow clears the handle when it fails.
    HWND hwnd = reinterpret_cast<HWND>(1);
    EXPECT_EQ(inPlace->GetWindow(&hwnd), E_FAIL);
    EXPECT_EQ(hwnd, nullptr);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(inPlace->OnPosRectChange(&r), E_FAIL);
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none{};
    // The flags were set while the view was alive, yet they are no longer handed out once it has
    // gone.
    EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                              &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // The last reference frees the record.
    inPlace.Reset();
    ambient.Reset();
    sink.Reset();
    // The other pointers were reset first, so this is the last reference and the count must come
    // down to 0.
    EXPECT_EQ(site->Release(), 0u);
    // The plain Release has already given the reference back. Detach only forgets the pointer;
    // without it the destructor would release a freed object.
    site.Detach();
}

// A completed page starts a relayout that runs a little later, and the view may be gone by then.
// No check follows the last pump: the test holds if the late step does no harm.
TEST_F(GuiTest, WebViewDisposedRightAfterDocumentCompleteDropsItsDelayedRelayout) {
    struct Case {
        const char* name;
        bool destroyForm;
    };
    for (const Case& c : {Case{"dispose in the handler", false}, Case{"form destroyed", true}}) {
        SCOPED_TRACE(c.name);
        ViewForm t;
        t.Count();
        if (!c.destroyForm)
            t.view->DocumentCompleted().Attach([&](const std::string&) { t.view->Dispose(); });
        // Succeeds even when the handler disposes the view, because the handler from Count still
        // counts the page.
        ASSERT_TRUE(t.Open("http://127.0.0.1/quick.html"));
        if (c.destroyForm)
            t.form.reset();
        else
            EXPECT_TRUE(t.view->IsDisposed());
        // Well past the 100 ms after which the relayout step runs.
        PumpFor(400);
    }
}

TEST_F(GuiTest, EveryDocumentCompleteNudgesTheWidthOnce) {
    ViewForm t;
    gui::Rectangle before = t.view->BoundsPixels();
    int sizes = 0;
    t.view->SizeChanged().Attach([&] { ++sizes; });
    for (int i = 0; i < 2; ++i) {
        VARIANT url = win::StringToVariantBSTR("http://127.0.0.1/frame.html");
        VARIANT ref;
        ::VariantInit(&ref);
        // The event passes its address as a reference to a variant, so url must stay alive until
        // Fire has returned and is cleared only after that.
        win::SetPVariant(ref, &url);
        t.fake->Fire(DISPID_DOCUMENTCOMPLETE, {ref, win::IntToVariantI4(0)});
        ::VariantClear(&url);
    }
    // The nudges are delayed, so right after both events nothing has changed size yet.
    EXPECT_EQ(sizes, 0);
    // Each nudge grows the width by one pixel and sets it back: two size changes.
    EXPECT_TRUE(PumpUntil([&] { return sizes >= 4; }));
    PumpFor(150);
    EXPECT_EQ(sizes, 4);
    EXPECT_EQ(t.view->BoundsPixels(), before);
}

TEST_F(GuiTest, WebViewPropertiesAndSwitches) {
    ViewForm t;
    t.Count();
    int shortcutsChanged = 0;
    t.view->ShortcutsEnabledChanged().Attach([&] { ++shortcutsChanged; });
    // Shortcuts are off by default, as the key test further down shows, so the count of 1 means
    // that the setter publishes even when the value stays the same.
    t.view->SetShortcutsEnabled(false);
    EXPECT_EQ(shortcutsChanged, 1);
    ASSERT_TRUE(t.view->Property("ShortcutsEnabled")->Set(true));
    EXPECT_TRUE(t.view->ShortcutsEnabled());
    EXPECT_EQ(shortcutsChanged, 2);
    ASSERT_TRUE(t.view->Property("NativeContextMenuEnabled")->Set(true));
    EXPECT_TRUE(t.view->NativeContextMenuEnabled());

    Property* url = t.view->Property("URL");
    ASSERT_TRUE(url);
    ASSERT_TRUE(url->Set(std::string("http://127.0.0.1/one.html")));
    // The property starts the navigation without Open, so the test waits for the page itself.
    // Without the wait the next check could read the address too early.
    ASSERT_TRUE(PumpUntil([&] { return t.completed == 1; }));
    EXPECT_EQ(std::any_cast<std::string>(url->Get()), "http://127.0.0.1/one.html");
    // The property compares first; SetURL navigates again.
    ASSERT_TRUE(url->Set(std::string("http://127.0.0.1/one.html")));
    EXPECT_EQ(t.fake->Navigations().size(), 1u);
    ASSERT_TRUE(t.Open("http://127.0.0.1/one.html"));
    EXPECT_EQ(t.fake->Navigations().size(), 2u);
    ASSERT_TRUE(t.view->Refresh());
    EXPECT_EQ(t.fake->Refreshes(), 1);
}

// OleInitialize is counted per thread, so each view has to give back exactly its own call. One too
// many from the first view would take OLE away from the second, which still has to load a page.
TEST_F(GuiTest, TwoWebViewsEachBalanceTheirOleInitialisation) {
    ViewForm a, b;
    ASSERT_TRUE(a.view && b.view);
    a.form.reset();
    b.Count();
    ASSERT_TRUE(b.Open("http://127.0.0.1/still.html"));
    EXPECT_EQ(b.completed, 1);
}

TEST_F(GuiTest, FormOffersKeysToTheBrowserOfAWebViewAroundTheFocus) {
    ViewForm t;
    t.fake->SetAcceleratorKey(VK_F5);
    MSG msg{};
    // The key is addressed to the browser's own window, which lies inside the view. That is how
    // the form can tell which view to offer it to.
    msg.hwnd = t.fake->Window();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F5;
    // Off by default: the browser gets its keys by dispatch only.
    EXPECT_FALSE(t.form->handleKeyDown(msg));
    EXPECT_EQ(t.fake->AcceleratorsUsed(), 0);
    t.view->SetShortcutsEnabled(true);
    EXPECT_TRUE(t.form->handleKeyDown(msg));
    EXPECT_EQ(t.fake->AcceleratorsUsed(), 1);
    // A key the page does not use, and a key for a window outside the web view.
    msg.wParam = 'X';
    EXPECT_FALSE(t.form->handleKeyDown(msg));
    msg.wParam = VK_F5;
    // The form's own window is not inside the view, so even F5 is not offered there and the count
    // of used keys stays at 1.
    msg.hwnd = t.form->Handle();
    EXPECT_FALSE(t.form->handleKeyDown(msg));
    EXPECT_EQ(t.fake->AcceleratorsUsed(), 1);
    msg.wParam = 'X';
    // The result follows TranslateAccelerator, the other way round from handleKeyDown: 0 (S_OK)
    // means the key was used, 1 (S_FALSE) that it was not. The message still names the form's
    // window, so this method does not check the window itself.
    EXPECT_EQ(t.view->inPlaceActiveObjectTranslateAccelerator(msg), 1);
    msg.wParam = VK_F5;
    EXPECT_EQ(t.view->inPlaceActiveObjectTranslateAccelerator(msg), 0);
}

TEST_F(GuiTest, WebViewWithoutABrowserShowsAPlaceholder) {
    // With false the factory fails, yet New must still succeed and give a view that shows the
    // placeholder text.
    ViewForm t(false);
    ASSERT_TRUE(t.view);
    EXPECT_EQ(t.view->BrowserObject(), nullptr);
    EXPECT_EQ(t.view->Text(), kWebBrowserUnavailableText);
    auto s = t.view->SetURL("http://127.0.0.1/");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Text(), "web browser not available");
    EXPECT_FALSE(t.view->Refresh());
    // The property has no way to return an error, so it gives the empty text where the view has no
    // browser to ask.
    EXPECT_EQ(std::any_cast<std::string>(t.view->Property("URL")->Get()), "");
    // Nothing is checked after this: the placeholder only has to get through being shown and
    // painted.
    t.form->Show();
    ::UpdateWindow(t.form->Handle());
}

// The system's control, where there is one with its HTML engine; otherwise the placeholder.
// Regression: without the engine (Wine's tests and program prefixes leave it out) the control was
// made anyway and every page stayed a white box without a word.
TEST_F(GuiTest, WebViewOfTheSystemBrowserOrItsPlaceholder) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewVBoxLayout()));
    auto view = WebView::New(*form.ClientComposite());
    ASSERT_TRUE(view) << view.error().Text();
    // Asked while the view keeps OLE initialised on this thread.
    const CLSID htmlDocument = {
        0x25336920, 0x03f9, 0x11cf, {0x8f, 0xd0, 0x00, 0xaa, 0x00, 0x68, 0x6f, 0x13}};
    win::ComPtr<IClassFactory> engine;
    // Asks for the engine's class factory only, which tells whether it is installed without
    // creating a document.
    const bool engineThere = SUCCEEDED(::CoGetClassObject(
        htmlDocument, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, engine.putVoid()));
    // Puts into the test report which of the two outcomes this machine gave, since both can pass.
    RecordProperty("browser", (*view)->BrowserObject() ? "system" : "placeholder");
    // Checked in one direction only: without the engine there must be no browser, but with it the
    // control may still be unavailable, and the placeholder is accepted below.
    if (!engineThere) {
        EXPECT_EQ((*view)->BrowserObject(), nullptr);
    }
    if ((*view)->BrowserObject()) {
        EXPECT_EQ((*view)->Text(), "");
    } else {
        EXPECT_EQ((*view)->Text(), kWebBrowserUnavailableText);
    }
}

// Shows a fake page beside the placeholder for a screenshot (KESTREL_SHOT set).
TEST_F(GuiTest, WebViewScreenshot) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewHBoxLayout()));
    auto fake = FakeBrowser::New();
    auto page = WebView::New(*form.ClientComposite(), FactoryOf(fake));
    ASSERT_TRUE(page);
    auto none =
        WebView::New(*form.ClientComposite(), []() -> data::Result<win::ComPtr<IOleObject>> {
            return data::Fail("CoGetClassObject: Error -2147221164");
        });
    ASSERT_TRUE(none);
    // A third view, with whatever browser the system offers, stands beside the fake page and the
    // placeholder.
    auto system = WebView::New(*form.ClientComposite());
    ASSERT_TRUE(system);
    ASSERT_TRUE(form.SetBounds({40, 40, 900, 400}));
    form.Show();
    ASSERT_TRUE((*page)->SetURL("http://127.0.0.1/help/Welcome"));
    // The outcome is recorded and not asserted, as SetURL fails on a machine without a system
    // browser.
    auto shown = (*system)->SetURL("about:blank");
    RecordProperty("system", shown ? "navigates" : shown.error().Text());
    PumpFor(3000);
    testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
