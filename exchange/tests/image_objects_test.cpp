// The document's image objects: the list and its current image, the
// parameter coupling, and their storage in the compound document, read
// back by the system and by olefile with PIL.
#include "ui/views/image_objects.h"
#include "ui/views/work_plane.h"

#include "exchange/storage/document_storage.h"
#include "exchange/storage/warea_archive.h"
#include "model/params/yrp_store.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/warea_header.h"
#include "platform/com/com_object.h"
#include "platform/ole/tests/oracles.h"
#include "rasterlib/raster_bitmaps.h"
#include "document_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A bitmap of w x h whose pixel (x, y) is pixelAt(seed, x, y).
std::uint32_t pixelAt(int seed, int x, int y)
{
    return std::uint32_t((seed * 97 + x * 31) & 0xFF) << 16 | std::uint32_t((y * 53 + seed) & 0xFF) << 8 |
           std::uint32_t((x * y * 7 + seed * 13) & 0xFF);
}

int pictureOf(int seed, int w, int h)
{
    const int b = rl_bitmap_new(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rl_bitmap_set_pixel(b, x, y, pixelAt(seed, x, y));
    return b;
}

bool samePicture(int bitmap, int seed, int w, int h)
{
    int bw = 0, bh = 0;
    if (rl_bitmap_info(bitmap, &bw, &bh, nullptr) != 0 || bw != w || bh != h)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = 0;
            if (rl_bitmap_get_pixel(bitmap, x, y, &p) != 0 || p != pixelAt(seed, x, y))
                return false;
        }
    return true;
}

class ImageObjects : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        imageListsClear();
    }
    void TearDown() override
    {
        imageListsClear();
        DocumentFixture::TearDown();
    }

    // Three images, the second without a picture.
    void threeImages()
    {
        for (int i = 0; i < 3; ++i) {
            appendImage();
            YrImageObject* im = currentImage();
            ASSERT_NE(im, nullptr);
            std::snprintf(im->name, sizeof im->name, "scan%d.png", i);
            im->fileKind = 3;
            im->scale = 0.5 + i;
            im->viewportMask = 5u + unsigned(i);
            im->identifier = 10 + i;
            im->shown = i != 2;
            for (int k = 0; k < 12; ++k)
                im->frame[k] = float(k * 0.25 + i);
            if (i != 1)
                im->source = pictureOf(i, 3 + i, 2 + i);
        }
    }
};

// Reads the image part of a document: the header values, the stream names,
// and per picture stream its name, size and two pixels.
const char* kOracle = R"PY(
import olefile, sys, zlib, struct, io
from PIL import Image
o = olefile.OleFileIO(sys.argv[1])
part = [e[0] for e in o.listdir(streams=False, storages=True)
        if len(e) == 1 and o.getclsid(e[0]) == '0203DAD0-3FDD-11D5-96AD-000629309A5B'][0]
def items(data):
    flags, ulen, slen, ilen = struct.unpack_from('<4I', data, 12)
    body = data[32:32 + slen]
    if flags & 1:
        body = zlib.decompress(body)
    body = body[:ilen]
    p, out = 0, []
    while p < len(body):
        t = body[p]; p += 1
        if t in (2, 7, 8, 9): out.append((t, struct.unpack_from('<i', body, p)[0])); p += 4
        elif t == 1: out.append((t, struct.unpack_from('<h', body, p)[0])); p += 2
        elif t == 3: out.append((t, struct.unpack_from('<f', body, p)[0])); p += 4
        elif t == 4: out.append((t, struct.unpack_from('<d', body, p)[0])); p += 8
        else:
            n = struct.unpack_from('<I', body, p)[0]; p += 4
            out.append((t, body[p:p + n])); p += n
    return out
h = items(o.openstream([part, 'IMAGEOBJS_STREAM']).read())
print(h[0][1], h[1][1])
names = sorted(e[1] for e in o.listdir() if e[0] == part and e[1] != 'IMAGEOBJS_STREAM')
print(names)
for name in names:
    it = items(o.openstream([part, name]).read())
    i = it.index((7, 243)) + 1
    pic = b''
    while it[i][1] != 0:
        pic += it[i + 1][1]; i += 2
    im = Image.open(io.BytesIO(pic)).convert('RGB')
    w, h2 = im.size
    print(name, w, h2, '%02x%02x%02x' % im.getpixel((w - 1, h2 - 1)))
)PY";

