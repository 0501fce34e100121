// Small COM objects shared by the tests: they count constructions,
// destructions and final-release calls so tests can see lifetimes.
#pragma once

#include "com/com_object.h"
#include "com/unknown.h"

struct ITestThing : IDispatch {
    virtual HRESULT GetValue(LONG* value) = 0;
};
KV_DEFINE_IID(ITestThing, "{6A1C2F10-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");

struct ITestOther : IUnknown {
    virtual LONG Ping() = 0;
};
KV_DEFINE_IID(ITestOther, "{6A1C2F11-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");

// Never implemented by any test object.
struct ITestAbsent : IUnknown {};
KV_DEFINE_IID(ITestAbsent, "{6A1C2F12-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");

struct LifeCounts {
    int constructed = 0;
    int destroyed = 0;
    int finalReleased = 0;
    int alive() const { return constructed - destroyed; }
};

class TestThing : public ITestThing, public ITestOther {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<ITestThing>, KvEntryVia<IDispatch, ITestThing>, KvEntry<ITestOther>>;

    static inline LifeCounts counts;
    static inline HRESULT constructResult = S_OK;

    explicit TestThing(LONG value = 7) : value_(value) { ++counts.constructed; }
    ~TestThing() { ++counts.destroyed; }

    HRESULT finalConstruct() { return constructResult; }
    void finalRelease() {
        ++counts.finalReleased;
        // A reference taken and dropped while tearing down must not destroy
        // the object a second time.
        static_cast<ITestThing*>(this)->AddRef();
        static_cast<ITestThing*>(this)->Release();
    }

    HRESULT GetValue(LONG* value) override {
        if (!value) return E_POINTER;
        *value = value_;
        return S_OK;
    }
    LONG Ping() override { return value_ + 1; }

    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    LONG value_;
};

// A new TestThing held by one reference (null when creation failed).
inline KvComPtr<ITestThing> makeThing(LONG value = 7) {
    KvComObject<TestThing>* obj = nullptr;
    if (FAILED(KvComObject<TestThing>::createInstance(&obj, value))) return {};
    return KvComPtr<ITestThing>(obj);
}

// An object with one interface and no IDispatch.
class PlainThing : public ITestOther {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ITestOther>>;
    static inline LifeCounts counts;

    PlainThing() { ++counts.constructed; }
    ~PlainThing() { ++counts.destroyed; }
    LONG Ping() override { return 1; }
};

inline KvComPtr<ITestOther> makePlain() {
    KvComObject<PlainThing>* obj = nullptr;
    if (FAILED(KvComObject<PlainThing>::createInstance(&obj))) return {};
    return KvComPtr<ITestOther>(obj);
}
