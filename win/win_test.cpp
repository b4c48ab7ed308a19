/*
 * Tests the Win32 layer against the running system: errors, the GUI thread check, COM objects,
 * optional procedures, and BSTR and VARIANT helpers. Two small COM classes add to a counter of the
 * test when they are destroyed, which shows exactly when the last reference goes. The thread test
 * resets the remembered GUI thread before it starts and turns assertions off again when it is
 * done.
 */
#include "win/win.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "data/Log.h"
#include "data/SystemError.h"
#include "win/assert.h"
#include "win/comobject.h"
#include "win/gdiplus.h"
#include "win/ole32.h"
#include "win/oleaut32.h"
#include "win/user32.h"

namespace win {
namespace {

// The test sets the thread's last error itself, so an earlier call cannot affect the result.
TEST(Errors, LastErrorNamesTheFunctionAndCode) {
    ::SetLastError(0);
    EXPECT_EQ(LastError("SetParent").Message(), "SetParent");
    ::SetLastError(1400);
    auto e = LastError("SetParent");
    EXPECT_EQ(e.Message(), "SetParent: Error 1400");
    EXPECT_EQ(e.Code(), 1400);
    EXPECT_EQ(ErrorFromHRESULT("CoGetClassObject", E_FAIL).Message(),
              "CoGetClassObject: Error -2147467259");
    // S_FALSE is 1, a success code; a check for nonzero would count it as a failure.
    EXPECT_FALSE(Failed(S_FALSE));
    EXPECT_EQ(e.Kind(), data::ErrorKind::Failure);
    ASSERT_NE(e.System(), nullptr);
    EXPECT_EQ(e.System()->operation, "SetParent");
    // The text is compared with SystemErrorText, not a literal, because its wording depends on the
    // system's language.
    EXPECT_EQ(e.System()->text, data::SystemErrorText(1400));
    EXPECT_TRUE(Failed(E_FAIL));
    EXPECT_EQ(Utf16PtrToString(nullptr), "");
    EXPECT_EQ(Utf16PtrToString(L""), "");
    // U+00E9 becomes the bytes C3 A9 and U+00E0 becomes C3 A0.
    EXPECT_EQ(Utf16PtrToString(L"d\u00e9j\u00e0"), "d\xc3\xa9j\xc3\xa0");
}

TEST(Errors, SystemKindsAndTextsTravelWithTheFixedMessage) {
    const data::Error denied = ErrorWithCode("SetParent", ERROR_ACCESS_DENIED);
    EXPECT_EQ(denied.Message(), "SetParent: Error 5");
    EXPECT_EQ(denied.Kind(), data::ErrorKind::AccessDenied);
    ASSERT_NE(denied.System(), nullptr);
    EXPECT_FALSE(denied.System()->text.empty());
    // The macro wraps code 1223 as 0x800704C7. The kind is still recognised as Cancelled, while
    // Code() keeps the wrapped, negative value.
    const data::Error cancelled = ErrorFromHRESULT("Show", HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_EQ(cancelled.Kind(), data::ErrorKind::Cancelled);
    EXPECT_EQ(cancelled.Code(), static_cast<long>(HRESULT_FROM_WIN32(ERROR_CANCELLED)));
}

TEST(GuiThread, FirstCheckFixesTheThreadAndAssertionsStopOthers) {
    // An earlier test may already have fixed a GUI thread; without the reset the next expectation
    // would depend on test order.
    ResetMessageThreadForTest();
    EXPECT_FALSE(IsMessageThread());
    CheckMessageThread();
    EXPECT_TRUE(IsMessageThread());
    bool otherIsGui = true, thrown = false;
    data::LogCapture log;  // the failed assertion is written to the program's log
    std::thread([&] {
        otherIsGui = IsMessageThread();
        CheckMessageThread();  // silent while assertions are off
        SetUseAssert(true);
        // The fault has to be caught inside the lambda, since an exception that leaves a thread's
        // function ends the process.
        try {
            // The check throws before the null window reaches the system.
            SendMessage(nullptr, WM_NULL, 0, 0);
        } catch (const data::Fault& fault) {
            thrown = fault.error().Message() == "assert failed: win.CheckMessageThread";
        }
        SetUseAssert(false);
    }).join();
    // After join() the other thread has finished, so both flags can be read without a lock.
    EXPECT_FALSE(otherIsGui);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(log.Contains("assert failed: win.CheckMessageThread"));
}

// Two interfaces of one object, counting its deletion.
class Pair final : public ComObject<Pair, IOleWindow, IPersist> {
  public:
    explicit Pair(int& deleted) : deleted_(deleted) {}
    std::array<ComInterface, 3> Interfaces() {
        // Both bases derive from IUnknown, so the cast must pick one. Answering every IUnknown
        // query with the same pointer keeps COM's identity rule, by which clients compare objects.
        return {{{&IID_IUnknown, static_cast<IOleWindow*>(this)},
                 {&IID_IOleWindow, static_cast<IOleWindow*>(this)},
                 {&IID_IPersist, static_cast<IPersist*>(this)}}};
    }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }

  private:
    // The destructor is private, so a test cannot delete the object or put it on the stack; the
    // friend declaration lets the base class reach it.
    friend ComObject;
    ~Pair() { ++deleted_; }
    int& deleted_;
};

TEST(ComObjects, AnswerTheirInterfacesAndLiveWhileReferenced) {
    int deleted = 0;
    // The new object starts with one reference, which Attach takes over without adding another.
    auto pair = ComPtr<Pair>::Attach(new Pair(deleted));
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(pair->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
    EXPECT_EQ(unknown.get(), static_cast<IOleWindow*>(pair.get()));
    ComPtr<IPersist> persist;
    ASSERT_EQ(unknown->QueryInterface(IID_IPersist, persist.putVoid()), S_OK);
    EXPECT_EQ(persist.get(), static_cast<IPersist*>(pair.get()));
    // Starts non-null to prove that a failed query clears the pointer.
    void* none = &deleted;
    EXPECT_EQ(persist->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(persist->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // Three references exist here: pair, unknown and persist. Dropping two must leave the object
    // alive, whichever interface the last one was obtained through.
    pair.Reset();
    unknown.Reset();
    EXPECT_EQ(deleted, 0);
    persist.Reset();  // the last reference
    EXPECT_EQ(deleted, 1);
}

// An object made of parts: a part's identity and count are the object's.
class Frame final : public ComObject<Frame, IOleWindow> {
  public:
    class PersistPart final : public ComPart<IPersist> {
      public:
        using ComPart::ComPart;
        HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    };
    // The part receives the frame as its owner, to which its queries and reference counts go.
    explicit Frame(int& deleted) : persist(*this), deleted_(deleted) {}
    std::array<ComInterface, 3> Interfaces() {
        // IPersist is answered with the address of a member, not of a base class as in Pair.
        return {{{&IID_IUnknown, this}, {&IID_IOleWindow, this}, {&IID_IPersist, &persist}}};
    }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    PersistPart persist;

  private:
    friend ComObject;
    ~Frame() { ++deleted_; }
    int& deleted_;
};

TEST(ComObjects, PartsShareTheObjectsIdentityAndCount) {
    int deleted = 0;
    auto frame = ComPtr<Frame>::Attach(new Frame(deleted));
    // Share adds a reference through the part. It counts for the whole frame, so the frame
    // outlives the two resets below and goes with this one.
    auto persist = ComPtr<IPersist>::Share(&frame->persist);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
    EXPECT_EQ(unknown.get(), static_cast<IOleWindow*>(frame.get()));
    frame.Reset();
    unknown.Reset();
    EXPECT_EQ(deleted, 0);
    persist.Reset();
    EXPECT_EQ(deleted, 1);
}

TEST(OptionalProcedures, AnswerWithOrWithoutTheSystem) {
    HWND desktop = ::GetDesktopWindow();
    EXPECT_GT(win::GetDpiForWindow(desktop), 0u);
    // The fallback ignores the DPI, so the test uses a metric that is expected to be equal on both
    // paths.
    EXPECT_EQ(win::GetSystemMetricsForDpi(SM_CXSCREEN, 96), ::GetSystemMetrics(SM_CXSCREEN));
}

TEST(GpStatus, Names) {
    EXPECT_EQ(GpStatusString(0), "Ok");
    // 21 is the last named status; 22 and -1 test the values just outside the range at either end.
    EXPECT_EQ(GpStatusString(21), "ProfileNotFound");
    EXPECT_EQ(GpStatusString(22), "Unknown Status Value");
    EXPECT_EQ(GpStatusString(-1), "Unknown Status Value");
}

TEST(Com, BstrAndVariants) {
    EXPECT_EQ(BSTRToString(nullptr), "");
    const wchar_t units[] = {L'a', 0, L'b'};
    // The explicit length keeps the NUL inside the string: the BSTR counts 3 units, while Text()
    // stops at the NUL and gives "a".
    Bstr withNul = Bstr::Attach(::SysAllocStringLen(units, 3));
    EXPECT_EQ(::SysStringLen(withNul.get()), 3u);
    EXPECT_EQ(withNul.Text(), "a");
    Bstr text("h\xc3\xa9");
    EXPECT_EQ(text.Text(), "h\xc3\xa9");

    VARIANT i4 = IntToVariantI4(-5);
    EXPECT_EQ(i4.vt, VT_I4);
    EXPECT_EQ(*Long(i4), -5);
    VARIANT b = StringToVariantBSTR("x");
    EXPECT_EQ(b.vt, VT_BSTR);
    EXPECT_EQ(::SysStringLen(b.bstrVal), 1u);
    // A wrong variant type is an error result from Long but a thrown Fault from MustLong. Neither
    // takes the string, which the variant owns until VariantClear.
    auto wrong = Long(b);
    ASSERT_FALSE(wrong);
    EXPECT_TRUE(wrong.error().Message().starts_with("Error: Long() v.Vt !=  VT_I4, ptr=0x") ||
                wrong.error().Message().starts_with("Error: Long() v.Vt !=  VT_I4, ptr="));
    EXPECT_THROW(MustLong(b), data::Fault);
    ::VariantClear(&b);

    VARIANT array;
    ::VariantInit(&array);
    SetPSafeArray(array, nullptr, VT_UI1);
    // 8209 is VT_ARRAY (8192) plus VT_UI1 (17).
    EXPECT_EQ(array.vt, 8209);
    // The type alone is enough for success here, as the array pointer is null.
    EXPECT_TRUE(PSafeArray(array));
}

}  // namespace
}  // namespace win
