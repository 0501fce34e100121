#include "ui/graphics/ent_struct_table.h"

#include "model/edb/edb.h"
#include "model/edb/edb_internal.h"
#include "model/seams/assembly_neighbours.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/seams/work_area.h"
#include "ui/seams/graphics_neighbours.h"

#include "capture/journal/cp_journal.h"
#include "core/seams/application_neighbours.h"
#include "kernel/base/what.h"

#include <new>

namespace {

// Deletes a temporary entity and the use it holds of its geometry.
void destroyTemp(TempEnt* e)
{
    if (e->what)
        What::deleteObj(e->what);
    e->what = nullptr;
    delete e;
}

} // namespace

int edb_db_clear(yrw_area_s* area)
{
    if (!area || !area->edbTable)
        return EDB_ERR_NO_DATABASE;
    EdbTable* t = area->edbTable;
    for (int i = 0; i < t->tempCount; ++i)
        if (TempEnt* e = t->temps[i].entity) {
            t->temps[i].entity = nullptr;
            destroyTemp(e);
        }
    IYdlStruct* scene = t->scene;
    if (scene)
        scene->clear();
    t->scene = nullptr; // kept: only deleting the database releases it
    // The destructor frees pages, records' relations, blocks and structures;
    // the table then starts over empty with its scene container.
    t->~EdbTable();
    new (t) EdbTable();
    t->scene = scene;
    return 0;
}

int edb_temp_discard(int handle)
{
    EdbTempEntry* item = edb_temp_find(handle);
    if (!item || !item->entity || item->entity->keep)
        return 1;
    TempEnt* e = item->entity;
    destroyTemp(e);
    return edb_temp_forget(handle);
}

int edb_temp_pre_command()
{
    if (cpScriptDepth() > 0) {
        edb_temp_mark();
        return 0;
    }
    const int n = edb_temp_count();
    for (int i = 0; i < n; ++i) {
        EdbTempEntry* item = edb_temp_at(i);
        if (!item || !item->entity || item->entity->keep || YrSelection::findId(item->handle))
            continue;
        TempEnt* e = item->entity;
        item->entity = nullptr;
        destroyTemp(e);
    }
    edb_temp_compact();
    return 0;
}

// The command loop's call before every command body.
void tempEntitiesFlush()
{
    edb_temp_pre_command();
}

int edb_str_recycle(int handle, yrw_area_s* area)
{
    if (!area || !area->edbTable)
        return EDB_ERR_NO_DATABASE;
    edb::AreaSwitch inArea(area);
    if (!edb_str_find(handle))
        return EDB_ERR_HANDLE;
    if (const int rc = edb_str_truncate_data(handle, 0))
        return rc;
    if (const int rc = edb_str_unlink(handle))
        return rc;
    area->edbTable->recycled.push_back(handle);
    return 0;
}

int edb_str_create_marker(int mask, std::uint32_t value, std::uint32_t flags, int* handle)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return EDB_ERR_NO_DATABASE;
    int rc = 0;
    if (!t->recycled.empty()) {
        *handle = t->recycled.back();
        t->recycled.pop_back();
        EdbStruct* s = edb_str_find(*handle);
        rc = s ? edb_str_select(*handle) : EDB_ERR_HANDLE;
        if (rc == 0)
            rc = edb_str_set_value_mask(*handle, mask, value);
        if (rc == 0 && !s->display)
            rc = ydl_str_begin();
        else if (rc == 0)
            rc = ydl_str_open(s);
        if (rc == 0)
            rc = edb_str_set_disp_flags(*handle, flags);
    } else {
        int index = 0;
        rc = edb_str_create(nullptr, 0, handle, &index);
        if (rc == 0)
            rc = edb_str_define(mask, value);
        if (rc == 0)
            rc = edb_str_set_disp_flags(*handle, flags);
    }
    const int closed = edb_str_close();
    if (rc == 0)
        rc = closed;
    if (rc == 0)
        rc = edb_str_post_display(*handle, edb_handle_index(*handle));
    if (rc)
        *handle = 0;
    return rc;
}

void edb_recycled_mark_all(std::uint32_t flags)
{
    EdbTable* t = edb_current_table();
    if (!t)
        return;
    for (int h : t->recycled)
        edb_str_set_disp_flags(h, flags | 0x20000000u);
}

void edb_recycled_copy_to(yrw_area_s* area)
{
    EdbTable* t = edb_current_table();
    if (t && area && area->edbTable && area->edbTable != t)
        area->edbTable->recycled = t->recycled;
}

void edb_recycled_free()
{
    if (EdbTable* t = edb_current_table())
        t->recycled.clear();
}
