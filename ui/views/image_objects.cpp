#include "ui/views/image_objects.h"

#include "ui/seams/views_neighbours.h"
#include "ui/views/view_data.h"
#include "ui/views/view_params.h"
#include "ui/views/work_plane.h"

#include "com/bstr.h"
#include "com/com_object.h"
#include "exchange/workareas/work_area.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "model/storage/apf_file.h"
#include "rasterlib/raster_bitmaps.h"
#include "win32/folders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kImagesLoaded = 0x1386;
constexpr int kResolution = 0x20B4;
constexpr int kScaledResolution = 0x20B5;
constexpr int kScale = 0x2134;
constexpr int kInfoTexts[7] = {12397, 12399, 12398, 12400, 12411, 12410, 12412};
constexpr int kChunk = 4096;
constexpr int kStreamVersion = 3;
constexpr int kIdentifierFlag = 0x40000000;

std::map<const yrw_area_s*, YrImageList> gLists;
YrImageList* gPublished = nullptr;
int gNextIdentifier = 0;
int gLastFailures = 0;

const char16_t kHeaderStream[] = u"IMAGEOBJS_STREAM";

void freeBitmaps(YrImageObject& image)
{
    for (int* h : {&image.source, &image.display, &image.third}) {
        if (*h)
            rl_bitmap_free(*h);
        *h = 0;
    }
}

YrImageObject* at(YrImageList* list, int index)
{
    if (!list || index < 0 || index >= int(list->items.size()))
        return nullptr;
    auto it = list->items.begin();
    std::advance(it, index);
    return &*it;
}

// File kind of the stored picture (value 24) from the image's kind, and
// back.
int storedKind(int kind)
{
    switch (kind) {
    case 0: return RL_JPEG;
    case 1: return RL_GIF;
    case 2: return RL_TIFF;
    default: return RL_PNG;
    }
}

int kindOfStored(int stored)
{
    switch (stored) {
    case RL_JPEG: return 0;
    case RL_GIF: return 1;
    case RL_TIFF: return 2;
    default: return 3;
    }
}

const char* extensionOf(int stored)
{
    switch (stored) {
    case RL_BMP: return ".bmp";
    case RL_GIF: return ".gif";
    case RL_TIFF: return ".tif";
    case RL_JPEG: return ".jpg";
    case RL_PNG: return ".png";
    default: return "";
    }
}

// A new empty temporary file "imgobj_XXXXXX<ext>" in the user's temporary
// folder; its path, or empty when none could be made.
std::string tempFile(const char* ext)
{
    std::string path = kvTempFolder() + "/imgobj_XXXXXX" + ext;
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back(0);
    const int fd = mkstemps(buf.data(), int(std::strlen(ext)));
    if (fd < 0)
        return {};
    close(fd);
    return std::string(buf.data());
}

void setDouble(int code, double v)
{
    yrp_set_gdv(code, v);
}

void setBitmapInfo(YrImageObject& image)
{
    rl_bitmap_info(image.source, &image.width, &image.height, &image.bitsPerPixel);
    if (image.display)
        rl_bitmap_info(image.display, &image.displayWidth, &image.displayHeight, &image.displayBitsPerPixel);
}

} // namespace

YrImageList* imageListOf(const yrw_area_s* area, bool create)
{
    if (!area)
        return nullptr;
    auto it = gLists.find(area);
    if (it != gLists.end())
        return &it->second;
    return create ? &gLists[area] : nullptr;
}

YrImageList* imageListOfActiveDocument()
{
    return imageListOf(yrw_area_inquire(), true);
}

void imageListsClear()
{
    for (auto& [area, list] : gLists)
        for (YrImageObject& image : list.items)
            freeBitmaps(image);
    gLists.clear();
    gPublished = nullptr;
    gNextIdentifier = 0;
    gLastFailures = 0;
}

YrImageObject* currentImage()
{
    YrImageList* list = imageListOfActiveDocument();
    return list ? at(list, list->current) : nullptr;
}

void setCurrentImage(int arg)
{
    YrImageList* list = imageListOfActiveDocument();
    if (!list)
        return;
    if (arg & kIdentifierFlag) {
        const int id = arg & ~kIdentifierFlag;
        list->current = -1;
        int i = 0;
        for (const YrImageObject& image : list->items) {
            if (image.identifier == id) {
                list->current = i;
                break;
            }
            ++i;
        }
        return;
    }
    list->current = arg >= 0 && arg <= int(list->items.size()) ? arg : -1;
}

