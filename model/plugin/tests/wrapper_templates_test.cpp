// The object and entity layers of the automation wrappers, over test
// concrete classes that hold real internal objects.
#include "automation/services/identifier_service.h"
#include "automation/services/startup_services.h"
#include "automation/templates/tp_entity.h"
#include "com/safearray.h"
#include "kernel/base/geom.h"
#include "model/edb/attr_mask.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "object_test_support.h"
#include "spacekit/spacekit.h"

#include <cstdlib>
#include <vector>

namespace {

// ---- internal objects ----------------------------------------------------------

// An object of the global parameter store that also keeps one point
// parameter (code 7) and counts the setter calls.
class CountingObj : public KvObj {
public:
    int setterCalls = 0;
    Gpoint point{0, 0, 0, 0};

    void setInt(int id, int value, YrStatus* s) override
    {
        ++setterCalls;
        KvObj::setInt(id, value, s);
    }
    void setDouble(int id, double value, YrStatus* s) override
    {
        ++setterCalls;
        KvObj::setDouble(id, value, s);
    }
    void setString(int id, const YrString& value, YrStatus* s) override
    {
        ++setterCalls;
        KvObj::setString(id, value, s);
    }
    Gpoint getPoint(int id, YrStatus* s) override
    {
        if (id != 7)
            return KvObj::getPoint(id, s);
        yrStatusClear(s);
        return point;
    }
    void setPoint(int id, const Gpoint& value, YrStatus* s) override
    {
        ++setterCalls;
        if (id != 7)
            return KvObj::setPoint(id, value, s);
        yrStatusClear(s);
        point = value;
    }
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* s) override
    {
        out.resize(0);
        yrStatusClear(s);
    }
    KvObj* clone(YrDocument*, YrStatus* s) override
    {
        yrStatusSet(s, YR_NOT_AVAILABLE);
        return nullptr;
    }
};

// An entity that records its moves and may refuse its update.
class MovableEntity : public KvEntity {
public:
    std::vector<Gmatrix> moves;
    bool refuseUpdate = false;

    void setMove(const Gmatrix& move, YrStatus* s) override
    {
        yrStatusClear(s);
        moves.push_back(move);
    }
    void update(YrStatus* s) override
    {
        if (refuseUpdate)
            yrStatusSet(s, YR_NOT_AVAILABLE);
        else
            KvEntity::update(s);
    }
    KvObj* clone(YrDocument*, YrStatus* s) override
    {
        yrStatusSet(s, YR_NOT_AVAILABLE);
        return nullptr;
    }
};

// ---- concrete wrapper classes ------------------------------------------------------

class CTestObject : public TpObj<CTestObject, IObject, YrVariable, PrKvVariable>, public KvDispatchStub<ISmartId> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IObject>, KvEntryVia<IDispatch, IObject>, KvEntry<ISmartId>>;
    HRESULT Clone(IDocument*, IObject** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    CountingObj m_obj;
};

class CTestEntity : public TpEntity<CTestEntity, IKVEntity, YrDimension, PrKvDimension>, public KvDispatchStub<ISmartId> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IKVEntity>, KvEntryVia<IObject, IKVEntity>,
                                            KvEntryVia<IDispatch, IKVEntity>, KvEntry<ISmartId>>;
    HRESULT Clone(IDocument*, IObject** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    MovableEntity m_obj;
};

template <class T>
KvComPtr<KvComObject<T>> make()
{
    KvComObject<T>* made = nullptr;
    EXPECT_EQ(KvComObject<T>::createInstance(&made), S_OK);
    return KvComPtr<KvComObject<T>>(made);
}

