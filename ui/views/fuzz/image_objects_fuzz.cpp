// Fuzz target: the image-object part of a document on any bytes. The first
// byte picks the header's format version (1-3) and whether the bytes are
// the header stream itself or the stream of image "1".
#include "ui/views/image_objects.h"

#include "com/com_object.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/apf_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static yrw_area_s* area = nullptr;
    if (!area && yrw_area_alloc(0, &area) != 0)
        return 0;
    KvComPtr<IStorage> storage;
    if (FAILED(oleCreateMemoryStorage(storage.put())))
        return 0;
    const int version = data[0] % 3 + 1;
    const bool rawHeader = (data[0] & 0x80) != 0;
    const std::uint32_t mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
    KvComPtr<IStream> header, image;
    if (FAILED(storage->CreateStream(u"IMAGEOBJS_STREAM", mode, 0, 0, header.put())) ||
        FAILED(storage->CreateStream(u"1", mode, 0, 0, image.put())))
        return 0;
    ULONG n = 0;
    if (rawHeader) {
        header->Write(data + 1, ULONG(size - 1), &n);
    } else {
        apf_file out(header.get());
        out.put(version);
        out.put(1);
        out.finish();
        image->Write(data + 1, ULONG(size - 1), &n);
    }
    header.reset();
    image.reset();
    KvComPtr<IPersistStorage> loader(imageObjsParticipantNew(area, nullptr));
    loader->Load(storage.get());
    imageListsClear();
    return 0;
}
