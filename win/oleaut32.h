#pragma once
// BSTR strings and typed access to VARIANT values.

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "data/Error.h"

namespace win {

// Owns a BSTR (SysAllocString / SysFreeString).
class Bstr {
  public:
    Bstr() = default;
    // A copy of the text. A text holding a NUL is cut at it (a BSTR made for a call is read as a
    // NUL-terminated string by the callee).
    explicit Bstr(std::string_view text);
    static Bstr Attach(BSTR b) {
        Bstr result;
        result.b_ = b;
        return result;
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        std::swap(b_, other.b_);
        return *this;
    }
    ~Bstr() { ::SysFreeString(b_); }

    BSTR get() const { return b_; }
    BSTR* put() {
        ::SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    BSTR Detach() { return std::exchange(b_, nullptr); }
    std::string Text() const;

  private:
    BSTR b_ = nullptr;
};

// The text of a BSTR up to its first NUL; the empty text for null.
std::string BSTRToString(BSTR b);

// Owns a VARIANT (VariantClear at the end).
class Variant {
  public:
    Variant() { ::VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&v_); }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }

  private:
    VARIANT v_;
};

VARIANT IntToVariantI4(LONG value);
// The BSTR inside belongs to the caller (free it with VariantClear or SysFreeString).
VARIANT StringToVariantBSTR(std::string_view text);

// Typed getters: the value when the VARIANT holds that type, else the zero value and an error
// naming the VARIANT. The Must forms raise a fault instead.
data::Result<LONG> Long(const VARIANT& v);
data::Result<ULONG> ULong(const VARIANT& v);
data::Result<VARIANT_BOOL> Bool(const VARIANT& v);
data::Result<BSTR> BSTRValue(const VARIANT& v);
data::Result<IDispatch*> PDispatch(const VARIANT& v);
data::Result<VARIANT*> PVariant(const VARIANT& v);
data::Result<VARIANT_BOOL*> PBool(const VARIANT& v);
data::Result<IDispatch**> PPDispatch(const VARIANT& v);
data::Result<SAFEARRAY*> PSafeArray(const VARIANT& v);

LONG MustLong(const VARIANT& v);
VARIANT_BOOL MustBool(const VARIANT& v);
BSTR MustBSTR(const VARIANT& v);

void SetLong(VARIANT& v, LONG value);
void SetULong(VARIANT& v, ULONG value);
void SetBool(VARIANT& v, VARIANT_BOOL value);
void SetBSTR(VARIANT& v, BSTR value);
void SetPDispatch(VARIANT& v, IDispatch* value);
void SetPVariant(VARIANT& v, VARIANT* value);
void SetPBool(VARIANT& v, VARIANT_BOOL* value);
void SetPPDispatch(VARIANT& v, IDispatch** value);
void SetPSafeArray(VARIANT& v, SAFEARRAY* value, VARTYPE elementType);

}  // namespace win
