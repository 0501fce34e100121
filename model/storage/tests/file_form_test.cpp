#include "model/storage/apf_file.h"

#include "ole/ole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

std::string tempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            (std::string("kv_apf_") + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Every kind of item, and the reader that checks them back.
void writeAll(yr_save_load& s)
{
    s.write_section(1);
    s << short(-12) << 123456 << 1.25f << -2.5e300 << 'z';
    s.write_text("hello");
    s.write_block(4, "abcd");
    s.write_char_block(6, "name\0\0");
    const double d[3] = {1, 2, 3};
    const float f[2] = {0.5f, -0.5f};
    const int i[2] = {7, -7};
    const short h[2] = {3, -3};
    s.write_doubles(3, d);
    s.write_floats(2, f);
    s.write_ints(2, i);
    s.write_shorts(2, h);
    s.write_bytes(3, "xyz");
    s.write_code_ptr(5);
    s.write_code(kArcSectionEnd);
    s.write_section(2);
    s << 99;
    s.write_code(kArcSectionEnd);
    s.write_code(kArcArchiveEnd);
}

void readAll(yr_save_load& s)
{
    EXPECT_EQ(s.read_code_value(), 1u);
    short h = 0;
    int i = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    s >> h >> i >> f >> d >> c;
    EXPECT_EQ(h, -12);
    EXPECT_EQ(i, 123456);
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(d, -2.5e300);
    EXPECT_EQ(c, 'z');
    char text[16];
    s.read_text(16, text);
    EXPECT_STREQ(text, "hello");
    char block[7] = {};
    s.read_block(4, block);
    EXPECT_EQ(std::string(block, 4), "abcd");
    s.read_char_block(6, block);
    EXPECT_STREQ(block, "name");
    double ds[3];
    float fs[2];
    int is[2];
    short hs[2];
    s.read_doubles(3, ds);
    s.read_floats(2, fs);
    s.read_ints(2, is);
    s.read_shorts(2, hs);
    EXPECT_EQ(ds[2], 3.0);
    EXPECT_EQ(fs[1], -0.5f);
    EXPECT_EQ(is[1], -7);
    EXPECT_EQ(hs[1], -3);
    char bytes[3];
    s.read_bytes(3, bytes);
    EXPECT_EQ(std::string(bytes, 3), "xyz");
    s.read_code_ptr(5);
    EXPECT_EQ(s.read_code_value(), unsigned(kArcSectionEnd));
    EXPECT_EQ(s.errorWord(), 0);
}

} // namespace

TEST(FileForm, EveryItemRoundTripsOnAPathAndOnAStorageStream)
{
    const std::string path = tempPath("round");
    std::remove(path.c_str());
    {
        apf_file w(path.c_str());
        ASSERT_TRUE(w.good());
        EXPECT_EQ(w.mode(), 1);
        writeAll(w);
        EXPECT_EQ(w.finish(), 0);
    }
    {
        apf_file r(path.c_str(), 0);
        ASSERT_TRUE(r.good());
        readAll(r);
    }

    IStorage* root = nullptr;
    ASSERT_EQ(oleCreateMemoryStorage(&root), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->CreateStream(u"w_area", STGM_CREATE | STGM_READWRITE, 0, 0, &stream), S_OK);
    {
        apf_file w(stream);
        ASSERT_TRUE(w.good());
        writeAll(w);
    }
    stream->Release();
    ASSERT_EQ(root->OpenStream(u"w_area", nullptr, STGM_READ, 0, &stream), S_OK);
    {
        apf_file r(stream, 0);
        ASSERT_TRUE(r.good());
        readAll(r);
    }
    stream->Release();
    root->Release();
    std::remove(path.c_str());
}

