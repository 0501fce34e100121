#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/safearray.h"
#include "com/service_dictionary.h"

#include <gtest/gtest.h>

namespace {

KvComPtr<IDictionary> makeDictionary()
{
    KvComPtr<IDictionary> d;
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Scripting.Dictionary", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IDictionary>, d.putVoid()), S_OK);
    return d;
}

TEST(ServiceDictionary, TextModeKeysAreCaseBlind)
{
    KvComPtr<IDictionary> d = makeDictionary();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->put_CompareMode(TextCompare), S_OK);
    KvVariant key("EventManager"), item(std::int32_t(1));
    ASSERT_EQ(d->Add(&key, &item), S_OK);
    KvVariant lower("eventmanager"), other(std::int32_t(2));
    EXPECT_EQ(d->Add(&lower, &other), CTL_E_KEYALREADYEXISTS); // Add never overwrites
    KvVariant got;
    ASSERT_EQ(d->get_Item(&lower, &got), S_OK);
    EXPECT_EQ(got.lVal, 1);
    // a missing key is an error and adds nothing
    KvVariant missing("Nothing");
    EXPECT_EQ(d->get_Item(&missing, &got), CTL_E_ELEMENTNOTFOUND);
    LONG n = 0;
    d->get_Count(&n);
    EXPECT_EQ(n, 1);
    // the mode changes only while empty
    EXPECT_EQ(d->put_CompareMode(BinaryCompare), CTL_E_ILLEGALFUNCTIONCALL);
    EXPECT_EQ(kvDictionaryRemove(d.get(), "EVENTMANAGER"), S_OK);
    EXPECT_EQ(kvDictionaryRemove(d.get(), "EVENTMANAGER"), CTL_E_ELEMENTNOTFOUND);
}

TEST(ServiceDictionary, BinaryModeNumbersAndObjects)
{
    KvComPtr<IDictionary> d = makeDictionary();
    KvVariant upper("Key"), lower("key"), one(std::int32_t(1)), two(std::int32_t(2));
    ASSERT_EQ(d->Add(&upper, &one), S_OK);
    EXPECT_EQ(d->Add(&lower, &two), S_OK); // binary: different keys
    // numbers compare by value whatever their type
    KvVariant i4(std::int32_t(7)), r8(7.0), i2(std::int16_t(7));
    ASSERT_EQ(d->Add(&i4, &one), S_OK);
    EXPECT_EQ(d->Add(&r8, &one), CTL_E_KEYALREADYEXISTS);
    VARIANT_BOOL exists = VARIANT_FALSE;
    d->Exists(&i2, &exists);
    EXPECT_EQ(exists, VARIANT_TRUE);
    // an object key is its identity; an item holds a reference
    KvComPtr<IDictionary> inner = makeDictionary();
    KvVariant objectKey(static_cast<IDispatch*>(inner.get()));
    KvVariant sameObject(static_cast<IUnknown*>(inner.get()));
    ASSERT_EQ(d->Add(&objectKey, &objectKey), S_OK);
    d->Exists(&sameObject, &exists);
    EXPECT_EQ(exists, VARIANT_TRUE);
    // writing a missing key's item adds it; writing an existing one replaces
    KvVariant fresh("Fresh");
    ASSERT_EQ(d->put_Item(&fresh, &two), S_OK);
    ASSERT_EQ(d->put_Item(&fresh, &one), S_OK);
    KvVariant got;
    d->get_Item(&fresh, &got);
    EXPECT_EQ(got.lVal, 1);
    KvVariant keys;
    ASSERT_EQ(d->Keys(&keys), S_OK);
    ASSERT_EQ(keys.vt, VT_ARRAY | VT_VARIANT);
    LONG ub = -1;
    SafeArrayGetUBound(keys.parray, 1, &ub);
    EXPECT_EQ(ub, 4);
    EXPECT_EQ(d->RemoveAll(), S_OK);
    LONG n = -1;
    d->get_Count(&n);
    EXPECT_EQ(n, 0);
}

} // namespace
