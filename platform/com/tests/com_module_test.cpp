#include "com/class_factory.h"
#include "com/com_module.h"
#include "com/tests/memory_registrar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class Counted : public IUnknown {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IUnknown>>;
    static inline int made = 0;
    Counted() { ++made; }
};

inline constexpr CLSID CLSID_Counted = kvGuidLiteral("{0A1B2C3D-0000-4000-8000-000000000001}");
inline constexpr CLSID CLSID_Single = kvGuidLiteral("{0A1B2C3D-0000-4000-8000-000000000002}");

const KvClassScript kScripts[] = {
    {1, "{0A1B2C3D-0000-4000-8000-000000000001}", "Test.Counted", "Counted Class", KvServerKind::InprocServer,
     "Apartment", true},
    {2, "{0A1B2C3D-0000-4000-8000-000000000002}", "Test.Single", "Single Class", KvServerKind::LocalAutomation,
     nullptr, false},
};

HRESULT makeStd(IClassFactory** out)
{
    return kvMakeClassFactory<KvStdClassFactory, Counted>(out);
}

HRESULT makeSingle(IClassFactory** out)
{
    return kvMakeClassFactory<KvSingletonClassFactory, Counted>(out);
}

const KvObjectMapEntry kMap[] = {
    {&CLSID_Counted, 1, makeStd},
    {nullptr, 2, nullptr}, // registered, not creatable
    {&CLSID_Single, 2, makeSingle},
    {nullptr, 0, nullptr}, // nothing to register yet
};

TEST(ComModule, ClassObjectsAndFactories)
{
    KvComModule m;
    m.init(kMap, 4, kScripts, 2, kvGuidLiteral("{0A1B2C3D-0000-4000-8000-0000000000FF}"), "Test Library");
    KvComPtr<IClassFactory> f1, f2;
    ASSERT_EQ(m.getClassObject(CLSID_Counted, IID_IClassFactory, f1.putVoid()), S_OK);
    ASSERT_EQ(m.getClassObject(CLSID_Counted, IID_IClassFactory, f2.putVoid()), S_OK);
    EXPECT_EQ(f1.get(), f2.get()); // cached
    KvComPtr<IUnknown> a, b;
    Counted::made = 0;
    f1->CreateInstance(nullptr, IID_IUnknown, a.putVoid());
    f1->CreateInstance(nullptr, IID_IUnknown, b.putVoid());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(f1->CreateInstance(a.get(), IID_IUnknown, b.putVoid()), CLASS_E_NOAGGREGATION);

    KvComPtr<IClassFactory> s;
    ASSERT_EQ(m.getClassObject(CLSID_Single, IID_IClassFactory, s.putVoid()), S_OK);
    KvComPtr<IUnknown> x, y;
    s->CreateInstance(nullptr, IID_IUnknown, x.putVoid());
    s->CreateInstance(nullptr, IID_IUnknown, y.putVoid());
    EXPECT_EQ(x.get(), y.get());
    EXPECT_EQ(Counted::made, 3);

    KvComPtr<IClassFactory> none;
    EXPECT_EQ(m.getClassObject(kvGuidLiteral("{0A1B2C3D-0000-4000-8000-000000000009}"), IID_IClassFactory,
                               none.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(m.getClassObject(CLSID_Counted, IID_IClassFactory, nullptr), E_POINTER);
    m.term();
}

TEST(ComModule, RegistrationWritesAndRemovesTheClassKeys)
{
    KvComModule m;
    m.init(kMap, 4, kScripts, 2, kvGuidLiteral("{0A1B2C3D-0000-4000-8000-0000000000FF}"), "Test Library");
    m.setModulePaths("/opt/it's/libtest.so", "/opt/bin/host");
    MemoryRegistrar r;
    r.values["CLSID|"] = ""; // the CLSID key exists before and after
    ASSERT_EQ(m.registerServer(r), S_OK);
    const std::string c1 = "CLSID\\{0A1B2C3D-0000-4000-8000-000000000001}";
    const std::string c2 = "CLSID\\{0A1B2C3D-0000-4000-8000-000000000002}";
    EXPECT_EQ(r.values["Test.Counted|"], "Counted Class");
    EXPECT_EQ(r.values["Test.Counted\\CurVer|"], "Test.Counted.1");
    EXPECT_EQ(r.values["Test.Counted.1\\CLSID|"], "{0A1B2C3D-0000-4000-8000-000000000001}");
    EXPECT_EQ(r.values[c1 + "\\InprocServer32|"], "/opt/it's/libtest.so");
    EXPECT_EQ(r.values[c1 + "\\InprocServer32|ThreadingModel"], "Apartment");
    EXPECT_EQ(r.values.count(c1 + "\\Programmable|<key>"), 1u);
    EXPECT_EQ(r.values[c1 + "\\TypeLib|"], "{0A1B2C3D-0000-4000-8000-0000000000FF}");
    EXPECT_EQ(r.values[c2 + "\\LocalServer32|"], "/opt/bin/host /Automation");
    EXPECT_EQ(r.values.count(c2 + "\\Programmable|<key>"), 0u);
    EXPECT_EQ(r.values["TypeLib\\{0A1B2C3D-0000-4000-8000-0000000000FF}\\1.0|"], "Test Library");
    const auto once = r.values;
    ASSERT_EQ(m.registerServer(r), S_OK); // the script named twice, and a second run: the same keys
    EXPECT_EQ(r.values, once);
    ASSERT_EQ(m.unregisterServer(r), S_OK);
    EXPECT_EQ(r.values, (std::map<std::string, std::string>{{"CLSID|", ""}}));
}

TEST(ComModule, Replacements)
{
    const KvReplacements map{{"Module", "/lib/x.so"}, {"Extra", "e"}};
    EXPECT_EQ(kvExpandReplacements("%MODULE% and %extra% %unknown% 100%", map), "/lib/x.so and e %unknown% 100%");
}

} // namespace
