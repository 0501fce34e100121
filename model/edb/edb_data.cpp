// Data blocks and relation tables of structure records.
#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

using edb::withOwnStruct;
using edb::withStruct;

// Bytes of a block of a capacity, with its header.
std::size_t blockBytes(int capacity)
{
    return sizeof(EdbData) + static_cast<std::size_t>(capacity);
}

// Moves n bytes between overlapping places (relation tables are short, so
// a plain loop beats a library call).
void moveBytes(unsigned char* to, const unsigned char* from, int n)
{
    if (to < from)
        for (int k = 0; k < n; ++k)
            to[k] = from[k];
    else
        for (int k = n - 1; k >= 0; --k)
            to[k] = from[k];
}

// Room for handles of a relation table of n relations: n rounded up to an
// even count, at least 2.
int handleRoom(int n)
{
    return n <= 0 ? 2 : ((n - 1) / 2) * 2 + 2;
}

unsigned char* relBytes(EdbStruct& s)
{
    return s.nrel > EDB_REL_INLINE ? s.rel : s.relInline;
}

int* relHandles(EdbStruct& s)
{
    return reinterpret_cast<int*>(relBytes(s));
}

char* relTypes(EdbStruct& s)
{
    return reinterpret_cast<char*>(relBytes(s) + 4 * handleRoom(s.nrel));
}

// The position of the first (related, type) pair, -1 when absent.
int findRelation(EdbStruct& s, int related, int type)
{
    const int* h = relHandles(s);
    const char* t = relTypes(s);
    for (int i = 0; i < s.nrel; ++i)
        if (h[i] == related && static_cast<unsigned char>(t[i]) == static_cast<unsigned char>(type))
            return i;
    return -1;
}

void readRelations(EdbStruct& s, int* n, int** handles, char** types)
{
    if (s.nrel == 0) {
        *n = 0;
        *handles = nullptr;
        if (types)
            *types = nullptr;
        return;
    }
    *n = s.nrel;
    *handles = relHandles(s);
    if (types)
        *types = relTypes(s);
}

// Copies size bytes at offset out of a block by the read rule.
int readRange(const EdbData* block, void* dest, int size, int offset)
{
    if (!dest)
        return size > 0 ? EDB_ERR_RANGE : 0;
    return edb_block_read(block, dest, size, offset);
}

} // namespace

// ---- data blocks -------------------------------------------------------------------------

int edb_block_alloc(int capacity, EdbData** block)
{
    if (capacity <= 0)
        return 0;
    auto* b = static_cast<EdbData*>(std::malloc(blockBytes(capacity)));
    if (!b)
        return EDB_ERR_MEMORY;
    b->capacity = capacity;
    b->used = 0;
    *block = b;
    return 0;
}

void edb_block_free(EdbData** block)
{
    std::free(*block);
    *block = nullptr;
}

void edb_block_data(const EdbData* block, int* used, const void** data)
{
    *used = block ? block->used : 0;
    *data = block ? block->bytes() : nullptr;
}

// The range is checked as size <= used - offset so that large values from
// plug-ins cannot wrap around.
int edb_block_read(const EdbData* block, void* dest, int size, int offset)
{
    if (!block)
        return size == 0 ? 0 : EDB_ERR_RANGE;
    if (offset < 0 || size < 0 || offset > block->used || size > block->used - offset)
        return EDB_ERR_RANGE;
    if (size > 0)
        std::memcpy(dest, block->bytes() + offset, static_cast<std::size_t>(size));
    return 0;
}

int edb_block_resize(int capacity, EdbData** block, int shrink)
{
    if (capacity < 0)
        return EDB_ERR_RANGE;
    EdbData* b = *block;
    if (!b)
        return edb_block_alloc(capacity, block);
    if (capacity == b->capacity || (capacity < b->capacity && !shrink))
        return 0;
    if (capacity == 0) {
        edb_block_free(block);
        return 0;
    }
    auto* grown = static_cast<EdbData*>(std::realloc(b, blockBytes(capacity)));
    if (!grown)
        return EDB_ERR_MEMORY; // the old block stays in place
    grown->capacity = capacity;
    if (grown->used > capacity)
        grown->used = capacity;
    *block = grown;
    return 0;
}