TEST_F(ImageObjects, SavedImagesReopenEqualAndTheOraclesAgree)
{
    threeImages();
    const std::string file = path("x.j5");
    ASSERT_EQ(apfWriteDocumentStorage(file.c_str()), 0);
    EXPECT_EQ(imageObjsLastFailures(), 0);

    if (haveOracles() && runCommand("/usr/bin/python3 -c 'import PIL; print(1)' 2>/dev/null") == "1\n") {
        const std::string script = path("oracle.py");
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(kOracle, f);
        std::fclose(f);
        char last0[8], last2[8];
        std::snprintf(last0, sizeof last0, "%06x", pixelAt(0, 2, 1));
        std::snprintf(last2, sizeof last2, "%06x", pixelAt(2, 4, 3));
        EXPECT_EQ(runCommand("/usr/bin/python3 " + script + " " + file),
                  "3 2\n['1', '2']\n1 3 2 " + std::string(last0) + "\n2 5 4 " + last2 + "\n");
    }

    imageListsClear();
    ASSERT_EQ(apfOpenDocumentStorage(file.c_str(), nullptr), 0u);
    YrImageList* list = imageListOfActiveDocument();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->current, 0);
    int i = 0;
    for (const YrImageObject& im : list->items) {
        const int original = i == 0 ? 0 : 2;
        EXPECT_EQ(std::string(im.name), "scan" + std::to_string(original) + ".png");
        EXPECT_DOUBLE_EQ(im.scale, 0.5 + original);
        EXPECT_EQ(im.viewportMask, 5u + unsigned(original));
        EXPECT_EQ(im.identifier, 10 + original);
        EXPECT_EQ(im.shown, original != 2);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(im.frame[k], float(k * 0.25 + original));
        EXPECT_TRUE(samePicture(im.source, original, 3 + original, 2 + original));
        EXPECT_EQ(im.width, 3 + original);
        ++i;
    }
    EXPECT_EQ(yrp_giv(0x1386), 1);
    char name[64] = {};
    yrp_get_gcv(12397, sizeof name, name);
    EXPECT_STREQ(name, "scan0.png");
}

TEST_F(ImageObjects, ImagesOfAnotherDocumentAreSavedAndScaledOnLoad)
{
    TestArea other;
    YrImageObject* im = image_create(other.area());
    im->source = pictureOf(4, 4, 4);
    im->fileKind = 7; // PNG
    im->frame[9] = 2;
    im->scale = 3;
    KvComPtr<IStorage> storage;
    ASSERT_EQ(oleCreateMemoryStorage(storage.put()), S_OK);
    {
        KvComPtr<IPersistStorage> saver(imageObjsParticipantNew(other.area(), nullptr));
        EXPECT_EQ(saver->Save(storage.get(), 0), S_OK); // not the active document
    }
    TestArea reader;
    LoadContext inches;
    inches.kind = 1;
    inches.scale = 25.4;
    KvComPtr<IPersistStorage> loader(imageObjsParticipantNew(reader.area(), &inches));
    CLSID clsid{};
    loader->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_ImageObjsLoadSave);
    EXPECT_EQ(loader->Load(storage.get()), S_OK);
    ASSERT_EQ(image_count(reader.area()), 1);
    const YrImageObject* back = image_next(reader.area(), nullptr);
    EXPECT_FLOAT_EQ(back->frame[9], 2 * 25.4f);
    EXPECT_DOUBLE_EQ(back->scale, 3 * 25.4);
    EXPECT_TRUE(samePicture(back->source, 4, 4, 4));
    EXPECT_EQ(image_next(reader.area(), const_cast<YrImageObject*>(back)), nullptr);
}

// Rewrites stream "2" of the image part with a damaged record.
void writeDamaged(IStorage* storage, int how)
{
    KvComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(u"2", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, s.put()), S_OK);
    if (how == 2) { // a truncated archive
        ULONG n = 0;
        s->Write("APF", 3, &n);
        return;
    }
    apf_file out(s.get());
    out.write_code(241);
    char name[256] = "bad";
    out.write_bytes(256, name);
    for (int i = 0; i < 3; ++i)
        out.put(1);
    out.put(300.0);
    out.put(1.0);
    for (int i = 0; i < 5; ++i)
        out.put(0);
    for (int i = 0; i < 12; ++i)
        out.put(0.0f);
    out.put(5);
    out.write_code(how == 1 ? 250 : 243); // 1: a wrong marker
    if (how == 0) { // a chunk longer than 4096
        std::vector<char> big(4097, 'x');
        out.put(static_cast<unsigned long>(big.size()));
        out.write_bytes(int(big.size()), big.data());
        out.put(0);
    }
    out.write_code(244);
    out.write_code(242);
    out.finish();
}