TEST(FileForm, CodesSearchAndPositions)
{
    const std::string path = tempPath("codes");
    std::remove(path.c_str());
    {
        apf_file w(path.c_str(), 1);
        writeAll(w);
    }
    apf_file r(path.c_str(), 0);
    // read_code on data fails; set_pos back clears the error.
    EXPECT_EQ(r.read_code_value(), 1u);
    const int start = r.get_pos();
    EXPECT_EQ(r.read_code_value(), 0u);
    EXPECT_EQ(r.errorWord(), apf_file::translate(APF_E_KIND));
    r.set_pos(start);
    EXPECT_TRUE(r.good());
    short h = 0;
    r >> h;
    EXPECT_EQ(h, -12);

    // seek_code(0, 0) stops at the next code of any value.
    int found = -1;
    r.seek_code(0, 0, found);
    EXPECT_EQ(found, kArcSectionEnd);
    r.seek_code(255, 0, found);
    EXPECT_EQ(found, 255);
    r.seek_code(77, 0, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(r.errorWord(), apf_file::translate(APF_E_NOCODE));

    // Section codes are found directly.
    r.set_pos(0);
    EXPECT_EQ(apf_s_pcod(2), 0);
    int v = 0;
    r >> v;
    EXPECT_EQ(v, 99);
    EXPECT_EQ(apf_s_pcod(3), APF_E_SECTION);
    std::remove(path.c_str());
}

TEST(FileForm, OpeningModesAndFaults)
{
    const std::string path = tempPath("modes");
    std::remove(path.c_str());
    {
        apf_file first(path.c_str());
        EXPECT_EQ(first.mode(), 1);
        first << 1;
    }
    {
        apf_file again(path.c_str()); // exists: reopened in mode 2
        EXPECT_TRUE(again.good());
        EXPECT_EQ(again.mode(), 2);
        again << 2;
    }
    {
        apf_file four(path.c_str(), 4);
        EXPECT_TRUE(four.good());
        EXPECT_EQ(four.mode(), 4);
        four << 4;
        EXPECT_EQ(four.finish(), 0);
    }
    {
        apf_file r(path.c_str(), 0);
        int v = 0;
        r >> v;
        EXPECT_EQ(v, 4);
    }
    apf_file empty(static_cast<IStream*>(nullptr), 0);
    EXPECT_EQ(empty.errorWord(), kArcErrNoHandle);
    apf_file missing("/nonexistent/dir/x", 0);
    EXPECT_EQ(missing.errorWord(), 0x10021);

    const int codes[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 32601, 32602};
    for (int k = 0; k < 12; ++k) {
        apf_inject_fault(codes[k]);
        apf_file f(path.c_str(), 0);
        EXPECT_EQ(f.errorWord(), 0x10021 + k) << codes[k];
    }
    apf_file::dispose(nullptr);
    apf_file::dispose(new apf_file(path.c_str(), 0));
    std::remove(path.c_str());
}

TEST(FileForm, ControlCallModes)
{
    const std::string path = tempPath("control");
    std::remove(path.c_str());
    {
        apf_file w(path.c_str(), 1);
        w.do_something(reinterpret_cast<void*>(std::intptr_t(0)), nullptr, nullptr);
        w << 11;
        w.write_code(7);
        w << 12;
        w.do_something(reinterpret_cast<void*>(std::intptr_t(0)), nullptr, nullptr);
        w << 13;
    }
    apf_file r(path.c_str(), 0);
    int status = -1, position = -1;
    r.do_something(reinterpret_cast<void*>(std::intptr_t(1)), &status, &position);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(position, r.get_pos());
    int v = 0;
    r >> v;
    EXPECT_EQ(v, 11);
    const int before = r.get_pos();
    r.do_something(reinterpret_cast<void*>(std::intptr_t(1)), &status, &position);
    EXPECT_EQ(status, kArcErrBadCode); // code 7 is not the marker
    EXPECT_TRUE(r.good());
    EXPECT_EQ(r.get_pos(), before);
    // Mode 2: resynchronise at the next marker.
    position = before;
    r.do_something(reinterpret_cast<void*>(std::intptr_t(2)), &status, &position);
    EXPECT_EQ(status, 0);
    r >> v;
    EXPECT_EQ(v, 13);
    std::remove(path.c_str());
}