void appendImage()
{
    YrImageList* list = imageListOfActiveDocument();
    if (!list)
        return;
    list->items.emplace_back();
    list->items.back().identifier = ++gNextIdentifier;
    list->current = int(list->items.size()) - 1;
}

void removeCurrentImage()
{
    YrImageList* list = imageListOfActiveDocument();
    if (!list || !at(list, list->current))
        return;
    auto it = list->items.begin();
    std::advance(it, list->current);
    freeBitmaps(*it);
    list->items.erase(it);
    list->current = -1;
}

void deleteCurrentImage()
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    removeCurrentImage();
    publishImageList();
}

void publishImageList()
{
    YrImageList* list = imageListOfActiveDocument();
    gPublished = list && !list->items.empty() ? list : nullptr;
    yrp_set_giv(kImagesLoaded, gPublished ? 1 : 0);
}

void publishImageInfo()
{
    const YrImageObject* image = currentImage();
    if (!image) {
        for (int code : kInfoTexts)
            yrp_set_gcv(code, "");
        return;
    }
    const double unit = imageUnitFactor();
    const int was = yrp_callbacks_enable(0);
    setDouble(kScale, image->scale);
    setDouble(kResolution, image->resolution);
    setDouble(kScaledResolution, image->scale * image->resolution / unit);
    yrp_callbacks_enable(was);
    char text[64];
    yrp_set_gcv(kInfoTexts[0], image->name);
    const auto colours = [](int bpp) { return bpp > 0 && bpp < 31 ? 1 << bpp : 0; };
    const auto kb = [](int w, int h, int bpp) { return int((long long)w * h * bpp / 8 / 1024); };
    std::snprintf(text, sizeof text, "%d x %d", image->width, image->height);
    yrp_set_gcv(kInfoTexts[1], text);
    std::snprintf(text, sizeof text, "%d", colours(image->bitsPerPixel));
    yrp_set_gcv(kInfoTexts[2], text);
    std::snprintf(text, sizeof text, "%d", kb(image->width, image->height, image->bitsPerPixel));
    yrp_set_gcv(kInfoTexts[3], text);
    std::snprintf(text, sizeof text, "%d x %d", image->displayWidth, image->displayHeight);
    yrp_set_gcv(kInfoTexts[4], text);
    std::snprintf(text, sizeof text, "%d", colours(image->displayBitsPerPixel));
    yrp_set_gcv(kInfoTexts[5], text);
    std::snprintf(text, sizeof text, "%d", kb(image->displayWidth, image->displayHeight, image->displayBitsPerPixel));
    yrp_set_gcv(kInfoTexts[6], text);
}

void moveImage(double x, double y, double z)
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    image->frame[9] = float(x);
    image->frame[10] = float(y);
    image->frame[11] = float(z);
}

bool imageOrigin(double origin[3])
{
    const YrImageObject* image = currentImage();
    if (!image)
        return false;
    for (int i = 0; i < 3; ++i)
        origin[i] = image->frame[9 + i];
    return true;
}

void applyImageScale()
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    image->scale = yrp_gdv(kScale);
    image->resolution = yrp_gdv(kResolution);
}

void setImageScaleFromLength(double length)
{
    YrImageObject* image = currentImage();
    if (!image || !image->source || image->resolution == 0)
        return;
    image->scale = imageUnitFactor() / image->resolution * length;
}

void scaleImageAbout(const double p[3], double f)
{
    YrImageObject* image = currentImage();
    if (!image || !image->source || std::fabs(f - 1.0) < 1e-9)
        return;
    image->scale *= f;
    for (int i = 0; i < 3; ++i)
        image->frame[9 + i] = float(image->frame[9 + i] + (1.0 - f) * (p[i] - image->frame[9 + i]));
}

void hideImage()
{
    YrImageObject* image = currentImage();
    if (image && image->source && image->shown)
        image->shown = 0;
}

void alignImageToView()
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    const YrViewCommon& vc = yr_view_common();
    const int s = yr_view_slot_of(vc.vp_current);
    const double* m = s >= 0 && yr_view_is_linked(s) ? vc.v_orient_matrix[s] : vc.work_plane;
    for (int i = 0; i < 12; ++i)
        image->frame[i] = float(m[i]);
}

