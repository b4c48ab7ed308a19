#pragma once
// One base for the COM objects this program implements: the reference count and QueryInterface
// over a list of interfaces, in one place.
//
//     class Sink final : public win::ComObject<Sink, IDispatch> {
//       public:
//         std::array<win::ComInterface, 2> Interfaces() {
//             return {{{&IID_IUnknown, this}, {&IID_IDispatch, this}}};
//         }
//         ...
//     };
//
// An object whose interfaces are separate parts sharing one count (as a control's host site is)
// derives each part from ComPart, which hands the IUnknown calls to the object.

#include <windows.h>

#include <unknwn.h>

#include <atomic>

#include "win/shdocvw.h"

namespace win {

// One interface an object answers: its identifier and the pointer handed out for it.
struct ComInterface {
    const IID* iid;
    IUnknown* object;
};

// Implements IUnknown for `Derived`, which derives from it and names what it answers in
// `Interfaces()` (a range of ComInterface). A new object holds one reference, its creator's;
// the last Release deletes it (Derived's destructor must be reachable from here).
template <class Derived, class... Implemented>
class ComObject : public Implemented... {
  public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        for (const ComInterface& entry : static_cast<Derived*>(this)->Interfaces()) {
            if (!SameIID(riid, *entry.iid)) continue;
            entry.object->AddRef();
            *ppv = entry.object;
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

  protected:
    ComObject() = default;
    ~ComObject() = default;

  private:
    std::atomic<ULONG> refs_{1};
};

// One interface of an object made of parts: identity and lifetime are the object's (`outer`).
template <class Interface>
class ComPart : public Interface {
  public:
    explicit ComPart(IUnknown& outer) : outer_(outer) {}
    ComPart(const ComPart&) = delete;
    ComPart& operator=(const ComPart&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return outer_.QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return outer_.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return outer_.Release(); }

  protected:
    ~ComPart() = default;

  private:
    IUnknown& outer_;
};

}  // namespace win
