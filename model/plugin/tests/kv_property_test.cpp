// Property classes and properties over a double of the property-class
// store (class and property entities with their attributes).
#include "model/entparams/yrp_entity.h"
#include "model/params/yrp_store.h"
#include "model/plugin/kv_entity.h"
#include "model/plugin/kv_property.h"
#include "object_test_support.h"

#include <algorithm>
#include <cstring>

namespace {

struct StoredClass {
    std::string name;
    int type = 1;
    std::string description;
};
struct StoredProperty {
    int propClass = 0;
    int owner = 1;
    int type = 1;
    std::vector<int> ints;
    std::vector<double> doubles;
    std::string text;
};

class FakeStore : public FakeNeighbours {
public:
    std::map<int, StoredClass> classes;
    std::map<int, StoredProperty> properties;
    int failWrites = 0;

    int addClass(const std::string& name, int type)
    {
        const int h = EdbFixture::make(ET_PCLASS_CODE);
        classes[h] = {name, type, ""};
        return h;
    }
    int addProperty(int propClass, int owner, int type)
    {
        const int h = EdbFixture::make(ET_PROP_CODE);
        StoredProperty p;
        p.propClass = propClass;
        p.owner = owner;
        p.type = type;
        properties[h] = p;
        return h;
    }
    StoredProperty* find(int propClass, int owner)
    {
        for (auto& [h, p] : properties)
            if (p.propClass == propClass && p.owner == owner)
                return &p;
        return nullptr;
    }

    int yrb_get_pcl(int propClass, char name[256], int* type, int* v1, int* v2) override
    {
        auto it = classes.find(propClass);
        if (it == classes.end())
            return 66001;
        std::snprintf(name, 256, "%s", it->second.name.c_str());
        *type = it->second.type;
        *v1 = *v2 = 0;
        return 0;
    }
    int yrb_add_pcl(const char* name, int type, int, int, int* handle) override
    {
        *handle = addClass(name, type);
        return 0;
    }
    int yrb_src_pcl(const char* name, int* handle) override
    {
        for (auto& [h, c] : classes)
            if (c.name == name) {
                *handle = h;
                return 0;
            }
        *handle = 0;
        return 66002;
    }
    int yrb_find_pcl(int propClass, int, int* record) override
    {
        *record = propClass;
        return 0;
    }
    int yrb_get_prop(int propClass, int owner, int* count, void* values) override
    {
        StoredProperty* p = find(propClass, owner);
        if (!p)
            return 66003;
        if (p->type == 1) {
            *count = std::min<int>(*count, static_cast<int>(p->ints.size()));
            std::memcpy(values, p->ints.data(), sizeof(int) * static_cast<std::size_t>(*count));
        } else {
            *count = std::min<int>(*count, static_cast<int>(p->doubles.size()));
            std::memcpy(values, p->doubles.data(), sizeof(double) * static_cast<std::size_t>(*count));
        }
        return 0;
    }
    int yrb_mod_prop(int propClass, int owner, int count, const void* values) override
    {
        StoredProperty* p = find(propClass, owner);
        if (!p)
            return 66003;
        if (failWrites)
            return failWrites;
        if (p->type == 1)
            p->ints.assign(static_cast<const int*>(values), static_cast<const int*>(values) + count);
        else if (p->type == 2)
            p->doubles.assign(static_cast<const double*>(values), static_cast<const double*>(values) + count);
        else
            p->text = static_cast<const char*>(values);
        return 0;
    }