void flipImage(int mode)
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    for (int h : {image->source, image->display})
        if (h)
            rl_bitmap_flip(h, mode);
}

void invertImage()
{
    YrImageObject* image = currentImage();
    if (!image || !image->source)
        return;
    for (int h : {image->source, image->display})
        if (h)
            rl_bitmap_invert(h);
}

void setAllImagesShown(int flag)
{
    if (YrImageList* list = imageListOfActiveDocument())
        for (YrImageObject& image : list->items)
            image.shown = flag ? 1 : 0;
}

int imageParamChanged(int code)
{
    const double unit = imageUnitFactor();
    const int was = yrp_callbacks_enable(0);
    if (code == kResolution || code == kScaledResolution) {
        const double r = yrp_gdv(kResolution);
        if (r != 0)
            setDouble(kScale, unit / r * yrp_gdv(kScaledResolution));
    } else if (code == kScale) {
        if (unit != 0)
            setDouble(kScaledResolution, yrp_gdv(kScale) * yrp_gdv(kResolution) / unit);
    }
    yrp_callbacks_enable(was);
    return 0;
}

void imageParamsRegister()
{
    for (int code : {kResolution, kScaledResolution, kScale})
        yrp_set_callback(code, 1, imageParamChanged);
}

// ---- the image record -------------------------------------------------------------------

int image_count(yrw_area_s* area)
{
    const YrImageList* list = imageListOf(area, false);
    return list ? int(list->items.size()) : 0;
}

YrImageObject* image_next(yrw_area_s* area, YrImageObject* after)
{
    YrImageList* list = imageListOf(area, false);
    if (!list)
        return nullptr;
    auto it = list->items.begin();
    if (after) {
        while (it != list->items.end() && &*it != after)
            ++it;
        if (it != list->items.end())
            ++it;
    }
    return it == list->items.end() ? nullptr : &*it;
}

int image_delete(yrw_area_s* area, YrImageObject* image)
{
    YrImageList* list = imageListOf(area, false);
    if (!list || !image)
        return 1;
    for (auto it = list->items.begin(); it != list->items.end(); ++it) {
        if (&*it == image) {
            freeBitmaps(*it);
            list->items.erase(it);
            list->current = -1;
            return 0;
        }
    }
    return 1;
}

YrImageObject* image_create(yrw_area_s* area)
{
    YrImageList* list = imageListOf(area, true);
    if (!list)
        return nullptr;
    list->items.emplace_back();
    list->items.back().identifier = ++gNextIdentifier;
    return &list->items.back();
}

int image_read(YrImageObject* image, yr_save_load* stream, int)
{
    const LoadContext* context = stream ? stream->loadContext() : nullptr;
    return imageReadRecord(image, stream, kStreamVersion, context && context->kind ? context->scale : 1.0);
}

int imageWriteRecord(const YrImageObject& image, yr_save_load* s)
{
    const int kind = storedKind(image.fileKind);
    const std::string path = tempFile(extensionOf(kind));
    if (path.empty())
        return 1;
    int rc = rl_bitmap_write(image.source, path.c_str(), kind);
    std::FILE* f = rc == 0 ? std::fopen(path.c_str(), "rb") : nullptr;
    if (f) {
        char name[256] = {};
        static_assert(sizeof name == sizeof image.name);
        std::memcpy(name, image.name, sizeof name - 1);
        s->write_bytes(int(sizeof name), name);
        s->put(image.width);
        s->put(image.height);
        s->put(image.bitsPerPixel);
        s->put(image.resolution);
        s->put(image.scale);
        s->put(image.loadOptions[0]);
        s->put(image.loadOptions[1]);
        s->put(image.shown ? 0 : 1);
        s->put(static_cast<unsigned int>(image.viewportMask));
        s->put(static_cast<unsigned int>(image.identifier));
        for (float v : image.frame)
            s->put(v);
        s->put(kind);
        s->write_code(243);
        char chunk[kChunk];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            s->put(static_cast<unsigned long>(n));
            s->write_bytes(int(n), chunk);
        }
        if (std::ferror(f))
            rc = 1;
        std::fclose(f);
        s->put(0);
        s->write_code(244);
    } else {
        rc = 1;
    }
    std::remove(path.c_str());
    return rc != 0 || !s->good() ? 1 : 0;
}

