// The entity record in the work-area archive and reopening a record.
#include "model/edb/edb_archive.h"

#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/edb_archive_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/storage/archive_stream.h"

#include "kernel/base/gkstream.h"
#include "kernel/base/saver.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<const What*> gSavedObjects;

constexpr int kGroupFolder = 202;

int typeOf(int mask)
{
    return edb::typeCode(mask);
}

// Whether a relation is written: transient links never, cells only when the
// topology still counts them, display links only when the related entity
// asks for them.
bool relationKept(int related, int type)
{
    switch (type) {
    case EDB_REL_TRANSIENT:
        return false;
    case EDB_REL_CELL: {
        double value = 0;
        return EclGetValues(related, EDB_CELL_KEPT_ATTRIBUTE, &value) == 0 && value != 0;
    }
    case 2: case 5: case 6: case 22: case 23: {
        int flags = 0;
        return edb_str_inq_disp_flags(related, &flags) == 0
            && (static_cast<std::uint32_t>(flags) & EDB_FLAG_KEEP_LINKS) != 0;
    }
    default:
        return true;
    }
}

// Room for the handles of n relations: n rounded up to an even count, at
// least 2 (the layout of the record's relation table).
int handleRoom(int n)
{
    return n <= 0 ? 2 : ((n - 1) / 2) * 2 + 2;
}

// The relation table of n relations in the record's layout: the handles
// padded to an even count, then the type bytes; inline up to two.
struct RelationTable {
    unsigned char* heap = nullptr;
    int n = 0;
    ~RelationTable() { std::free(heap); }

    // 518 when the table cannot be allocated.
    int make(const std::vector<int>& handles)
    {
        n = static_cast<int>(handles.size());
        if (n > EDB_REL_INLINE) {
            heap = static_cast<unsigned char*>(std::malloc(5 * static_cast<std::size_t>(handleRoom(n))));
            if (!heap)
                return EDB_ERR_MEMORY;
        }
        return 0;
    }
    // Moves the relations into a fresh record.
    void moveInto(EdbStruct& s, const std::vector<int>& handles, const std::vector<char>& types)
    {
        if (n == 0)
            return;
        unsigned char* bytes = s.relInline;
        if (heap) {
            s.rel = heap;
            bytes = heap;
            heap = nullptr;
        }
        std::memcpy(bytes, handles.data(), 4 * static_cast<std::size_t>(n));
        std::memcpy(bytes + 4 * handleRoom(n), types.data(), static_cast<std::size_t>(n));
        s.nrel = static_cast<std::int16_t>(n);
    }
};

int lastRecordHandle(const EdbTable& t)
{
    return t.count ? edb::recordAt(t, t.count - 1)->handle : 0;
}

} // namespace

const std::vector<const What*>& edb_saved_objects()
{
    return gSavedObjects;
}

void edb_saved_objects_clear()
{
    gSavedObjects.clear();
}

int edb_write_header(gkstream& stream, int index, Saver* saver)
{
    const EdbStruct* s = edb_str_at(index);
    if (!s)
        return EDB_ERR_HANDLE;
    int n = 0;
    int* related = nullptr;
    char* types = nullptr;
    if (const int rc = edb_relationt_read(s->handle, &n, &related, &types))
        return rc;
    std::vector<int> keptHandles;
    std::vector<char> keptTypes;
    bool grouped = false;
    for (int i = 0; i < n; ++i) {
        const int type = static_cast<unsigned char>(types[i]);
        if (!relationKept(related[i], type))
            continue;
        grouped |= type == EDB_REL_GROUP;
        if (type == EDB_REL_FEATURE)
            vm_add_guid_current(EDB_FEATURE_GUID);
        keptHandles.push_back(related[i]);
        keptTypes.push_back(types[i]);
    }
    const int type = typeOf(s->mask);
    std::uint32_t value = s->value;
    if (grouped && type != kGroupFolder)
        value |= 0x80000000u;
    const int token = s->link ? 1 : 0;
    int posted = token;
    if (grouped)
        posted = 0;
    else if (type == kGroupFolder)
        posted = token ? token : 1;
    const auto m = static_cast<short>(keptHandles.size());

    stream << static_cast<int>(value) << s->handle << posted << static_cast<short>(s->mask) << m;
    for (int h : keptHandles)
        stream << h;
    for (char t : keptTypes)
        stream << t;
    unsigned id = 0;
    if (s->what) {
        if (saver)
            id = saver->toSaveAdd(s->what);
        gSavedObjects.push_back(s->what);
    }
    stream << id;
    return stream.good() ? 0 : kArcErrWrite;
}