// A matrix whose AsArray1D gives the values with a chosen lower bound.
class TestMatrix : public KvDispatchStub<IMatrix> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMatrix>, KvEntryVia<IDispatch, IMatrix>>;
    std::vector<double> values;
    LONG lower = 0;

    HRESULT get_AsArray1D(SAFEARRAY** out) override
    {
        SAFEARRAY* a = SafeArrayCreateVector(VT_R8, lower, static_cast<ULONG>(values.size()));
        for (std::size_t k = 0; k < values.size(); ++k) {
            const LONG i = lower + static_cast<LONG>(k);
            SafeArrayPutElement(a, &i, &values[k]);
        }
        *out = a;
        return S_OK;
    }
    HRESULT put_AsArray1D(SAFEARRAY*) override { return E_NOTIMPL; }
};

// A point whose values cannot be read.
class UnreadablePoint : public KvDispatchStub<IPoint> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPoint>, KvEntryVia<IDispatch, IPoint>>;
    HRESULT Set(double, double, double, double) override { return S_OK; }
    HRESULT Get(double*, double*, double*, double*) override { return E_FAIL; }
    HRESULT Clone(IPoint** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetAdd(IVector*) override { return E_NOTIMPL; }
};

struct WrapperTemplates : ObjectFixture {
    void SetUp() override
    {
        ObjectFixture::SetUp();
        yrp_reset_store();
        kvRegisterSpacekitClasses();
        flyweightFactoryInit();
    }
    void TearDown() override
    {
        flyweightFactoryRelease();
        ObjectFixture::TearDown();
    }
};

// ---- object layer -----------------------------------------------------------------

TEST_F(WrapperTemplates, IntegerParametersKeepAllTheirBits)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    for (const int value : {70000, -1, 65535}) {
        SCOPED_TRACE(value);
        KvVariant in(static_cast<LONG>(value));
        ASSERT_EQ(object->put_Parameter(EP_PLAYBACK, in), S_OK);
        KvVariant out;
        ASSERT_EQ(object->get_Parameter(EP_PLAYBACK, &out), S_OK);
        EXPECT_EQ(out.vt, VT_I4);
        EXPECT_EQ(out.lVal, value);
    }
    // A short is widened on the way in.
    VARIANT shortValue;
    VariantInit(&shortValue);
    shortValue.vt = VT_I2;
    shortValue.iVal = 7;
    EXPECT_EQ(object->put_Parameter(EP_PLAYBACK, shortValue), S_OK);
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 7);
}

TEST_F(WrapperTemplates, UnacceptedVariantTypesCallNoSetter)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    yrp_set_giv(EP_PLAYBACK, 5);
    LONG referenced = 9;
    VARIANT r4, boolean, byRef, empty;
    VariantInit(&r4);
    r4.vt = VT_R4;
    r4.fltVal = 1.5f;
    VariantInit(&boolean);
    boolean.vt = VT_BOOL;
    boolean.boolVal = VARIANT_TRUE;
    VariantInit(&byRef);
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &referenced;
    VariantInit(&empty);
    for (const VARIANT* v : {&r4, &boolean, &byRef, &empty})
        EXPECT_EQ(object->put_Parameter(EP_PLAYBACK, *v), E_FAIL);
    EXPECT_EQ(object->m_obj.setterCalls, 0);
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 5);
}

TEST_F(WrapperTemplates, UnknownParameterAndNullOutPointers)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    KvVariant out;
    EXPECT_EQ(object->get_Parameter(999999, &out), E_FAIL);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(object->get_Parameter(EP_PLAYBACK, nullptr), E_POINTER);
    EXPECT_EQ(object->get_Properties(nullptr), E_POINTER);
    EXPECT_EQ(object->get_Document(nullptr), E_POINTER);
    EXPECT_EQ(object->get_SmartId(0, nullptr), E_POINTER);
    EXPECT_EQ(object->get_Component(nullptr), E_POINTER);
    EXPECT_EQ(object->get_Symbol(nullptr), E_POINTER);
}