TEST_F(ImageObjects, DamagedImageStreamsDropOnlyThatImage)
{
    for (int how : {0, 1, 2}) {
        imageListsClear();
        for (int i = 0; i < 3; ++i) {
            YrImageObject* im = image_create(area_.area());
            im->source = pictureOf(i, 2, 2);
            im->fileKind = 3;
        }
        KvComPtr<IStorage> storage;
        ASSERT_EQ(oleCreateMemoryStorage(storage.put()), S_OK);
        {
            KvComPtr<IPersistStorage> saver(imageObjsParticipantNew(area_.area(), nullptr));
            ASSERT_EQ(saver->Save(storage.get(), 0), S_OK);
        }
        writeDamaged(storage.get(), how);
        imageListsClear();
        KvComPtr<IPersistStorage> loader(imageObjsParticipantNew(area_.area(), nullptr));
        EXPECT_EQ(loader->Load(storage.get()), S_OK);
        EXPECT_EQ(imageObjsLastFailures(), 1) << how;
        ASSERT_EQ(image_count(area_.area()), 2) << how;
        YrImageObject* first = image_next(area_.area(), nullptr);
        EXPECT_TRUE(samePicture(first->source, 0, 2, 2));
        EXPECT_TRUE(samePicture(image_next(area_.area(), first)->source, 2, 2, 2)) << how;
    }
}

TEST_F(ImageObjects, CurrentImageByIndexOrIdentifier)
{
    for (int i = 0; i < 3; ++i)
        appendImage();
    YrImageList* list = imageListOfActiveDocument();
    int id = 0;
    for (YrImageObject& im : list->items)
        im.identifier = 4 + id++;
    struct Case {
        int arg, current;
    } cases[] = {{0x40000005, 1}, {0x40000009, -1}, {2, 2}, {3, 3}, {7, -1}, {-1, -1}, {0, 0}};
    for (const Case& c : cases) {
        setCurrentImage(c.arg);
        EXPECT_EQ(list->current, c.current) << std::hex << c.arg;
    }
    // An index equal to the count selects no image.
    setCurrentImage(3);
    EXPECT_EQ(currentImage(), nullptr);
    publishImageInfo();
    char text[16] = "x";
    yrp_get_gcv(12399, sizeof text, text);
    EXPECT_STREQ(text, "");
}

TEST_F(ImageObjects, ResolutionAndScaleAreCoupled)
{
    ASSERT_EQ(yrp_set_gdv(0x20B4, 300), 0);
    yrp_set_gdv(0x2134, 2);
    imageParamChanged(0x2134);
    EXPECT_DOUBLE_EQ(yrp_gdv(0x20B5), 600);
    yrp_set_gdv(0x20B5, 300);
    imageParamChanged(0x20B5);
    EXPECT_DOUBLE_EQ(yrp_gdv(0x2134), 1);
}

TEST_F(ImageObjects, ScaleAboutAPointMovesTheOrigin)
{
    appendImage();
    YrImageObject* im = currentImage();
    im->source = pictureOf(1, 1, 1);
    moveImage(10, 0, 0);
    const double p[3] = {0, 0, 0};
    scaleImageAbout(p, 2);
    double o[3];
    ASSERT_TRUE(imageOrigin(o));
    EXPECT_DOUBLE_EQ(o[0], 20);
    EXPECT_DOUBLE_EQ(im->scale, 2);
    deleteCurrentImage();
    EXPECT_EQ(image_count(area_.area()), 0);
    EXPECT_EQ(yrp_giv(0x1386), 0);
}

} // namespace

namespace {

// The bytes of a PNG picture of seed s (2 x 2).
std::string pngOf(int seed)
{
    const int b = pictureOf(seed, 2, 2);
    const std::string file = std::filesystem::temp_directory_path() / ("kv_png_" + std::to_string(seed) + ".png");
    rl_bitmap_write(b, file.c_str(), RL_PNG);
    rl_bitmap_free(b);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return bytes;
}

// Writes an image stream in the layout of an older format version.
void writeOldStream(IStorage* storage, const char16_t* name, int version, int seed)
{
    KvComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, s.put()), S_OK);
    apf_file out(s.get());
    out.write_code(241);
    char text[256] = "old";
    out.write_bytes(256, text);
    for (int i = 0; i < 3; ++i)
        out.put(2);
    out.put(150); // the resolution as an int before version 3
    out.put(2.0);
    out.put(0);
    out.put(0);
    out.put(0); // shown
    if (version >= 2) {
        out.put(6u);
        out.put(unsigned(40 + seed));
    }
    for (int i = 0; i < 12; ++i)
        out.put(float(i));
    out.put(RL_PNG);
    out.write_code(243);
    const std::string png = pngOf(seed);
    out.put(static_cast<unsigned long>(png.size()));
    out.write_bytes(int(png.size()), png.data());
    out.put(0);
    out.write_code(244);
    out.write_code(242);
    ASSERT_EQ(out.finish(), 0);
}