int edb_read_header(gkstream& stream, unsigned* objectId)
{
    *objectId = 0;
    yrw_area_s* area = yrw_area_inquire();
    EdbTable* t = area ? area->edbTable : nullptr;
    if (!t)
        return EDB_ERR_HANDLE;
    const int version = area->version;
    int value = 0, handle = 0, posted = 0;
    short mask = 0, m = 0;
    stream >> value >> handle >> posted >> mask >> m;
    if (!stream.good() || m < 0)
        return kArcErrRead;
    // Each relation is read from the stream before anything is kept, so a
    // count larger than what follows ends in a failed read.
    std::vector<int> related;
    std::vector<char> types;
    for (int i = 0; i < m && stream.good(); ++i) {
        int h = 0;
        stream >> h;
        related.push_back(h);
    }
    for (int i = 0; i < m && stream.good(); ++i) {
        char c = 0;
        stream >> c;
        types.push_back(c);
    }
    unsigned id = 0;
    if (version > 799)
        stream >> id;
    if (!stream.good())
        return kArcErrRead;
    if (handle <= lastRecordHandle(*t))
        return EDB_ERR_HANDLE;

    bool grouped = false;
    for (char c : types)
        grouped |= static_cast<unsigned char>(c) == EDB_REL_GROUP;
    if (version < 900)
        attr_mask_from_old(&value);
    if (version < 925 || version == 930)
        value &= ~0x730;
    if (version < 934 && grouped)
        value = static_cast<int>(static_cast<std::uint32_t>(value) | 0x80000600u);

    RelationTable relations;
    if (const int rc = relations.make(related))
        return rc;
    // The new record takes the handle read; the last handle given out is the
    // larger of the two afterwards (the counter may come before or after the
    // records).
    const int lastHandle = t->lastHandle;
    t->lastHandle = handle;
    int index = 0;
    const int rc = edb_str_append(&index);
    t->lastHandle = lastHandle > handle ? lastHandle : handle;
    t->open = nullptr;
    t->openIndex = 0;
    if (rc) {
        t->lastHandle = lastHandle;
        return rc;
    }
    EdbStruct* s = edb_str_at(index);
    s->value = static_cast<std::uint32_t>(value);
    s->mask = mask;
    relations.moveInto(*s, related, types);
    *objectId = id;
    if (posted) {
        int status = edb_str_post_display(handle, index);
        check(&status);
    }
    return 0;
}

int edb_write_counter(gkstream& stream)
{
    const EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    stream << t->lastHandle;
    return stream.good() ? 0 : kArcErrWrite;
}

int edb_read_counter(gkstream& stream)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    int last = 0;
    stream >> last;
    if (!stream.good())
        return kArcErrRead;
    if (last < 0 || last < lastRecordHandle(*t))
        return EDB_ERR_HANDLE;
    t->lastHandle = last;
    return 0;
}

int edb_str_reopen(int index, int* size, void** data, short* mask)
{
    EdbTable* t = edb_current_table();
    EdbStruct* s = edb_str_at(index);
    if (!t || !s)
        return EDB_ERR_HANDLE;
    t->open = s;
    t->openIndex = index;
    t->openHandle = s->handle;
    t->cachedHandle = s->handle;
    t->cached = s;
    *mask = s->mask;
    if (s->data) {
        *size = s->data->used;
        *data = s->data->bytes();
    } else {
        *size = 0;
        *data = nullptr;
    }
    s->dispFlags = 0;
    return ydl_str_begin();
}
