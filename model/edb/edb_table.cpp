// The entity table: pages of structure records, handle lookup, record
// creation, the temporary-entity table and the change hook.
#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"

#include "model/seams/assembly_neighbours.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/work_area.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace edb {
EdbChangeHook changeHook = nullptr;
} // namespace edb

EdbTable::~EdbTable()
{
    for (int i = 0; i < count; ++i) {
        EdbStruct& s = pages[i / EDB_PAGE][i % EDB_PAGE];
        if (s.display)
            s.display->release();
        if (s.nrel > EDB_REL_INLINE)
            std::free(s.rel);
        std::free(s.data);
    }
    const int pageCount = count ? (count - 1) / EDB_PAGE + 1 : 0;
    for (int p = 0; p < pageCount; ++p)
        std::free(pages[p]);
    std::free(pages);
    index.release();
    std::free(temps);
    if (scene)
        scene->release();
}

EdbTable* edb_current_table()
{
    return edb::currentTable();
}

// ---- the handle index -------------------------------------------------------------

namespace {
// The flat array serves while it covers at most this many handles for the
// records it indexes (4 bytes each beside records of 64); reserved gaps
// beyond that make the hash serve, until the records fill the span again.
bool flatFits(std::uint64_t span, int count)
{
    return span <= 4 * std::uint64_t(count) + 4096;
}

// A zeroed index array; those of 2 MiB and more lie on huge pages where the
// system allows, so that random lookups miss the TLB far less.
void* allocIndex(std::size_t bytes)
{
    constexpr std::size_t huge = std::size_t(2) << 20;
    if (bytes < huge)
        return std::calloc(bytes, 1);
    const std::size_t rounded = (bytes + huge - 1) / huge * huge;
    void* p = std::aligned_alloc(huge, rounded);
    if (!p)
        return nullptr;
    madvise(p, rounded, MADV_HUGEPAGE);
    std::memset(p, 0, rounded);
    return p;
}

void hashInsert(EdbHandleIndex::Slot* slots, std::uint32_t mask, std::uint32_t shift, int handle, int pos)
{
    std::uint32_t i = (std::uint32_t(handle) * 0x9E3779B9u) >> shift;
    while (slots[i].handle != 0)
        i = (i + 1) & mask;
    slots[i] = EdbHandleIndex::Slot{handle, pos};
}
} // namespace

bool EdbHandleIndex::prepare(int handle, int count)
{
    // The handles an array would cover with this one: base .. handle.
    const std::uint64_t span = flatSize ? std::uint64_t(handle - base) + 1 : 1;
    if (hash ? 2 * std::uint64_t(count) <= std::uint64_t(hashMask) + 1 : span <= flatCapacity)
        return true;
    // The form changes or grows only here: the array when the span fits,
    // else the hash, rebuilt at twice the records (so the hash turns back
    // into the array, if ever, when the records have doubled).
    return flatFits(span, count) ? growFlat(span, count) : growHash(count);
}

bool EdbHandleIndex::growFlat(std::uint64_t span, int count)
{
    std::uint64_t room = std::max<std::uint64_t>({span, 2 * std::uint64_t(flatCapacity), 1024});
    room = std::min<std::uint64_t>(room, std::max<std::uint64_t>(span, 4 * std::uint64_t(count) + 4096));
    auto* fresh = static_cast<std::int32_t*>(allocIndex(sizeof(std::int32_t) * room));
    if (!fresh)
        return false;
    if (!hash) {
        if (flatSize)
            std::memcpy(fresh, flat, sizeof(std::int32_t) * flatSize);
        std::free(flat);
    } else {
        for (std::uint32_t i = 0; i <= hashMask; ++i)
            if (hash[i].handle)
                fresh[hash[i].handle - base] = hash[i].pos + 1;
        std::free(hash);
        hash = nullptr;
    }
    flat = fresh;
    flatCapacity = std::uint32_t(room);
    return true;
}