void writeHeader(IStorage* storage, int version, int count)
{
    KvComPtr<IStream> s;
    ASSERT_EQ(storage->CreateStream(u"IMAGEOBJS_STREAM", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                    s.put()),
              S_OK);
    apf_file out(s.get());
    out.put(version);
    out.put(count);
    ASSERT_EQ(out.finish(), 0);
}

TEST_F(ImageObjects, OlderFormatVersionsLoadByTheirLayout)
{
    struct Case {
        int version, areaKind;
        std::vector<unsigned> masks;
        std::vector<int> ids;
    } cases[] = {
        {1, 0, {1u, 2u}, {0, 0}},  // masks by position in a model
        {1, 1, {15u}, {0}},        // a drawing reads the first image only
        {2, 0, {6u, 6u}, {40, 41}}, // stored masks and identifiers
    };
    for (const Case& c : cases) {
        imageListsClear();
        TestArea target(c.areaKind);
        KvComPtr<IStorage> storage;
        ASSERT_EQ(oleCreateMemoryStorage(storage.put()), S_OK);
        writeHeader(storage.get(), c.version, 2);
        writeOldStream(storage.get(), u"1", c.version, 0);
        writeOldStream(storage.get(), u"2", c.version, 1);
        KvComPtr<IPersistStorage> loader(imageObjsParticipantNew(target.area(), nullptr));
        EXPECT_EQ(loader->Load(storage.get()), S_OK);
        EXPECT_EQ(imageObjsLastFailures(), 0);
        ASSERT_EQ(image_count(target.area()), int(c.masks.size())) << c.version << "/" << c.areaKind;
        int i = 0;
        for (YrImageObject* im = image_next(target.area(), nullptr); im; im = image_next(target.area(), im), ++i) {
            EXPECT_EQ(im->viewportMask, c.masks[std::size_t(i)]) << c.version;
            EXPECT_EQ(im->identifier, c.ids[std::size_t(i)]) << c.version;
            EXPECT_DOUBLE_EQ(im->resolution, 150);
            EXPECT_DOUBLE_EQ(im->scale, 2);
            EXPECT_TRUE(samePicture(im->source, i, 2, 2));
        }
    }
    // A version newer than the reader knows loads nothing.
    imageListsClear();
    KvComPtr<IStorage> storage;
    ASSERT_EQ(oleCreateMemoryStorage(storage.put()), S_OK);
    writeHeader(storage.get(), 4, 1);
    writeOldStream(storage.get(), u"1", 2, 0);
    KvComPtr<IPersistStorage> loader(imageObjsParticipantNew(area(), nullptr));
    EXPECT_EQ(loader->Load(storage.get()), S_OK);
    EXPECT_EQ(image_count(area()), 0);
    EXPECT_EQ(imageObjsLastFailures(), 1);
}

} // namespace

namespace {
TEST_F(ImageObjects, FlipInvertAndAlignTheCurrentImage)
{
    appendImage();
    YrImageObject* im = currentImage();
    im->source = pictureOf(3, 3, 2);
    struct Case {
        int mode, x, y; // where pixel (0, 0) of the original lands
    } cases[] = {{1, 2, 0}, {2, 0, 1}, {3, 2, 1}};
    for (const Case& c : cases) {
        flipImage(c.mode);
        std::uint32_t p = 0;
        rl_bitmap_get_pixel(im->source, c.x, c.y, &p);
        EXPECT_EQ(p, pixelAt(3, 0, 0)) << c.mode;
        flipImage(c.mode); // back
    }
    invertImage();
    std::uint32_t p = 0;
    rl_bitmap_get_pixel(im->source, 1, 1, &p);
    EXPECT_EQ(p, ~pixelAt(3, 1, 1) & 0xFFFFFFu);
    const double plane[12] = {0, 0, 1, 1, 0, 0, 0, 1, 0, 7, 8, 9};
    yr_work_plane_set_matrix(plane);
    alignImageToView();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(im->frame[i], float(plane[i]));
}
} // namespace