int imageReadRecord(YrImageObject* image, yr_save_load* s, int version, double unitFactor)
{
    if (!image || !s)
        return 1;
    char name[256] = {};
    int ignored = 0;
    double resolution = 0;
    int options[2] = {0, 0};
    int hidden = 0;
    unsigned int mask = 15, id = 0;
    float frame[12] = {};
    int kind = 0;
    s->read_bytes(int(sizeof name), name);
    name[sizeof name - 1] = 0;
    s->get(ignored);
    s->get(ignored);
    s->get(ignored);
    if (version <= 2) {
        int r = 0;
        s->get(r);
        resolution = r;
    } else {
        s->get(resolution);
    }
    double scale = 1.0;
    s->get(scale);
    s->get(options[0]);
    s->get(options[1]);
    s->get(hidden);
    if (version >= 2) {
        s->get(mask);
        s->get(id);
    }
    for (float& v : frame)
        s->get(v);
    s->get(kind);
    unsigned int marker = 0;
    s->read_code(marker);
    if (!s->good())
        return 1;
    if (marker != 243) {
        int found = 0;
        s->seek_code(244, 244, found);
        return 1;
    }
    const std::string path = tempFile(extensionOf(kind));
    if (path.empty())
        return 1;
    bool damaged = false;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::vector<char> chunk(kChunk);
        for (;;) {
            unsigned long length = 0;
            s->get(length);
            if (!s->good() || length > kChunk) {
                damaged = true;
                break;
            }
            if (length == 0)
                break;
            s->read_bytes(int(length), chunk.data());
            if (!s->good() || std::fwrite(chunk.data(), 1, length, f) != length) {
                damaged = true;
                break;
            }
        }
        if (std::fclose(f) != 0)
            damaged = true;
    } else {
        damaged = true;
    }
    int rc = 1;
    if (!damaged) {
        s->read_code(marker);
        int bitmap = 0;
        if (s->good() && marker == 244 && rl_bitmap_load(path.c_str(), options[0], options[1], &bitmap) == 0) {
            freeBitmaps(*image);
            image->source = bitmap;
            image->display = rl_bitmap_copy(bitmap);
            setBitmapInfo(*image);
            image->fileKind = kindOfStored(kind);
            std::memcpy(image->name, name, sizeof name);
            image->resolution = std::isfinite(resolution) && resolution > 0 ? resolution : 300.0;
            image->scale = scale * unitFactor;
            image->loadOptions[0] = options[0];
            image->loadOptions[1] = options[1];
            image->shown = hidden ? 0 : 1;
            image->viewportMask = mask;
            image->identifier = int(id);
            std::memcpy(image->frame, frame, sizeof frame);
            for (int i = 9; i < 12; ++i)
                image->frame[i] = float(image->frame[i] * unitFactor);
            rc = 0;
        }
    }
    std::remove(path.c_str());
    return rc;
}

// ---- the document storage participant ----------------------------------------------------

namespace {

class ImageObjsLoadSave : public IPersistStorage {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPersistStorage>, KvEntryVia<IPersist, IPersistStorage>>;

    ImageObjsLoadSave(yrw_area_s* area, const LoadContext* context) : area_(area)
    {
        if (context) {
            context_ = *context;
            hasContext_ = true;
        }
    }
    virtual ~ImageObjsLoadSave() = default;
    ImageObjsLoadSave(const ImageObjsLoadSave&) = delete;
    ImageObjsLoadSave& operator=(const ImageObjsLoadSave&) = delete;

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_ImageObjsLoadSave;
        return S_OK;
    }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
    HRESULT SaveCompleted(IStorage*) override { return E_NOTIMPL; }
    HRESULT HandsOffStorage() override { return E_NOTIMPL; }
    HRESULT Save(IStorage* storage, int) override;
    HRESULT Load(IStorage* storage) override;

private:
    void loadOne(IStorage* storage, const std::u16string& name, int version, int position, YrImageList& list);

    yrw_area_s* area_;
    LoadContext context_;
    bool hasContext_ = false;
};