bool EdbHandleIndex::growHash(int count)
{
    // Room for the records at a load of at most a half.
    std::uint32_t shift = 22; // 1024 slots at least
    while ((std::uint64_t(1) << (32 - shift)) < 2 * std::uint64_t(count)) {
        if (shift == 1)
            return false;
        --shift;
    }
    const std::uint32_t slots = std::uint32_t(1) << (32 - shift);
    auto* fresh = static_cast<Slot*>(allocIndex(sizeof(Slot) * slots));
    if (!fresh)
        return false;
    if (hash) {
        for (std::uint32_t i = 0; i <= hashMask; ++i)
            if (hash[i].handle)
                hashInsert(fresh, slots - 1, shift, hash[i].handle, hash[i].pos);
    } else {
        for (std::uint32_t off = 0; off < flatSize; ++off)
            if (flat[off])
                hashInsert(fresh, slots - 1, shift, base + int(off), flat[off] - 1);
    }
    std::free(flat);
    std::free(hash);
    flat = nullptr;
    flatCapacity = 0;
    hash = fresh;
    hashMask = slots - 1;
    hashShift = shift;
    return true;
}

void EdbHandleIndex::put(int handle, int pos)
{
    if (!flatSize)
        base = handle;
    const std::uint32_t off = std::uint32_t(handle - base);
    if (hash)
        hashInsert(hash, hashMask, hashShift, handle, pos);
    else
        flat[off] = pos + 1;
    flatSize = off + 1;
}

void EdbHandleIndex::release()
{
    std::free(flat);
    std::free(hash);
    *this = EdbHandleIndex{};
}

int edb_handle_index(int handle)
{
    const EdbTable* t = edb_current_table();
    if (!t || handle <= 0)
        return 0;
    return handle > t->lastHandle ? 0 : t->index.find(handle) + 1;
}

EdbStruct* edb_str_at(int index)
{
    const EdbTable* t = edb_current_table();
    if (!t || index < 1 || index > t->count)
        return nullptr;
    return edb::recordAt(*t, index - 1);
}

EdbStruct* edb_str_find(int handle)
{
    return edb::lookupCurrent(handle);
}

EdbStruct* edb_open_struct()
{
    const EdbTable* t = edb_current_table();
    return t ? t->open : nullptr;
}

int edb_inq_n_ptabind()
{
    const EdbTable* t = edb_current_table();
    return t ? t->count : 0;
}

int edb_str_append(int* index)
{
    EdbTable* t = edb_current_table();
    if (!t || t->count == INT_MAX || !t->index.prepare(t->lastHandle, t->count + 1))
        return EDB_ERR_MEMORY;
    if (t->count % EDB_PAGE == 0) {
        const int pageCount = t->count / EDB_PAGE;
        if (pageCount % EDB_PAGE_GROWTH == 0) {
            const std::size_t room = std::size_t(pageCount + EDB_PAGE_GROWTH);
            auto* grown = static_cast<EdbStruct**>(std::realloc(t->pages, sizeof(EdbStruct*) * room));
            if (!grown)
                return EDB_ERR_MEMORY;
            t->pages = grown;
        }
        // Records of 64 bytes, each on its own cache line.
        auto* page = static_cast<EdbStruct*>(std::aligned_alloc(64, EDB_PAGE * sizeof(EdbStruct)));
        if (!page)
            return EDB_ERR_MEMORY;
        t->pages[pageCount] = page;
    }
    EdbStruct& s = t->pages[t->count / EDB_PAGE][t->count % EDB_PAGE];
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.value = EDB_VALUE_NEW;
    s.handle = t->lastHandle;
    t->index.put(s.handle, t->count);
    ++t->count;
    t->open = &s;
    t->openIndex = t->count;
    *index = t->count;
    return 0;
}

// ---- opening and defining ----------------------------------------------------------

namespace {
// Makes the structure of a positive handle the open one; null when unknown.
EdbStruct* selectOpen(int handle)
{
    EdbTable* t = edb_current_table();
    EdbStruct* s = t ? edb::lookup(*t, handle) : nullptr;
    if (s) {
        t->open = s;
        t->openHandle = handle;
        t->openIndex = edb_handle_index(handle);
    }
    return s;
}
} // namespace

int edb_str_open(int handle)
{
    EdbStruct* s = selectOpen(handle);
    return s ? ydl_str_open(s) : EDB_ERR_HANDLE;
}

int edb_str_close()
{
    if (const int rc = ydl_str_close())
        return rc;
    EdbTable* t = edb_current_table();
    if (!t || !t->open)
        return EDB_ERR_HANDLE;
    t->open = nullptr;
    t->openHandle = 0;
    t->openIndex = 0;
    return 0;
}

