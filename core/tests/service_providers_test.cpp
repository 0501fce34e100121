// The dictionary lookups of the service providers and the parts of the GUI
// service.

#include "core/app/service_providers.h"
#include "services/panelhub.h"

#include <gtest/gtest.h>

namespace {

KvComPtr<IDictionary> dictionary()
{
    KvComPtr<IDictionary> d;
    EXPECT_EQ(kvCreateServiceDictionary(d.put()), S_OK);
    d->put_CompareMode(TextCompare); // as the application makes it
    return d;
}

TEST(ServiceProviders, ResolveAndExists)
{
    KVService::SmartDictionaryT<IPanelhubPlugin> none(nullptr, "Panelhub");
    VARIANT_BOOL found = VARIANT_TRUE;
    EXPECT_EQ(none.exists(&found), E_POINTER);
    EXPECT_EQ(none.resolve(), E_POINTER);
    EXPECT_EQ(none.get(), nullptr);

    KvComPtr<IDictionary> dict = dictionary();
    KVService::SmartDictionaryT<IPanelhubPlugin> provider(dict.get(), "Panelhub");
    EXPECT_EQ(provider.exists(&found), S_OK);
    EXPECT_EQ(found, VARIANT_FALSE);
    EXPECT_EQ(provider.resolve(), E_FAIL);

    KvComPtr<IUnknown> service;
    ASSERT_EQ(kvCreatePanelhubService(service.put()), S_OK);
    KvComPtr<IDispatch> disp;
    service->QueryInterface(IID_IDispatch, disp.putVoid());
    ASSERT_EQ(kvDictionaryAddObject(dict.get(), "panelhub", disp.get()), S_OK); // keys ignore case
    EXPECT_EQ(provider.resolve(), S_OK);
    // bound: the dictionary is not consulted again
    kvDictionaryRemove(dict.get(), "Panelhub");
    EXPECT_EQ(provider.resolve(), S_FALSE);
    EXPECT_NE(provider.get(), nullptr);
}

TEST(ServiceProviders, PartsOfTheGuiService)
{
    KvComPtr<IDictionary> dict = dictionary();
    KVService::PanelhubProvider provider(dict.get());
    EXPECT_EQ(provider.resolveParts(false), S_OK); // no key: not an error, nothing bound
    EXPECT_EQ(provider.part3(), nullptr);

    KvComPtr<IUnknown> service;
    ASSERT_EQ(kvCreatePanelhubService(service.put()), S_OK);
    KvComPtr<IDispatch> disp;
    service->QueryInterface(IID_IDispatch, disp.putVoid());
    kvDictionaryAddObject(dict.get(), "Panelhub", disp.get());
    IPanelhubPartB* b = provider.part3();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(provider.partA(), nullptr);
    EXPECT_NE(provider.partC(), nullptr);
    EXPECT_EQ(provider.part3(), b); // cached
}

} // namespace