int edb_block_write(EdbData** block, const void* source, int size, int offset)
{
    const int used = *block ? (*block)->used : 0;
    if (size < 0 || offset < -1 || offset > used || (!source && size > 0))
        return EDB_ERR_RANGE;
    int newUsed;
    int at;
    if (offset == -1) {
        newUsed = size;
        at = 0;
    } else if (offset == used) {
        if (size > INT_MAX - used)
            return EDB_ERR_RANGE;
        newUsed = used + size;
        at = used;
    } else if (size <= used - offset) {
        newUsed = used;
        at = offset;
    } else {
        return EDB_ERR_RANGE;
    }
    if (!*block && newUsed == 0)
        return 0; // a write of nothing creates no block
    if (!*block || (*block)->capacity < newUsed)
        if (const int rc = edb_block_resize(newUsed, block, 0))
            return rc;
    if (size > 0)
        std::memcpy((*block)->bytes() + at, source, static_cast<std::size_t>(size));
    (*block)->used = newUsed;
    return 0;
}

int edb_str_set_attrs(int handle, const void* data, int size)
{
    return edb_str_write_data(handle, -1, size, data);
}

int edb_str_write_data(int handle, int offset, int size, const void* data)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    return withOwnStruct(handle, [&](EdbStruct& s, int h) {
        if (!data && size > 0)
            return EDB_ERR_RANGE;
        if (size > 0 || data)
            if (const int rc = edb_block_write(&s.data, data, size, offset))
                return rc;
        edb::notifyChange(h, s.mask);
        return 0;
    });
}

int edb_str_append_data(int handle, const void* data, int size)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    const EdbStruct* s = edb::lookupCurrent(handle);
    if (!s)
        return EDB_ERR_HANDLE;
    return edb_str_write_data(handle, s->data ? s->data->used : 0, size, data);
}

int edb_str_truncate_data(int handle, int size)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    return withOwnStruct(handle, [&](EdbStruct& s, int) {
        if (!s.data)
            return size == 0 ? 0 : EDB_ERR_RANGE;
        if (size < 0 || size > s.data->used)
            return EDB_ERR_RANGE;
        return edb_block_resize(size, &s.data, 1);
    });
}

int edb_str_inq_attr_size(int handle, int* size)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        *size = s.data ? s.data->used : 0;
        return 0;
    });
}

int edb_str_inq_data(int handle, int* size, void** content)
{
    if (handle <= 0)
        return EDB_ERR_HANDLE;
    return withOwnStruct(handle, [&](EdbStruct& s, int) {
        *size = s.data ? s.data->used : 0;
        if (s.data)
            *content = s.data->bytes();
        return 0;
    });
}

int edb_entity_read_all_t(int handle, void* dest, int* size, int* nrel, int** relHandles, char** relTypes)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        if (nrel && relHandles && relTypes)
            readRelations(s, nrel, relHandles, relTypes);
        if (size && dest) {
            *size = s.data ? s.data->used : 0;
            if (*size > 0)
                return edb_block_read(s.data, dest, *size, 0);
        }
        return 0;
    });
}

int edb_entity_read_attrs(int handle, void* dest, int* size, int* nrel, int** relHandles)
{
    char* types = nullptr;
    return edb_entity_read_all_t(handle, dest, size, nrel, relHandles, nrel && relHandles ? &types : nullptr);
}

int edb_str_read_data(int handle, int offset, int size, void* dest, int* nrel, int** relHandles, char** relTypes)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        if (nrel && relHandles && relTypes)
            readRelations(s, nrel, relHandles, relTypes);
        if (!dest && size <= 0)
            return 0;
        return readRange(s.data, dest, size, offset);
    });
}

int edb_str_read_attrs(int handle, int offset, int size, void* dest, int* nrel, int** relHandles)
{
    char* types = nullptr;
    return edb_str_read_data(handle, offset, size, dest, nrel, relHandles, nrel && relHandles ? &types : nullptr);
}

// ---- relations -----------------------------------------------------------------------------