int edb_str_select(int handle)
{
    return selectOpen(handle) ? 0 : EDB_ERR_HANDLE;
}

int edb_str_define(int mask, std::uint32_t value)
{
    EdbTable* t = edb_current_table();
    if (!t || !t->open)
        return EDB_ERR_HANDLE;
    if (const int rc = ydl_str_begin())
        return rc;
    t->open->mask = static_cast<std::int16_t>(mask);
    t->open->value = value;
    t->open->dispFlags = 0;
    return 0;
}

int edb_str_create(const void* data, int size, int* handle, int* index)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    if (t->lastHandle == INT_MAX) {
        *handle = 0;
        *index = 0;
        return EDB_ERR_HANDLES_OUT;
    }
    ++t->lastHandle;
    *handle = t->lastHandle;
    t->openHandle = t->lastHandle;
    if (const int rc = edb_str_append(index))
        return rc;
    EdbStruct* s = t->open;
    t->cachedHandle = s->handle;
    t->cached = s;
    if (size > 0) {
        if (const int rc = edb_block_alloc(size, &s->data))
            return rc;
        if (data)
            if (const int rc = edb_block_write(&s->data, data, size, 0))
                return rc;
    }
    edb_change_notify(s->handle, s->mask);
    return 0;
}

int edb_handles_reserve(int n)
{
    EdbTable* t = edb_current_table();
    if (!t || n < 0)
        return EDB_ERR_HANDLE;
    if (n == 0)
        return 0;
    if (t->lastHandle >= INT_MAX - n)
        return EDB_ERR_HANDLES_OUT;
    t->lastHandle += n;
    return 0;
}

int edb_inq_next_handle()
{
    const EdbTable* t = edb_current_table();
    return t ? t->lastHandle + 1 : 0;
}

int edb_inq_open_handle()
{
    const EdbTable* t = edb_current_table();
    return t ? t->openHandle : 0;
}

int edb_inq_last_handle()
{
    const EdbTable* t = edb_current_table();
    return t ? t->cachedHandle : 0;
}

int edb_str_inq_id(int index)
{
    EdbTable* t = edb_current_table();
    EdbStruct* s = edb_str_at(index);
    if (!s)
        return 0;
    t->cachedHandle = s->handle;
    t->cached = s;
    return s->handle;
}

// ---- temporary entities --------------------------------------------------------------

int edb_temp_append(TempEnt* entity)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    if (t->tempCount == t->tempCapacity) {
        if (t->tempCapacity > INT_MAX - EDB_TEMP_GROWTH)
            return EDB_ERR_MEMORY;
        auto* grown = static_cast<EdbTempEntry*>(
            std::realloc(t->temps, sizeof(EdbTempEntry) * std::size_t(t->tempCapacity + EDB_TEMP_GROWTH)));
        if (!grown)
            return EDB_ERR_MEMORY;
        t->temps = grown;
        t->tempCapacity += EDB_TEMP_GROWTH;
    }
    t->temps[t->tempCount++] = EdbTempEntry{t->lowestTemp, entity};
    return 0;
}

int edb_temp_new_handle(TempEnt* entity, int* handle)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    if (t->lowestTemp == INT_MIN)
        return EDB_ERR_HANDLES_OUT;
    --t->lowestTemp;
    *handle = t->lowestTemp;
    return edb_temp_append(entity);
}

EdbTempEntry* edb_temp_find(int handle)
{
    EdbTable* t = edb_current_table();
    if (!t || handle >= 0 || handle < t->lowestTemp || t->tempCount == 0)
        return nullptr;
    EdbTempEntry* e = t->temps;
    if (e[0].handle == handle)
        return &e[0];
    const int lastIndex = t->tempCount - 1;
    if (e[lastIndex].handle == handle)
        return &e[lastIndex];
    int low = 0, high = lastIndex, probe = high / 2;
    while (e[probe].handle != handle) {
        if (handle < e[probe].handle)
            low = probe;
        else
            high = probe;
        const int next = (low + high) / 2;
        if (next == probe)
            return nullptr;
        probe = next;
    }
    return &e[probe];
}

