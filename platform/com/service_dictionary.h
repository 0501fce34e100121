// The dictionary of the system's scripting runtime ("Scripting.Dictionary"),
// which the application uses as its service dictionary: keys are VARIANTs,
// items are VARIANTs.
//
// Keys: texts compare by CompareMode (0 binary, 1 text: without regard to
// case); numbers compare by value (an integer key and the same number as a
// double are the same key); objects compare by identity; VT_EMPTY is a key
// of its own.
//
// Two departures from the dictionary that the Windows runtime ships, because
// they hide mistakes: Add on an existing key fails (CTL_E_KEYALREADYEXISTS)
// and leaves the entry alone, and reading the item of a missing key is an
// error (CTL_E_ELEMENTNOTFOUND) instead of quietly adding an empty entry.
// Writing the item of a missing key (put_Item) adds it, as documented.
//
// The dictionary's class is in the class table from its first use, under
// its CLSID and the ProgID "Scripting.Dictionary" (the table enters it when
// it is created, so no link option can leave it out).
#pragma once

#include "com/com_types.h"
#include "com/unknown.h"
#include "com/variant.h"

// Errors of the scripting runtime's dictionary.
inline constexpr HRESULT CTL_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x800A0020u);
inline constexpr HRESULT CTL_E_KEYALREADYEXISTS = static_cast<HRESULT>(0x800A01C9u);
inline constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = static_cast<HRESULT>(0x800A0005u);

enum CompareMethod : LONG {
    BinaryCompare = 0,
    TextCompare = 1,
    DatabaseCompare = 2,
};

// The dictionary interface in its slot order.
struct IDictionary : IDispatch {
    virtual HRESULT putref_Item(VARIANT* key, VARIANT* item) = 0;
    virtual HRESULT put_Item(VARIANT* key, VARIANT* item) = 0;
    virtual HRESULT get_Item(VARIANT* key, VARIANT* item) = 0;
    virtual HRESULT Add(VARIANT* key, VARIANT* item) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Exists(VARIANT* key, VARIANT_BOOL* exists) = 0;
    // The items / keys as a VT_ARRAY|VT_VARIANT vector, lower bound 0, in
    // insertion order.
    virtual HRESULT Items(VARIANT* items) = 0;
    // Renames an existing key (the item stays).
    virtual HRESULT put_Key(VARIANT* key, VARIANT* newKey) = 0;
    virtual HRESULT Keys(VARIANT* keys) = 0;
    virtual HRESULT Remove(VARIANT* key) = 0;
    virtual HRESULT RemoveAll() = 0;
    // Only an empty dictionary changes its mode (CTL_E_ILLEGALFUNCTIONCALL).
    virtual HRESULT put_CompareMode(CompareMethod mode) = 0;
    virtual HRESULT get_CompareMode(CompareMethod* mode) = 0;
    virtual HRESULT _NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_HashVal(VARIANT* key, VARIANT* hash) = 0;

protected:
    ~IDictionary() = default;
};
KV_DEFINE_IID(IDictionary, "{42C642C1-97E1-11CF-978F-00A02463E06F}");

inline constexpr CLSID CLSID_Dictionary = kvGuidLiteral("{EE09B103-97E0-11CF-978F-00A02463E06F}");

// A new, empty dictionary (CompareMode 0), as CoCreateInstance would make it.
KV_COM_API HRESULT kvCreateServiceDictionary(IDictionary** out);
// A new factory of the dictionary's class, with one reference for the
// caller (the class table's seed).
KV_COM_API HRESULT kvNewServiceDictionaryFactory(IClassFactory** out);

// Helpers for the common case of text keys and object items.
// Adds key -> VT_DISPATCH item (a further reference is held by the entry).
KV_COM_API HRESULT kvDictionaryAddObject(IDictionary* dict, const char* key, IDispatch* item);
// True when the key is present.
KV_COM_API bool kvDictionaryExists(IDictionary* dict, const char* key);
// The item of key into *item (an initialised VARIANT); CTL_E_ELEMENTNOTFOUND
// when missing.
KV_COM_API HRESULT kvDictionaryGet(IDictionary* dict, const char* key, VARIANT* item);
KV_COM_API HRESULT kvDictionaryRemove(IDictionary* dict, const char* key);