TEST_F(WrapperTemplates, PointParameterRoundTripsThroughAPointObject)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    object->m_obj.point = Gpoint(1.5, -2.25, 3.0, 1e-7);
    KvVariant out;
    ASSERT_EQ(object->get_Parameter(7, &out), S_OK);
    ASSERT_EQ(out.vt, VT_DISPATCH);
    KvComPtr<IPoint> point;
    ASSERT_EQ(out.pdispVal->QueryInterface(kv_iid_of<IPoint>, point.putVoid()), S_OK);
    double x, y, z, e;
    ASSERT_EQ(point->Get(&x, &y, &z, &e), S_OK);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.25);
    EXPECT_EQ(z, 3.0);
    EXPECT_EQ(e, 1e-7);

    object->m_obj.point = Gpoint(0, 0, 0, 0);
    ASSERT_EQ(object->put_Parameter(7, out), S_OK);
    EXPECT_EQ(object->m_obj.point.x, 1.5);
    EXPECT_EQ(object->m_obj.point.y, -2.25);
    EXPECT_EQ(object->m_obj.point.z, 3.0);
    EXPECT_EQ(object->m_obj.point.error(), 1e-7);
}

TEST_F(WrapperTemplates, PointValuesThatCannotBeMadeOrReadFail)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    KvComObject<UnreadablePoint>* unreadable = nullptr;
    ASSERT_EQ(KvComObject<UnreadablePoint>::createInstance(&unreadable), S_OK);
    KvVariant value(static_cast<IDispatch*>(unreadable));
    EXPECT_EQ(object->put_Parameter(7, value), E_FAIL);
    EXPECT_EQ(object->m_obj.setterCalls, 0);

    ::setenv("KV_STANDIN_MISSING", "spacekit.Point", 1);
    KvVariant out;
    EXPECT_EQ(object->get_Parameter(7, &out), E_FAIL);
    EXPECT_EQ(out.vt, VT_EMPTY);
    ::unsetenv("KV_STANDIN_MISSING");
}

TEST_F(WrapperTemplates, SmartIdIsTheObjectOrTheFlyweight)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    KvComPtr<IUnknown> self;
    ASSERT_EQ(object->QueryInterface(kv_iid_of<IUnknown>, self.putVoid()), S_OK);

    KvComPtr<IDispatch> own;
    ASSERT_EQ(object->get_SmartId(1, own.put()), S_OK);
    KvComPtr<IUnknown> ownIdentity;
    ASSERT_EQ(own->QueryInterface(kv_iid_of<IUnknown>, ownIdentity.putVoid()), S_OK);
    EXPECT_EQ(ownIdentity.get(), self.get());

    KvComPtr<IDispatch> light;
    ASSERT_EQ(object->get_SmartId(0, light.put()), S_OK);
    ASSERT_TRUE(light);
    KvComPtr<IUnknown> lightIdentity;
    ASSERT_EQ(light->QueryInterface(kv_iid_of<IUnknown>, lightIdentity.putVoid()), S_OK);
    EXPECT_NE(lightIdentity.get(), self.get());
    // The flyweight keeps the object it stands for alive.
    const ULONG before = object->refCount();
    light = nullptr;
    EXPECT_EQ(object->refCount(), before);
    lightIdentity = nullptr;
    EXPECT_EQ(object->refCount(), before - 1);

    // Without the factory the identity object cannot be made.
    flyweightFactoryRelease();
    EXPECT_EQ(object->get_SmartId(0, light.put()), E_POINTER);
}

TEST_F(WrapperTemplates, ComponentOutsideAnyComponentAndEmptyProperties)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    ISmartId* holder = reinterpret_cast<ISmartId*>(0x1);
    EXPECT_EQ(object->get_Component(&holder), TP_NO_COMPONENT);
    EXPECT_EQ(holder, nullptr);
    holder = reinterpret_cast<ISmartId*>(0x1);
    EXPECT_EQ(object->get_Symbol(&holder), TP_NO_COMPONENT);
    EXPECT_EQ(holder, nullptr);

    SAFEARRAY* properties = nullptr;
    ASSERT_EQ(object->get_Properties(&properties), S_OK);
    LONG lower = -1, upper = 0;
    SafeArrayGetLBound(properties, 1, &lower);
    SafeArrayGetUBound(properties, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, -1);
    SafeArrayDestroy(properties);
}

