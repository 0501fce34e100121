// Work-area identities: making, copying, comparing, storing and the change
// notice to plug-ins and documents.
#include "exchange/workareas/work_area_identity.h"

#include "core/app/event_manager_registration.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/archive_stream.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/ole/ole.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace {

unsigned gFallbackCounter = 0;

HRESULT fireThroughEventManager(const char* name, const VARIANT& args, IUnknown* source)
{
    return kemFireEvent(name, args, 0, source, 0, 0);
}

IUnknown* noDocument()
{
    return nullptr;
}

doc_id_guid_source gGuid = doc_id_default_guid;
doc_id_fire_fn gFire = fireThroughEventManager;
doc_id_document_fn gDocument = noDocument;

void stampDateTime(char* record)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d%02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
    std::memcpy(record, buf, 16);
}

} // namespace

int doc_id_default_guid(char* out)
{
    static std::random_device device;
    static std::mt19937_64 engine(device());
    const unsigned long long hi = engine(), lo = engine();
    std::snprintf(out, 37, "%08llX-%04llX-%04llX-%04llX-%012llX", hi >> 32, (hi >> 16) & 0xFFFF,
                  (hi & 0x0FFF) | 0x4000, ((lo >> 48) & 0x3FFF) | 0x8000, lo & 0xFFFFFFFFFFFFull);
    return 0;
}

doc_id_guid_source doc_id_set_guid_source(doc_id_guid_source source)
{
    doc_id_guid_source old = gGuid;
    gGuid = source ? source : doc_id_default_guid;
    return old;
}

doc_id_fire_fn doc_id_set_fire(doc_id_fire_fn fire)
{
    doc_id_fire_fn old = gFire;
    gFire = fire ? fire : fireThroughEventManager;
    return old;
}

doc_id_document_fn doc_id_set_document(doc_id_document_fn document)
{
    doc_id_document_fn old = gDocument;
    gDocument = document ? document : noDocument;
    return old;
}

void doc_id_clear(char* record)
{
    std::memset(record, 0, kYrwIdentitySize);
}

char* doc_id_null(char* record)
{
    std::memset(record, '0', 36);
    record[36] = 0;
    return record;
}

int doc_id_new(char* record)
{
    char guid[kYrwIdentitySize] = {};
    const int rc = gGuid(guid);
    if (rc != 0 || std::strlen(guid) != 36) {
        // No GUID: the date and time with a process-wide counter still give
        // a distinct 36-character identity.
        std::snprintf(guid, sizeof guid, "%016X%020u", 0u, ++gFallbackCounter);
    }
    std::memcpy(record, guid, kYrwIdentitySize);
    record[36] = 0;
    stampDateTime(record);
    return rc;
}

void doc_id_copy(const char* source, char* target)
{
    std::memcpy(target, source, kYrwIdentitySize);
}

int doc_id_differ(const char* a, const char* b)
{
    return std::memcmp(a, b, kYrwIdentitySize) != 0 ? 1 : 0;
}

int doc_id_is_null(const char* record)
{
    for (int i = 0; i < 36; ++i)
        if (record[i] != '0')
            return 0;
    return 1;
}

yr_save_load& doc_id_write(yr_save_load& stream, const char* record)
{
    stream.write_block(kYrwIdentitySize, record);
    return stream;
}

yr_save_load& doc_id_read(yr_save_load& stream, char* record)
{
    stream.read_block(kYrwIdentitySize, record);
    return stream;
}

HRESULT doc_id_changed(const char* oldId, const char* newId, yrw_area_s* area)
{
    IUnknown* document = gDocument();
    if (!document)
        return 0;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!array) {
        document->Release();
        return E_OUTOFMEMORY;
    }
    const char* ids[2] = {oldId, newId};
    for (LONG i = 0; i < 2; ++i) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = nullptr;
        if (ids[i]) {
            char text[kYrwIdentitySize];
            std::memcpy(text, ids[i], kYrwIdentitySize);
            text[36] = 0;
            v.bstrVal = kvBstrFromUtf8(text);
            if (!v.bstrVal) {
                SafeArrayDestroy(array);
                document->Release();
                return E_OUTOFMEMORY;
            }
        }
        SafeArrayPutElement(array, &i, &v);
        VariantClear(&v);
    }
    VARIANT args;
    VariantInit(&args);
    args.vt = VT_ARRAY | VT_VARIANT;
    args.parray = array;
    if (area) {
        for (yrw_storage_node* n = area->storages; n; n = n->next) {
            IPersistStorage* ps = nullptr;
            if (SUCCEEDED(n->object->QueryInterface(kv_iid_of<IPersistStorage>, reinterpret_cast<void**>(&ps))) && ps) {
                gFire("ChangeGalacticId_Subsystem", args, ps);
                ps->Release();
            }
        }
    }
    gFire("ChangeGalacticId", args, document);
    VariantClear(&args);
    document->Release();
    return 0;
}