    static constexpr int ET_PCLASS_CODE = 240;
    static constexpr int ET_PROP_CODE = 241;
};

FakeStore* gStore = nullptr;

int getInts(int handle, int n, const int* codes, int* values, int* statuses)
{
    int rc = 0;
    for (int i = 0; i < n; ++i) {
        int v = 0;
        int s = 0;
        if (auto c = gStore->classes.find(handle); c != gStore->classes.end()) {
            if (codes[i] == PCL_VALUE_TYPE)
                v = c->second.type;
            else
                s = 0x10005;
        } else if (auto p = gStore->properties.find(handle); p != gStore->properties.end()) {
            const StoredProperty& q = p->second;
            switch (codes[i]) {
            case PCL_VALUE_TYPE: v = q.type; break;
            case PROP_TEXT_SIZE: v = static_cast<int>(q.text.size()) + 1; break;
            case PROP_COUNT: v = static_cast<int>(q.type == 1 ? q.ints.size() : q.doubles.size()); break;
            case PROP_CLASS: v = q.propClass; break;
            case PROP_OWNER: v = q.owner; break;
            default: s = 0x10005; break;
            }
        } else {
            s = 517;
        }
        values[i] = v;
        if (statuses)
            statuses[i] = s;
        if (s)
            rc = s;
    }
    return rc;
}

int setInts(int handle, int n, const int* codes, const int* values)
{
    for (int i = 0; i < n; ++i) {
        auto c = gStore->classes.find(handle);
        if (c == gStore->classes.end() || codes[i] != PCL_VALUE_TYPE)
            return 0x10005;
        c->second.type = values[i];
    }
    return 0;
}

int getTexts(int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses)
{
    int rc = 0;
    for (int i = 0; i < n; ++i) {
        std::string text;
        int s = 0;
        if (auto c = gStore->classes.find(handle); c != gStore->classes.end() && codes[i] == PCL_DESCRIPTION)
            text = c->second.description;
        else if (auto p = gStore->properties.find(handle); p != gStore->properties.end() && codes[i] == PROP_TEXT)
            text = p->second.text;
        else
            s = 0x10005;
        yrp_copy_text(buffers[i], lengths[i], text.c_str());
        if (statuses)
            statuses[i] = s;
        if (s)
            rc = s;
    }
    return rc;
}

int setTexts(int handle, int n, const int* codes, const char* const* values)
{
    for (int i = 0; i < n; ++i) {
        auto c = gStore->classes.find(handle);
        if (c == gStore->classes.end() || codes[i] != PCL_DESCRIPTION)
            return 0x10005;
        c->second.description = values[i];
    }
    return 0;
}

struct KvPropertyTest : ::testing::Test {
    ObjTestDocument doc;
    FakeStore store;
    int owner = 0;

