#include "ole/ole.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
struct Released {
    template <class T>
    void operator()(T* p) const
    {
        if (p)
            p->Release();
    }
};
}

TEST(OleStorage, StreamsSubStoragesModesAndCopy)
{
    IStorage* root = nullptr;
    ASSERT_EQ(oleCreateMemoryStorage(&root), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->CreateStream(u"w_area", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
    ULONG n = 0;
    EXPECT_EQ(stream->Write("abcdef", 6, &n), S_OK);
    EXPECT_EQ(n, 6u);
    stream->Release();
    EXPECT_EQ(root->CreateStream(u"w_area", STGM_READWRITE, 0, 0, &stream), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->OpenStream(u"missing", nullptr, STGM_READ, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream(u"a/b", nullptr, STGM_READ, 0, &stream), STG_E_INVALIDNAME);

    ASSERT_EQ(root->OpenStream(u"w_area", nullptr, STGM_READ, 0, &stream), S_OK);
    char buffer[8] = {};
    EXPECT_EQ(stream->Write("x", 1, &n), STG_E_ACCESSDENIED);
    LARGE_INTEGER two{2};
    ULARGE_INTEGER at{};
    stream->Seek(two, STREAM_SEEK_SET, &at);
    EXPECT_EQ(stream->Read(buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_STREQ(buffer, "cdef");
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"w_area");
    oleFreeName(stat.pwcsName);
    stream->Release();

    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"LocWArea", STGM_CREATE | STGM_READWRITE, 0, 0, &sub), S_OK);
    const CLSID cls = kvGuidLiteral("{39AAEA35-F71F-11D2-BD59-00500400405B}");
    EXPECT_EQ(sub->SetClass(cls), S_OK);
    sub->Release();

    IStorage* copy = nullptr;
    ASSERT_EQ(oleCreateMemoryStorage(&copy), S_OK);
    ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, copy), S_OK);
    IEnumSTATSTG* e = nullptr;
    ASSERT_EQ(copy->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG items[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(std::u16string(items[0].pwcsName), u"LocWArea");
    EXPECT_EQ(items[0].type, STGTY_STORAGE);
    EXPECT_TRUE(items[0].clsid == cls);
    EXPECT_EQ(items[1].type, STGTY_STREAM);
    EXPECT_EQ(items[1].cbSize.QuadPart, 6u);
    for (ULONG i = 0; i < fetched; ++i)
        oleFreeName(items[i].pwcsName);
    e->Release();

    IStorage* readOnly = nullptr;
    ASSERT_EQ(copy->OpenStorage(u"LocWArea", nullptr, STGM_READ, nullptr, 0, &readOnly), S_OK);
    EXPECT_EQ(readOnly->CreateStream(u"x", STGM_READWRITE, 0, 0, &stream), STG_E_ACCESSDENIED);
    readOnly->Release();
    copy->Release();
    root->Release();
}
