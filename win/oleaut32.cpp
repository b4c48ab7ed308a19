#include "win/oleaut32.h"

#include <cstdio>
#include <cstring>

#include "data/Must.h"
#include "data/Utf.h"

namespace win {

Bstr::Bstr(std::string_view text) {
    std::wstring wide = data::Wide(text.substr(0, text.find('\0')));
    b_ = ::SysAllocString(wide.c_str());
}

std::string Bstr::Text() const {
    return BSTRToString(b_);
}

std::string BSTRToString(BSTR b) {
    if (!b) return {};
    UINT n = ::SysStringLen(b);
    if (n > 200'000'000) n = 200'000'000;
    std::wstring_view units(b, n);
    return data::Utf8(units.substr(0, units.find(L'\0')));
}

VARIANT IntToVariantI4(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    SetLong(v, value);
    return v;
}

VARIANT StringToVariantBSTR(std::string_view text) {
    VARIANT v;
    ::VariantInit(&v);
    SetBSTR(v, Bstr(text).Detach());
    return v;
}

namespace {

// The VARIANT's address and fields, as the getters' errors show them.
std::string Describe(const VARIANT& v) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&v));
    std::string text = std::string(", ptr=") + address + ", value={Vt:" + std::to_string(v.vt);
    unsigned char bytes[22];
    std::memcpy(bytes, reinterpret_cast<const unsigned char*>(&v) + 2, sizeof bytes);
    text += " Data:[";
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i) text += ' ';
        text += std::to_string(bytes[i]);
    }
    return text + "]}";
}

template <class T>
data::Result<T> Get(const VARIANT& v, bool ok, T value, const char* what) {
    if (ok) return value;
    return data::Fail(std::string(what) + Describe(v));
}

}  // namespace

data::Result<LONG> Long(const VARIANT& v) {
    return Get<LONG>(v, v.vt == VT_I4, v.lVal, "Error: Long() v.Vt !=  VT_I4");
}
data::Result<ULONG> ULong(const VARIANT& v) {
    return Get<ULONG>(v, v.vt == VT_UI4, v.ulVal, "Error: ULong() v.Vt !=  VT_UI4");
}
data::Result<VARIANT_BOOL> Bool(const VARIANT& v) {
    return Get<VARIANT_BOOL>(v, v.vt == VT_BOOL, v.boolVal, "Error: Bool() v.Vt !=  VT_BOOL");
}
data::Result<BSTR> BSTRValue(const VARIANT& v) {
    return Get<BSTR>(v, v.vt == VT_BSTR, v.bstrVal, "Error: BSTR() v.Vt !=  VT_BSTR");
}
data::Result<IDispatch*> PDispatch(const VARIANT& v) {
    return Get<IDispatch*>(v, v.vt == VT_DISPATCH, v.pdispVal,
                           "Error: PDispatch() v.Vt !=  VT_DISPATCH");
}
data::Result<VARIANT*> PVariant(const VARIANT& v) {
    return Get<VARIANT*>(v, v.vt == (VT_BYREF | VT_VARIANT), v.pvarVal,
                         "Error: PVariant() v.Vt !=  VT_BYREF|VT_VARIANT");
}
data::Result<VARIANT_BOOL*> PBool(const VARIANT& v) {
    return Get<VARIANT_BOOL*>(v, v.vt == (VT_BYREF | VT_BOOL), v.pboolVal,
                              "Error: PBool() v.Vt !=  VT_BYREF|VT_BOOL");
}
data::Result<IDispatch**> PPDispatch(const VARIANT& v) {
    return Get<IDispatch**>(v, v.vt == (VT_BYREF | VT_DISPATCH), v.ppdispVal,
                            "PPDispatch() v.Vt !=  VT_BYREF|VT_DISPATCH");
}
data::Result<SAFEARRAY*> PSafeArray(const VARIANT& v) {
    return Get<SAFEARRAY*>(v, (v.vt & VT_ARRAY) == VT_ARRAY, v.parray,
                           "Error: PSafeArray() (v.Vt & VT_ARRAY) != VT_ARRAY");
}

LONG MustLong(const VARIANT& v) {
    return data::Must(Long(v));
}
VARIANT_BOOL MustBool(const VARIANT& v) {
    return data::Must(Bool(v));
}
BSTR MustBSTR(const VARIANT& v) {
    return data::Must(BSTRValue(v));
}

void SetLong(VARIANT& v, LONG value) {
    v.vt = VT_I4;
    v.lVal = value;
}
void SetULong(VARIANT& v, ULONG value) {
    v.vt = VT_UI4;
    v.ulVal = value;
}
void SetBool(VARIANT& v, VARIANT_BOOL value) {
    v.vt = VT_BOOL;
    v.boolVal = value;
}
void SetBSTR(VARIANT& v, BSTR value) {
    v.vt = VT_BSTR;
    v.bstrVal = value;
}
void SetPDispatch(VARIANT& v, IDispatch* value) {
    v.vt = VT_DISPATCH;
    v.pdispVal = value;
}
void SetPVariant(VARIANT& v, VARIANT* value) {
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = value;
}
void SetPBool(VARIANT& v, VARIANT_BOOL* value) {
    v.vt = VT_BYREF | VT_BOOL;
    v.pboolVal = value;
}
void SetPPDispatch(VARIANT& v, IDispatch** value) {
    v.vt = VT_BYREF | VT_DISPATCH;
    v.ppdispVal = value;
}
void SetPSafeArray(VARIANT& v, SAFEARRAY* value, VARTYPE elementType) {
    v.vt = elementType | VT_ARRAY;
    v.parray = value;
}

}  // namespace win