    void SetUp() override
    {
        ydl_context_reset();
        gStore = &store;
        setObjectModelNeighbours(&store);
        yrp_reset_store();
        YrpKindAccessors accessors{getInts, nullptr, getTexts, setInts, nullptr, setTexts};
        yrp_entity_register_kind(240, accessors);
        yrp_entity_register_kind(241, accessors);
        doc.makeCurrent(1);
        owner = EdbFixture::make(41);
    }
    void TearDown() override
    {
        yrp_entity_clear_kinds();
        setObjectModelNeighbours(nullptr);
        gStore = nullptr;
        kvSetCurrentDocument(nullptr);
        setCurrentUiDocument(nullptr);
        yrw_area_roles_clear();
        ydl_context_reset();
    }
    KvProperty* property(int type, std::unique_ptr<KvProperty>& holder)
    {
        const int cls = store.addClass("c" + std::to_string(store.classes.size()), type);
        holder = std::make_unique<KvProperty>();
        holder->init(&doc, store.addProperty(cls, owner, type));
        return holder.get();
    }
};

TEST_F(KvPropertyTest, TextValuesAreJoinedWithByteOne)
{
    std::unique_ptr<KvProperty> holder;
    KvProperty* p = property(3, holder);
    store.properties[p->handle()].text = "a\1b\1c";
    YrStatus st;
    EXPECT_EQ(p->getCount(&st), 3);
    YrArray<YrString> values;
    p->getStringValues(values, &st);
    EXPECT_EQ(st.value(), 0);
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], "a");
    EXPECT_EQ(values[1], "b");
    EXPECT_EQ(values[2], "c");

    // Written back joined; a value holding the separator is refused.
    YrArray<YrString> two(2);
    two[0] = "x";
    two[1] = "yz";
    p->setStringValues(two, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(store.properties[p->handle()].text, "x\1yz");
    two[1] = "y\1z";
    p->setStringValues(two, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(store.properties[p->handle()].text, "x\1yz");
}

TEST_F(KvPropertyTest, IntegerValuesMayNotGrow)
{
    std::unique_ptr<KvProperty> holder;
    KvProperty* p = property(1, holder);
    store.properties[p->handle()].ints = {1, 2, 3};
    const int steps = yr_undo_count();
    YrStatus st;
    const int four[] = {7, 8, 9, 10};
    p->setIntValues(YrArray<int>(four, 4), &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(store.properties[p->handle()].ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(yr_undo_count(), steps);

    p->setIntValues(YrArray<int>(four, 2), &st);
    EXPECT_EQ(st.value(), 0);
    YrArray<int> back;
    p->getIntValues(back, &st);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[1], 8);

    // Values of the wrong kind, and an empty array.
    YrArray<double> d(1);
    p->setDoubleValues(d, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    p->setIntValues(YrArray<int>(), &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
}

TEST_F(KvPropertyTest, FailedWriteDiscardsItsUndoStep)
{
    std::unique_ptr<KvProperty> holder;
    KvProperty* p = property(2, holder);
    store.properties[p->handle()].doubles = {1.0};
    const int steps = doc.manager.undoStack.length();
    store.failWrites = 66004;
    YrStatus st;
    p->setDoubleValues(YrArray<double>(1), &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(st.yrError(), 66004);
    EXPECT_EQ(doc.manager.undoStack.length(), steps);
    store.failWrites = 0;
    p->setDoubleValues(YrArray<double>(1), &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(doc.manager.undoStack.length(), steps + 1);
}

TEST_F(KvPropertyTest, SameValueTypeOpensNoUndoStep)
{
    KvPropClass cls;
    cls.init(&doc, store.addClass("weight", 2));
    // Class records are not undoable yet, so the step a change opens stays
    // empty: the stack's raw length shows whether one was opened.
    const int steps = doc.manager.undoStack.length();
    YrStatus st;
    cls.setValueType(1, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(doc.manager.undoStack.length(), steps);
    cls.setValueType(2, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(cls.getValueType(&st), 2);
    EXPECT_EQ(doc.manager.undoStack.length(), steps + 1);
    cls.setValueType(3, &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
}

TEST_F(KvPropertyTest, CloneIntoItsOwnDocumentOnce)
{
    KvPropClass cls;
    const int h = store.addClass("mass", 2);
    store.classes[h].description = "kilograms";
    cls.init(&doc, h);
    YrStatus st;
    std::unique_ptr<KvObj> copy(cls.clone(&doc, &st));
    ASSERT_EQ(st.value(), 0);
    ASSERT_NE(copy, nullptr);
    auto* c = dynamic_cast<KvPropClass*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(store.classes[c->handle()].name, "mass_");
    EXPECT_EQ(store.classes[c->handle()].description, "kilograms");
    EXPECT_EQ(c->getDocument(), &doc);

    std::unique_ptr<KvObj> again(cls.clone(&doc, &st));
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(again, nullptr);
}

TEST_F(KvPropertyTest, OwnerAndWholeText)
{
    std::unique_ptr<KvProperty> holder;
    KvProperty* p = property(3, holder);
    store.properties[p->handle()].owner = 1;
    YrStatus st;
    EXPECT_FALSE(p->getOwner(&st));
    EXPECT_EQ(st.value(), 0);

    const std::string longText(700, 'q');
    store.properties[p->handle()].text = longText;
    EXPECT_EQ(p->getString(100110, &st).size(), 700u);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(p->getString(PROP_TEXT, &st).size(), 511u);

    p->setInt(100113, 1, &st);
    EXPECT_EQ(st.value(), YR_READ_ONLY);
}

} // namespace

namespace {

struct FakePropClassObject : Counted<NullObj<YrPropClass>> {
    std::string name;
    int valueType = 0;
    YrString getName(YrStatus* s) override { return nullClear(s), YrString(name.c_str()); }
    void setValueType(int, YrStatus* s) override { nullClear(s); }
    int getValueType(YrStatus* s) override { return nullClear(s), valueType; }
    void getUsedBy(YrArray<YrPropertyP>&, YrStatus* s) override { nullClear(s); }
};

struct FakePropertyObject : Counted<NullObj<YrProperty>> {
    FakePropClassObject* propClass = nullptr;
    int getCount(YrStatus* s) override { return nullClear(s), 2; }
    void getStringValues(YrArray<YrString>&, YrStatus* s) override { nullClear(s); }
    void getDoubleValues(YrArray<double>&, YrStatus* s) override { nullClear(s); }
    void getIntValues(YrArray<int>& out, YrStatus* s) override
    {
        nullClear(s);
        out.resize(2);
        out[0] = 4;
        out[1] = 5;
    }
    void setStringValues(const YrArray<YrString>&, YrStatus* s) override { nullClear(s); }
    void setDoubleValues(const YrArray<double>&, YrStatus* s) override { nullClear(s); }
    void setIntValues(const YrArray<int>&, YrStatus* s) override { nullClear(s); }
    YrPropClassP getPropClass(YrStatus* s) override { return nullClear(s), YrPropClassP(propClass); }
    YrObjP getOwner(YrStatus* s) override { return nullClear(s), YrObjP(); }
};

class PlainEntity : public KvEntity {
public:
    void setMove(const Gmatrix&, YrStatus*) override {}
    KvObj* clone(YrDocument*, YrStatus*) override { return nullptr; }
};

// A source entity in one document with one integer property of class
// "mass", copied onto an entity of another document.
TEST_F(KvPropertyTest, CopyAttributesAttachesPropertiesUnderTheTargetsClass)
{
    ObjTestDocument other;
    const int massClass = store.addClass("mass", 1);
    FakePropClassObject sourceClass;
    sourceClass.name = "mass";
    FakePropClassObject targetClass;
    targetClass.name = "mass";
    FakePropertyObject sourceProperty;
    sourceProperty.propClass = &sourceClass;

    // The source's relation of type 22 leads to a record whose second word
    // is the property entity.
    const int source = EdbFixture::make(41, 0x00040000);
    const int property = store.addProperty(massClass, source, 1);
    const int record = EdbFixture::make(60);
    const int block[2] = {0, property};
    ASSERT_EQ(edb_str_set_attrs(record, block, sizeof block), 0);
    ASSERT_EQ(edb_relationt_add(source, record, 22), 0);
    doc.placed[property] = &sourceProperty;
    other.placed[massClass] = &targetClass;

    PlainEntity from;
    from.init(&doc, source);
    other.makeCurrent(1);
    const int target = EdbFixture::make(41, 0);
    PlainEntity to;
    to.init(&other, target);
    doc.makeCurrent(1);

    YrStatus st;
    to.copyAttributes(&from, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_NE(std::find(other.log.begin(), other.log.end(), 102), other.log.end());
    int word = 0;
    other.makeCurrent(1);
    edb_str_inq_value(target, &word);
    EXPECT_EQ(word, 0x00040000);
    doc.makeCurrent(1);

    // A class without a counterpart in the target document is skipped.
    other.log.clear();
    sourceClass.name = "volume";
    to.copyAttributes(&from, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(std::find(other.log.begin(), other.log.end(), 102), other.log.end());

    to.copyAttributes(nullptr, &st);
    EXPECT_EQ(st.value(), YR_MISSING);
}

} // namespace
