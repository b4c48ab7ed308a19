#pragma once
// COM: reference-counted interface pointers and per-thread OLE initialisation.

#include <windows.h>

#include <objbase.h>
#include <ole2.h>

#include <utility>

#include "data/Error.h"
#include "win/win.h"

namespace win {

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference that the caller already owns (as returned by a COM call).
    static ComPtr Attach(T* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    // Adds a reference of its own.
    static ComPtr Share(T* p) {
        if (p) p->AddRef();
        return Attach(p);
    }
    ComPtr(const ComPtr& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset() {
        if (T* old = std::exchange(p_, nullptr)) old->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The address for an out parameter; any held reference is released first.
    T** put() {
        Reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* Detach() { return std::exchange(p_, nullptr); }

    template <class U>
    data::Result<ComPtr<U>> As(REFIID iid) const {
        ComPtr<U> result;
        HRESULT hr = p_ ? p_->QueryInterface(iid, result.putVoid()) : E_POINTER;
        if (Failed(hr)) return data::Fail(ErrorFromHRESULT("QueryInterface", hr));
        return result;
    }

  private:
    T* p_ = nullptr;
};

// OLE on the calling thread for the life of the object (OleInitialize; S_FALSE counts as success
// and is balanced too).
class OleInitializer {
  public:
    OleInitializer() : hr_(::OleInitialize(nullptr)) {}
    OleInitializer(const OleInitializer&) = delete;
    OleInitializer& operator=(const OleInitializer&) = delete;
    ~OleInitializer() {
        if (ok()) ::OleUninitialize();
    }
    bool ok() const { return hr_ == S_OK || hr_ == S_FALSE; }
    HRESULT result() const { return hr_; }

  private:
    HRESULT hr_;
};

// Memory that a shell or COM call allocated, freed with CoTaskMemFree.
template <class T>
class CoTaskMem {
  public:
    CoTaskMem() = default;
    CoTaskMem(const CoTaskMem&) = delete;
    CoTaskMem& operator=(const CoTaskMem&) = delete;
    ~CoTaskMem() { ::CoTaskMemFree(p_); }
    T* get() const { return p_; }
    T** put() {
        ::CoTaskMemFree(p_);
        p_ = nullptr;
        return &p_;
    }

  private:
    T* p_ = nullptr;
};

}  // namespace win