HRESULT ImageObjsLoadSave::Save(IStorage* storage, int)
{
    if (!storage)
        return E_POINTER;
    gLastFailures = 0;
    const YrImageList* list = imageListOf(area_, false);
    const std::uint32_t mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
    int written = 0;
    if (list) {
        for (const YrImageObject& image : list->items) {
            if (!image.source)
                continue;
            const std::u16string name = kvUtf8ToUtf16(std::to_string(written + 1).c_str());
            KvComPtr<IStream> stream;
            int rc = 1;
            if (SUCCEEDED(storage->CreateStream(name.c_str(), mode, 0, 0, stream.put()))) {
                apf_file out(stream.get());
                out.write_code(241);
                rc = imageWriteRecord(image, &out);
                out.write_code(242);
                if (out.finish() != 0)
                    rc = 1;
            }
            if (rc != 0) {
                ++gLastFailures;
                storage->DestroyElement(name.c_str());
                continue;
            }
            ++written;
        }
    }
    KvComPtr<IStream> header;
    HRESULT hr = storage->CreateStream(kHeaderStream, mode, 0, 0, header.put());
    if (FAILED(hr))
        return hr;
    apf_file out(header.get());
    out.put(kStreamVersion);
    out.put(written);
    if (out.finish() != 0)
        return STG_E_WRITEFAULT;
    return gLastFailures ? STG_E_WRITEFAULT : S_OK;
}

void ImageObjsLoadSave::loadOne(IStorage* storage, const std::u16string& name, int version, int position,
                                YrImageList& list)
{
    KvComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()))) {
        ++gLastFailures;
        return;
    }
    apf_file in(stream.get(), 0);
    if (hasContext_)
        in.setLoadContext(&context_);
    unsigned int marker = 0;
    in.read_code(marker);
    if (!in.good() || marker != 241) {
        ++gLastFailures;
        return;
    }
    YrImageObject image;
    const double unit = hasContext_ && context_.kind ? context_.scale : 1.0;
    int rc = imageReadRecord(&image, &in, version, unit);
    if (rc == 0) {
        in.read_code(marker);
        if (!in.good() || marker != 242)
            rc = 1;
    }
    if (rc != 0) {
        freeBitmaps(image);
        ++gLastFailures;
        return;
    }
    if (version == 1 && area_ && area_->kind == 0)
        image.viewportMask = 1u << (position % 32);
    list.items.push_back(image);
}

HRESULT ImageObjsLoadSave::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    gLastFailures = 0;
    KvComPtr<IStream> header;
    if (FAILED(storage->OpenStream(kHeaderStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, header.put())))
        return S_OK; // no images
    int version = 0, count = 0;
    {
        apf_file in(header.get(), 0);
        in.get(version);
        if (in.good())
            in.get(count);
        if (!in.good() || version < 1 || version > kStreamVersion || count < 0) {
            ++gLastFailures;
            return S_OK;
        }
    }
    if (count == 0)
        return S_OK;
    // The numbered streams, in the order of their numbers.
    std::vector<std::pair<long, std::u16string>> streams;
    KvComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put())) || !elements)
        return S_OK;
    STATSTG st{};
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STREAM && st.pwcsName) {
            const std::u16string name(reinterpret_cast<const char16_t*>(st.pwcsName));
            const std::string narrow = kvUtf16ToUtf8(name.c_str());
            char* end = nullptr;
            const long number = std::strtol(narrow.c_str(), &end, 10);
            if (!narrow.empty() && end && *end == 0 && number > 0)
                streams.emplace_back(number, name);
        }
        oleFreeName(st.pwcsName);
        st = STATSTG{};
    }
    std::sort(streams.begin(), streams.end());
    YrImageList* list = imageListOf(area_, true);
    if (!list)
        return S_OK;
    int position = 0;
    for (const auto& [number, name] : streams) {
        if (version == 1 && area_ && area_->kind == 1 && position > 0)
            break;
        loadOne(storage, name, version, position, *list);
        ++position;
    }
    for (YrImageObject& image : list->items)
        if (image.identifier > gNextIdentifier)
            gNextIdentifier = image.identifier;
    list->current = list->items.empty() ? -1 : 0;
    if (area_ == yrw_area_inquire()) {
        publishImageList();
        publishImageInfo();
    }
    return S_OK;
}

} // namespace

IPersistStorage* imageObjsParticipantNew(yrw_area_s* area, const LoadContext* context)
{
    KvComObject<ImageObjsLoadSave>* object = nullptr;
    KvComObject<ImageObjsLoadSave>::createInstance(&object, area, context);
    return object;
}

int imageObjsLastFailures()
{
    return gLastFailures;
}