int edb_relationt_add(int handle, int related, int type)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        const int n = s.nrel;
        if (n >= SHRT_MAX)
            return EDB_ERR_MEMORY; // the count is 16 bits
        if (n == EDB_REL_INLINE) {
            // The inline room is full: a table for four, the inline
            // relations copied into it.
            auto* table = static_cast<unsigned char*>(std::malloc(5 * static_cast<std::size_t>(n) + 10));
            if (!table)
                return EDB_ERR_MEMORY;
            moveBytes(table, s.relInline, 4 * n);
            moveBytes(table + 4 * (n + 2), s.relInline + 4 * n, n);
            s.rel = table;
        } else if (n > EDB_REL_INLINE && n % 2 == 0) {
            // Full: the table grows by room for two relations, in place
            // when the allocator can; the types follow the handles.
            auto* grown = static_cast<unsigned char*>(std::realloc(s.rel, 5 * static_cast<std::size_t>(n) + 10));
            if (!grown)
                return EDB_ERR_MEMORY;
            moveBytes(grown + 4 * (n + 2), grown + 4 * n, n);
            s.rel = grown;
        }
        s.nrel = static_cast<std::int16_t>(n + 1);
        int* hs = relHandles(s);
        char* ts = relTypes(s);
        int at = n;
        if (type == 1) {
            at = 0;
            while (at < n && ts[at] == 1)
                ++at;
            for (int k = n; k > at; --k) {
                hs[k] = hs[k - 1];
                ts[k] = ts[k - 1];
            }
        }
        hs[at] = related;
        ts[at] = static_cast<char>(type);
        edb::notifyChange(h, s.mask);
        return 0;
    });
}

int edb_relationt_remove(int handle, int related, int type)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        const int j = findRelation(s, related, type);
        if (j < 0)
            return EDB_ERR_NO_RELATION;
        const int n = s.nrel;
        int* hs = relHandles(s);
        char* ts = relTypes(s);
        for (int k = j; k < n - 1; ++k) {
            hs[k] = hs[k + 1];
            ts[k] = ts[k + 1];
        }
        const int left = n - 1;
        if (left == EDB_REL_INLINE) {
            // Back to the inline room (which overlays the table pointer);
            // the table is freed.
            unsigned char* table = s.rel;
            moveBytes(s.relInline, table, 4 * left);
            moveBytes(s.relInline + 4 * left, reinterpret_cast<unsigned char*>(ts), left);
            std::free(table);
        } else if (left > EDB_REL_INLINE && left % 2 == 0) {
            // The handle region shrank by two slots: the types follow it.
            moveBytes(s.rel + 4 * left, reinterpret_cast<unsigned char*>(ts), left);
        }
        s.nrel = static_cast<std::int16_t>(left);
        edb::notifyChange(h, s.mask);
        return 0;
    });
}

int edb_relationt_replace(int handle, int related, int type, int newRelated, int newType)
{
    return withStruct(handle, [&](EdbStruct& s, int h) {
        const int j = findRelation(s, related, type);
        if (j < 0)
            return EDB_ERR_NO_RELATION;
        relHandles(s)[j] = newRelated;
        relTypes(s)[j] = static_cast<char>(newType);
        edb::notifyChange(h, s.mask);
        return 0;
    });
}

int edb_relationt_find(int handle, int related, int type)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        return findRelation(s, related, type) >= 0 ? 0 : EDB_ERR_NO_RELATION;
    });
}

int edb_relationt_read(int handle, int* n, int** handles, char** types)
{
    return withStruct(handle, [&](EdbStruct& s, int) {
        readRelations(s, n, handles, types);
        return 0;
    });
}

int edb_relationt_add_cell(int handle, int cell)
{
    return edb_relationt_add(handle, cell, 1);
}

int edb_relationt_remove_cell(int handle, int cell)
{
    return edb_relationt_remove(handle, cell, 1);
}

int edb_relationt_replace_cell(int handle, int cell, int newCell)
{
    return edb_relationt_replace(handle, cell, 1, newCell, 1);
}

int edb_relationt_cells(int handle, int* n, int** cells)
{
    char* types = nullptr;
    const int rc = edb_relationt_read(handle, n, cells, &types);
    if (rc)
        return rc;
    int run = 0;
    while (run < *n && types[run] == 1)
        ++run;
    *n = run;
    return 0;
}