TEST_F(WrapperTemplates, ComponentIsTheHoldingComponentsIdentity)
{
    // An object bound inside components 12 and 34: the holder is 34, found
    // with component 12 current, and the context is put back afterwards.
    layers.currentPath = {12, 34};
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    layers.currentPath.clear();
    auto holder = make<CTestObject>();
    holder->m_obj.bind(&docA);
    docA.placed[34] = static_cast<YrVariable*>(holder.get());

    ISmartId* found = nullptr;
    ASSERT_EQ(object->get_Component(&found), S_OK);
    KvComPtr<ISmartId> held;
    held.attach(found);
    KvComPtr<ISmartId> expected;
    ASSERT_EQ(holder->QueryInterface(kv_iid_of<ISmartId>, expected.putVoid()), S_OK);
    EXPECT_EQ(held.get(), expected.get());
    EXPECT_TRUE(layers.currentPath.empty());

    // The document's object for the holding component has no identity.
    docA.placed.erase(34);
    layers.currentPath = {12, 35};
    auto orphan = make<CTestObject>();
    orphan->m_obj.bind(&docA);
    layers.currentPath.clear();
    found = reinterpret_cast<ISmartId*>(0x1);
    EXPECT_TRUE(FAILED(orphan->get_Component(&found)));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(layers.currentPath.empty());
}

TEST_F(WrapperTemplates, PrivateFaceReachesTheInternalObject)
{
    auto object = make<CTestObject>();
    object->m_obj.bind(&docA);
    IObject* face = object.get();
    auto* privateFace = dynamic_cast<PrKvObj*>(face);
    ASSERT_NE(privateFace, nullptr);
    YrStatus status(5);
    EXPECT_EQ(privateFace->getLocalizer(&status), &object->m_obj.localizer());
    EXPECT_EQ(status.value(), 5);
    EXPECT_EQ(privateFace->refCount(), 1);
    EXPECT_EQ(kvObjectOf(static_cast<YrObj*>(object.get())), &object->m_obj);
    EXPECT_EQ(object->isValid(), 1);
}

// ---- entity layer ---------------------------------------------------------------

struct EntityWrapper : WrapperTemplates {
    KvComPtr<KvComObject<CTestEntity>> entity;
    int handle = 0;

    void SetUp() override
    {
        WrapperTemplates::SetUp();
        handle = EdbFixture::make(41, 0);
        entity = make<CTestEntity>();
        entity->m_obj.init(&docA, handle);
    }
    int word() const
    {
        int value = 0;
        edb_str_inq_value(handle, &value);
        return value;
    }
};