EdbTempEntry* edb_temp_at(int index)
{
    EdbTable* t = edb_current_table();
    if (!t || index < 0 || index >= t->tempCount)
        return nullptr;
    return &t->temps[index];
}

TempEnt* getTempEnt(int handle)
{
    const EdbTempEntry* e = edb_temp_find(handle);
    return e ? e->entity : nullptr;
}

int edb_temp_count()
{
    const EdbTable* t = edb_current_table();
    return t ? t->tempCount : 0;
}

int edb_temp_handle_at(int index)
{
    const EdbTempEntry* e = edb_temp_at(index);
    return e ? e->handle : 0;
}

TempEnt* edb_temp_ent_at(int index)
{
    const EdbTempEntry* e = edb_temp_at(index);
    return e ? e->entity : nullptr;
}

int edb_temp_forget(int handle)
{
    EdbTempEntry* e = edb_temp_find(handle);
    if (!e)
        return EDB_ERR_HANDLE;
    e->entity = nullptr;
    return 0;
}

void edb_temp_compact()
{
    EdbTable* t = edb_current_table();
    if (!t || !t->temps)
        return;
    int kept = 0;
    for (int i = 0; i < t->tempCount; ++i)
        kept += t->temps[i].entity != nullptr;
    const int capacity = (kept / EDB_TEMP_GROWTH + 1) * EDB_TEMP_GROWTH;
    auto* fresh = static_cast<EdbTempEntry*>(std::malloc(sizeof(EdbTempEntry) * std::size_t(capacity)));
    if (!fresh)
        return; // the old table stays as it is
    int n = 0;
    for (int i = 0; i < t->tempCount; ++i)
        if (t->temps[i].entity)
            fresh[n++] = t->temps[i];
    std::free(t->temps);
    t->temps = fresh;
    t->tempCount = n;
    t->tempCapacity = capacity;
}

void edb_temp_mark()
{
    if (EdbTable* t = edb_current_table())
        t->tempMark = t->lowestTemp;
}

int edb_temp_since_mark()
{
    const EdbTable* t = edb_current_table();
    return t ? std::abs(t->lowestTemp - t->tempMark) : 0;
}

// ---- change hook and modified mark -----------------------------------------------------

void edb_set_change_hook(EdbChangeHook hook)
{
    edb::changeHook = hook;
}

void edb_change_notify(int handle, int mask)
{
    edb::notifyChange(handle, mask);
}

// Entities that existed when the work area was set up (up to its base
// index) never mark it modified. With a base index of 0 every entity counts
// as new.
void edb_str_mark_modified(int handle)
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return;
    const EdbStruct* base = area->baseIndex > 0 ? edb_str_at(area->baseIndex) : nullptr;
    if (area->baseIndex > 0 && !base)
        return;
    if (!base || handle > base->handle)
        yrw_area_touch();
}

// ---- statistics -------------------------------------------------------------------------

int edb_stats_report(char** text)
{
    const EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_HANDLE;
    char* out = new (std::nothrow) char[1024];
    if (!out)
        return EDB_ERR_MEMORY;
    const long long pages = t->pages ? (t->count - 1) / EDB_PAGE + 1 : 0;
    const long long pointerTables = pages * 1024 + 68;
    const long long records = static_cast<long long>(t->count) * 36;
    long long relations = 0, data = 0, unused = 0;
    for (int i = 0; i < t->count; ++i) {
        const EdbStruct& s = t->pages[i / EDB_PAGE][i % EDB_PAGE];
        if (s.nrel > 0)
            relations += s.nrel * 5LL + 8;
        if (s.data) {
            data += s.data->capacity + 8LL;
            unused += s.data->capacity - s.data->used;
        }
    }
    const long long temps = t->temps ? t->tempCapacity * 8LL : 0;
    std::snprintf(out, 1024,
                  "\n  Pointer Tables : %lld\n  Records : %lld\n  Relations : %lld\n  Data : %lld not used : %lld"
                  "\n  Temp Ents : %lld\n  ---------------------------- \n  Total memory : %lld\n"
                  "\n  Number of records : %d\n",
                  pointerTables, records, relations, data, unused, temps,
                  pointerTables + records + relations + data + temps, t->count);
    *text = out;
    return 0;
}