TEST_F(EntityWrapper, AttributesPackIntoTheValueWord)
{
    EXPECT_EQ(entity->put_Layer(5), S_OK);
    EXPECT_EQ(entity->put_Color(7), S_OK);
    EXPECT_EQ(entity->put_LineType(3), S_OK);
    EXPECT_EQ(entity->put_LineWidth(2), S_OK);
    EXPECT_EQ(word(), 0xA3908F);
    LONG v = 0;
    EXPECT_EQ(entity->get_Layer(&v), S_OK);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(entity->get_Color(&v), S_OK);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(entity->get_LineType(&v), S_OK);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(entity->get_LineWidth(&v), S_OK);
    EXPECT_EQ(v, 2);

    struct Case {
        const char* what;
        HRESULT (CTestEntity::*put)(LONG);
        LONG value;
    };
    const Case refused[] = {
        {"line type 0", &CTestEntity::put_LineType, 0},
        {"line type 17", &CTestEntity::put_LineType, 17},
        {"layer 1024", &CTestEntity::put_Layer, 1024},
        {"width 4", &CTestEntity::put_LineWidth, 4},
        {"colour above the count", &CTestEntity::put_Color, docA.colours + 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(((*entity).*c.put)(c.value), E_INVALIDARG);
        EXPECT_EQ(word(), 0xA3908F);
    }
    EXPECT_EQ(entity->put_Color(docA.colours), S_OK);
    EXPECT_EQ(entity->get_Color(nullptr), E_POINTER);
}

TEST_F(EntityWrapper, SetMoveChecksItsMatrix)
{
    EXPECT_EQ(entity->SetMove(nullptr), E_POINTER);
    KvComObject<TestMatrix>* matrix = nullptr;
    ASSERT_EQ(KvComObject<TestMatrix>::createInstance(&matrix), S_OK);
    KvComPtr<IMatrix> hold(matrix);
    matrix->values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(entity->SetMove(matrix), E_INVALIDARG);
    EXPECT_TRUE(entity->m_obj.moves.empty());

    matrix->values.push_back(12);
    matrix->lower = 3;
    ASSERT_EQ(entity->SetMove(matrix), S_OK);
    ASSERT_EQ(entity->m_obj.moves.size(), 1u);
    const Gmatrix& m = entity->m_obj.moves[0];
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(m[k], k + 1.0) << k;
    EXPECT_EQ(m.error(), Geom::tol());
}

TEST_F(EntityWrapper, DeletedStatesAndUnknownIds)
{
    VARIANT_BOOL deleted = VARIANT_TRUE;
    EXPECT_EQ(entity->isDeleted(&deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_FALSE);
    edb_str_set_mask(handle, -41);
    EXPECT_EQ(entity->isDeleted(&deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    entity->m_obj.setHandle(987654);
    deleted = VARIANT_FALSE;
    EXPECT_EQ(entity->isDeleted(&deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    EXPECT_EQ(entity->isDeleted(nullptr), E_POINTER);
}

TEST_F(EntityWrapper, FailuresDoNotPassAsSuccess)
{
    entity->m_obj.refuseUpdate = true;
    EXPECT_EQ(entity->Update(), E_FAIL);

    // A deleted entity reads as not blanked, with a failing status.
    edb_str_set_mask(handle, -41);
    VARIANT_BOOL blanked = VARIANT_TRUE;
    EXPECT_EQ(entity->get_Blank(&blanked), E_FAIL);
    EXPECT_EQ(blanked, VARIANT_FALSE);

    // The box query of an object without an entity fails before any value
    // object is made.
    IBoundingBox* box = reinterpret_cast<IBoundingBox*>(0x1);
    KvComPtr<KvComObject<CTestEntity>> empty = make<CTestEntity>();
    empty->m_obj.bind(&docA);
    EXPECT_EQ(empty->get_Bbox(&box), E_FAIL);
    EXPECT_EQ(box, nullptr);
    LONG id = -1;
    EXPECT_EQ(empty->get_Layer(&id), E_FAIL);
}

TEST_F(EntityWrapper, IdsAndDrivingDimensions)
{
    LONG id = 0;
    EXPECT_EQ(entity->get_Id(&id), S_OK);
    EXPECT_EQ(id, handle);
    LONG rel = 0;
    EXPECT_EQ(entity->get_RelId(&rel), S_OK);
    EXPECT_EQ(rel, handle);

    SAFEARRAY* dims = nullptr;
    ASSERT_EQ(entity->get_DrivingDimension(&dims), S_OK);
    LONG lower = -1, upper = 0;
    SafeArrayGetLBound(dims, 1, &lower);
    SafeArrayGetUBound(dims, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, -1);
    SafeArrayDestroy(dims);

    // The plug-in face answers through the same internal object.
    YrEntity* plugin = entity.get();
    YrStatus status;
    EXPECT_EQ(plugin->getId(&status), handle);
    auto* privateFace = dynamic_cast<PrKvEntity*>(static_cast<IKVEntity*>(entity.get()));
    ASSERT_NE(privateFace, nullptr);
    EXPECT_EQ(privateFace->getRelId(&status), handle);
}

// ---- identifier service -----------------------------------------------------------

struct IdentifierService : EntityWrapper {
    KvComPtr<KvComObject<CKVIder>> ider;
    void SetUp() override
    {
        EntityWrapper::SetUp();
        KvComObject<CKVIder>* made = nullptr;
        ASSERT_EQ(KvComObject<CKVIder>::createInstance(&made), S_OK);
        ider = KvComPtr<KvComObject<CKVIder>>(made);
    }
    static KvComPtr<ISmartId> smartIdOf(IUnknown* object)
    {
        KvComPtr<ISmartId> id;
        EXPECT_EQ(object->QueryInterface(kv_iid_of<ISmartId>, id.putVoid()), S_OK);
        return id;
    }
};

TEST_F(IdentifierService, EquivalenceIsIdentityOfObjects)
{
    KvComPtr<ISmartId> a = smartIdOf(static_cast<IKVEntity*>(entity.get()));
    // The same object seen through another of its interfaces.
    ISmartId* otherFace = reinterpret_cast<ISmartId*>(static_cast<IKVEntity*>(entity.get()));
    auto second = make<CTestEntity>();
    second->m_obj.init(&docA, handle); // the same entity, another object
    KvComPtr<ISmartId> b = smartIdOf(static_cast<IKVEntity*>(second.get()));

    VARIANT_BOOL same = VARIANT_FALSE;
    EXPECT_EQ(ider->Equiv(a.get(), a.get(), &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE);
    same = VARIANT_FALSE;
    EXPECT_EQ(ider->Equiv(a.get(), otherFace, &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE);
    same = VARIANT_TRUE;
    EXPECT_EQ(ider->Equiv(a.get(), b.get(), &same), S_OK);
    EXPECT_EQ(same, VARIANT_FALSE);
    EXPECT_EQ(ider->Equiv(nullptr, b.get(), &same), E_POINTER);
    EXPECT_EQ(ider->Equiv(a.get(), nullptr, &same), E_POINTER);
    EXPECT_EQ(ider->Equiv(a.get(), b.get(), nullptr), E_POINTER);
}

TEST_F(IdentifierService, EntityParentAndLevel)
{
    KvComPtr<ISmartId> id = smartIdOf(static_cast<IKVEntity*>(entity.get()));
    KvComPtr<IKVEntity> resolved;
    ASSERT_EQ(ider->Sid2Entity(id.get(), resolved.put()), S_OK);
    EXPECT_EQ(resolved.get(), static_cast<IKVEntity*>(entity.get()));
    EXPECT_EQ(ider->Sid2Entity(id.get(), nullptr), E_POINTER);

    ISmartId* parent = reinterpret_cast<ISmartId*>(0x1);
    EXPECT_EQ(ider->Sid2Parent(id.get(), &parent), S_FALSE);
    EXPECT_EQ(parent, nullptr);

    auto second = make<CTestEntity>();
    second->m_obj.init(&docA, EdbFixture::make(41, 0));
    KvComPtr<ISmartId> other = smartIdOf(static_cast<IKVEntity*>(second.get()));
    VARIANT_BOOL level = VARIANT_FALSE;
    EXPECT_EQ(ider->SameHierLevel(id.get(), other.get(), &level), S_OK);
    EXPECT_EQ(level, VARIANT_TRUE);
    // One object moved to a work area of its own lies on another level.
    second->m_obj.setWorkArea(&docB.area.area);
    EXPECT_EQ(ider->SameHierLevel(id.get(), other.get(), &level), S_OK);
    EXPECT_EQ(level, VARIANT_FALSE);
}

} // namespace
