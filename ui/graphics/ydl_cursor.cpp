#include "ui/graphics/ydl_cursor.h"

#include "model/edb/edb.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/work_area.h"
#include "ui/graphics/display_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The global switches.
short gReplace = 0;
short gTouch = 1;
short gSecond = 1;

bool isInstance(int type)
{
    return type == YDL_INSTANCE || type == YDL_WAREA_DISPLAY || type == YDL_D_INSTANCE || type == YDL_WAREA_INSTANCE
        || type == YDL_WAREA_STR_INSTANCE;
}

// The instance under the cursor and its target's record.
int currentInstance(int type, YdlInstance** inst)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(type, &e))
        return rc;
    *inst = static_cast<YdlInstance*>(e);
    return 0;
}

int readPoints(int type, short* count, float (*points)[3], int capacity)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(type, &e))
        return rc;
    auto* p = static_cast<YdlPoints*>(e);
    if (p->count() > capacity)
        return YDL_ERR_INDEX;
    for (int i = 0; i < p->count(); ++i)
        std::copy(p->point(i), p->point(i) + 3, points[i]);
    *count = static_cast<short>(p->count());
    return 0;
}

// The instanced entity's record, the instance's matrix (optional).
int instanceEntity(int type, EdbStruct** record, float* matrix)
{
    YdlInstance* inst = nullptr;
    if (const int rc = currentInstance(type, &inst))
        return rc;
    EdbStruct* s = recordOfStruct(inst->referencedStruct());
    if (!s)
        return YDL_ERR_NO_TARGET;
    if (matrix)
        inst->getMatrix(matrix);
    *record = s;
    return 0;
}

} // namespace

YdlCursor::~YdlCursor()
{
    releaseOpen();
}

void YdlCursor::releaseOpen()
{
    if (openStruct)
        openStruct->Release();
    openStruct = nullptr;
    if (openDisplay)
        openDisplay->release();
    openDisplay = nullptr;
}

namespace {
// Makes a record's display the open one (one reference on it and on its
// engine structure).
void openDisplayOf(YdlCursor* c, EdbStruct* record)
{
    IYdlStruct* d = record->display;
    YdlStruct* s = edbRecordStruct(record);
    d->addRef();
    if (s)
        s->AddRef();
    c->releaseOpen();
    c->openDisplay = d;
    c->openStruct = s;
}
} // namespace

YdlCursor* ydlCursorOf(yrw_area_s* area)
{
    EdbTable* t = area ? area->edbTable : nullptr;
    if (!t)
        return nullptr;
    if (!t->displayList)
        t->displayList = std::make_shared<YdlCursor>();
    return static_cast<YdlCursor*>(t->displayList.get());
}

YdlCursor* ydlCursor()
{
    return ydlCursorOf(yrw_area_inquire());
}

void ydl_state_reset()
{
    if (YdlCursor* c = ydlCursor()) {
        c->releaseOpen();
        *c = YdlCursor{};
    }
}

void ydl_startup_reset()
{
    gTouch = 1;
    gSecond = 1;
    gReplace = 0;
}

// ---- the entity database's calls ------------------------------------------------------------

int ydl_str_open(EdbStruct* structure)
{
    YdlCursor* c = ydlCursor();
    if (!structure || !structure->display || !c)
        return YDL_ERR_NO_TARGET;
    openDisplayOf(c, structure);
    c->index = 0;
    c->open = 1;
    c->building = 0;
    c->modified = 0;
    gReplace = 0;
    return 0;
}

int ydl_str_close()
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->open)
        return YDL_ERR_NOTHING_OPEN;
    c->releaseOpen();
    c->open = 0;
    c->building = 0;
    return 0;
}

int ydl_str_begin()
{
    YdlCursor* c = ydlCursor();
    if (!c)
        return YDL_ERR_NOTHING_OPEN;
    // A structure opened for reading may be rebuilt; one being rebuilt not.
    if (c->open && c->building)
        return YDL_ERR_OPEN;
    EdbStruct* record = edb_open_struct();
    if (!record)
        return YDL_ERR_NOTHING_OPEN;
    if (record->display)
        record->display->clear();
    else if (const int rc = edbEnsureDisplay(record))
        return rc;
    openDisplayOf(c, record);
    c->open = 1;
    c->building = 1;
    c->modified = 1;
    c->index = 0;
    gReplace = 0;
    return 0;
}

IYdlStruct* ydl_current_struct()
{
    YdlCursor* c = ydlCursor();
    return c ? c->openDisplay : nullptr;
}

// The cursor state lives with each work area's database (and goes with
// it); a reset of the process state only resets the switches.
void ydl_context_reset()
{
    ydl_startup_reset();
}

// ---- cursor -------------------------------------------------------------------------------------

int ydl_str_erase()
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->open || !c->openDisplay)
        return YDL_ERR_NOTHING_OPEN;
    c->modified = 1;
    c->index = 0;
    gReplace = 0;
    c->openDisplay->clear();
    return 0;
}

int ydl_element_set_index(int index)
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->openStruct)
        return YDL_ERR_NOTHING_OPEN;
    if (index < 0 || index > c->openStruct->count())
        return YDL_ERR_INDEX;
    c->index = index;
    return 0;
}

int ydl_element_next()
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->openStruct)
        return YDL_ERR_NOTHING_OPEN;
    if (c->index >= c->openStruct->count())
        return YDL_ERR_INDEX;
    ++c->index;
    return 0;
}

int ydl_element_inq_index(int* index)
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->open)
        return YDL_ERR_NOTHING_OPEN;
    *index = c->index;
    return 0;
}

int ydl_element_delete()
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->open || !c->openStruct)
        return YDL_ERR_NOTHING_OPEN;
    if (c->index <= 0 || c->index > c->openStruct->count())
        return YDL_ERR_TYPE;
    c->openStruct->remove(c->index - 1);
    --c->index;
    c->modified = 1;
    return 0;
}

int ydlCurrentElement(int type, YdlElement** element)
{
    YdlCursor* c = ydlCursor();
    if (!c || c->index <= 0)
        return YDL_ERR_INDEX;
    if (!c->open || !c->openStruct)
        return YDL_ERR_NOT_OPEN_READ;
    YdlElement* e = c->openStruct->element(c->index - 1);
    if (!e)
        return YDL_ERR_INDEX;
    if (type != 0 && e->type() != type && !(type < 0 && isInstance(e->type())))
        return YDL_ERR_TYPE;
    *element = e;
    return 0;
}

int ydl_element_get_type(int* type)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(0, &e))
        return rc;
    *type = e->type();
    return 0;
}

void ydl_set_replace_mode(int flag)
{
    gReplace = static_cast<short>(flag != 0);
}

int ydl_inq_replace_mode()
{
    return gReplace;
}

int ydl_set_touch(int flag)
{
    gTouch = static_cast<short>(flag != 0);
    return 0;
}

int ydl_inq_touch(int* flag)
{
    *flag = gTouch ? 1 : 0;
    return 0;
}

int ydl_set_second_display(int flag)
{
    gSecond = static_cast<short>(flag != 0);
    return 0;
}

int ydl_inq_second_display(int* flag)
{
    *flag = gSecond ? 1 : 0;
    return 0;
}

int ydl_str_transform(const float m[12])
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->openStruct)
        return YDL_ERR_NULL;
    c->openStruct->transform(m);
    return 0;
}

int ydl_elements_transform(const float m[12], int from, int to)
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->openStruct)
        return YDL_ERR_NULL;
    if (from < 0 || from > to)
        return YDL_ERR_INDEX;
    // 1-based range; 0 counts as the first element.
    c->openStruct->transformRange(m, std::max(from, 1) - 1, to - 1);
    return 0;
}

int ydl_instance_set_transform(int index, const float m[12])
{
    YdlCursor* c = ydlCursor();
    if (!c || !c->openStruct)
        return YDL_ERR_NULL;
    YdlElement* e = index > 0 ? c->openStruct->element(index - 1) : nullptr;
    if (!e)
        return YDL_ERR_INDEX;
    if (isInstance(e->type())) {
        static_cast<YdlInstance*>(e)->setMatrix(m);
        c->openStruct->touch();
    }
    return 0;
}

// ---- readers ---------------------------------------------------------------------------------------

int ydl_get_polyline(short* count, float (*points)[3], int capacity)
{
    return readPoints(YDL_POLYLINE, count, points, capacity);
}

int ydl_get_multiline(short* count, float (*points)[3], int capacity)
{
    return readPoints(YDL_MULTILINE, count, points, capacity);
}

int ydl_get_marker(float point[3])
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_MARKER, &e))
        return rc;
    const float* p = static_cast<YdlMarker*>(e)->position();
    std::copy(p, p + 3, point);
    return 0;
}

int ydl_get_marker_attr(short* a, short* b)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_MARKER_ATTR, &e))
        return rc;
    *a = static_cast<short>(static_cast<YdlAttr*>(e)->a());
    *b = static_cast<short>(static_cast<YdlAttr*>(e)->b());
    return 0;
}

int ydl_get_line_attr(int* a, int* b)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_LINE_ATTR, &e))
        return rc;
    *a = static_cast<YdlAttr*>(e)->a();
    *b = static_cast<YdlAttr*>(e)->b();
    return 0;
}

int ydl_get_tag(short* tag, int* value)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_TAG, &e))
        return rc;
    *tag = static_cast<YdlTag*>(e)->tag();
    *value = static_cast<YdlTag*>(e)->value();
    return 0;
}

namespace {
// The handle (or the table index) of the entity an instance shows.
int instanceTarget(int type, bool byIndex, int* out, float* matrix)
{
    EdbStruct* s = nullptr;
    if (const int rc = instanceEntity(type, &s, matrix))
        return rc;
    *out = byIndex ? edb_handle_index(s->handle) : s->handle;
    return 0;
}
} // namespace

int ydl_get_instance(int* handle, float matrix[12])
{
    return instanceTarget(YDL_INSTANCE, false, handle, matrix);
}

int ydl_get_inst(int* index, float matrix[12])
{
    return instanceTarget(YDL_INSTANCE, true, index, matrix);
}

int ydl_get_d_instance(int* handle)
{
    return instanceTarget(YDL_D_INSTANCE, false, handle, nullptr);
}

int ydl_get_d_inst(int* index)
{
    return instanceTarget(YDL_D_INSTANCE, true, index, nullptr);
}

namespace {
int wareaOfInstance(int type, yrw_area_s** area, float* matrix)
{
    YdlInstance* inst = nullptr;
    if (const int rc = currentInstance(type, &inst))
        return rc;
    YdlStruct* target = inst->referencedStruct();
    auto* gra = target ? dynamic_cast<KvGenericGra*>(target->drawAble()) : nullptr;
    if (!gra)
        return YDL_ERR_TYPE;
    *area = gra->owner()->area;
    if (matrix)
        inst->getMatrix(matrix);
    return 0;
}
} // namespace

int ydl_get_d_warea_instance(yrw_area_s** area)
{
    return wareaOfInstance(YDL_WAREA_DISPLAY, area, nullptr);
}

int ydl_get_warea_instance(yrw_area_s** area, float matrix[12])
{
    return wareaOfInstance(YDL_WAREA_INSTANCE, area, matrix);
}

int ydl_get_warea_str_instance(yrw_area_s** area, int* handle, float matrix[12])
{
    YdlInstance* inst = nullptr;
    if (const int rc = currentInstance(YDL_WAREA_STR_INSTANCE, &inst))
        return rc;
    yrw_area_s* owner = nullptr;
    EdbStruct* s = recordOfStruct(inst->referencedStruct(), &owner);
    if (!s)
        return YDL_ERR_TYPE;
    *area = owner;
    *handle = s->handle;
    inst->getMatrix(matrix);
    return 0;
}

int ydl_get_warea_str_inst(yrw_area_s** area, int* index, float matrix[12])
{
    int handle = 0;
    if (const int rc = ydl_get_warea_str_instance(area, &handle, matrix))
        return rc;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(*area);
    *index = edb_handle_index(handle);
    yrw_area_select(previous);
    return 0;
}

int ydl_get_pgonset(int, char* kind, char* flags, short* count, short** sizes, float (**vertices)[3],
                    float (**normals)[3], std::uint32_t** colours, char** extra, float (**texcoords)[2],
                    short* vertexCount)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_PGONSET, &e))
        return rc;
    const auto* p = static_cast<YdlPgonSet*>(e);
    *kind = static_cast<char>(p->kind());
    *flags = static_cast<char>(p->flags());
    *count = static_cast<short>(p->count());
    const int nv = p->vertexCount();
    *vertexCount = static_cast<short>(nv);
    const std::vector<int>& sz = p->sizes();
    *sizes = new short[sz.size()];
    for (std::size_t i = 0; i < sz.size(); ++i)
        (*sizes)[i] = static_cast<short>(sz[i]);
    *vertices = new float[static_cast<std::size_t>(nv)][3];
    std::memcpy(*vertices, p->vertices().data(), p->vertices().size() * sizeof(float));
    *normals = nullptr;
    if (p->normalCount() > 0) {
        *normals = new float[static_cast<std::size_t>(p->normalCount())][3];
        std::memcpy(*normals, p->normals().data(), p->normals().size() * sizeof(float));
    }
    *colours = nullptr;
    if ((p->flags() & 1) && !p->colours().empty()) {
        *colours = new std::uint32_t[p->colours().size()];
        std::copy(p->colours().begin(), p->colours().end(), *colours);
    }
    *texcoords = nullptr;
    if ((p->flags() & 8) && !p->texCoords().empty()) {
        *texcoords = new float[static_cast<std::size_t>(nv)][2];
        std::memcpy(*texcoords, p->texCoords().data(), p->texCoords().size() * sizeof(float));
    }
    *extra = nullptr;
    return 0;
}

int ydl_get_conic_polyline(float (*points)[3], int n, int* out)
{
    *out = 0;
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_CONIC, &e))
        return rc;
    *out = static_cast<YdlConic*>(e)->polyline(points, n);
    return 0;
}

int ydl_get_conic_data(float a[3], float b[3], float c[3], double* t0, double* t1, int* n)
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_CONIC, &e))
        return rc;
    static_cast<YdlConic*>(e)->getData(a, b, c, t0, t1, n);
    return 0;
}

int ydl_get_text_ex(int* record, float anchor[3], char* string, int* length, float box[6])
{
    YdlElement* e = nullptr;
    if (const int rc = ydlCurrentElement(YDL_TEXT, &e))
        return rc;
    const auto* t = static_cast<YdlText*>(e);
    if (record) {
        std::fill(record, record + 48, 0);
        t->getRecord(record);
    }
    if (anchor)
        std::copy(t->anchor(), t->anchor() + 3, anchor);
    if (string && length) {
        const int n = std::min<int>(static_cast<int>(t->text().size()), *length);
        std::memcpy(string, t->text().data(), static_cast<std::size_t>(std::max(n, 0)));
        *length = std::max(n, 0);
    }
    if (box)
        t->boundingBox(box);
    return 0;
}

int ydl_get_text(int record[48], float (*points)[3], int capacity, char* string)
{
    float anchor[3];
    int length = YDL_TEXT_BUFFER;
    if (const int rc = ydl_get_text_ex(record, anchor, string, &length, nullptr))
        return rc;
    float plane[12];
    std::memcpy(plane, &record[30], sizeof plane);
    int count = 0;
    float result[12];
    if (const int rc = internalBreakText(record, plane, anchor, string, length, points, capacity, &count, result))
        return rc;
    std::memcpy(&record[30], result, sizeof result);
    record[42] = count;
    short half[2];
    std::memcpy(half, &record[26], sizeof half); // half-words 52 and 53
    float ratio = ydl_font_get_RAPratio(half[1]);
    if (std::fabs(ratio) < 0.00001f)
        ratio = 1.0f;
    std::memcpy(&record[44], &ratio, sizeof ratio);
    if (half[0] >= 0 && half[1] > 0)
        for (int slot = 1; slot <= 16; ++slot)
            if (ydl_currFontNum(slot) == half[1]) {
                half[1] = static_cast<short>(slot);
                std::memcpy(&record[26], half, sizeof half);
                break;
            }
    return 0;
}

int ydlBreakText(text_polyline& out)
{
    int record[48];
    float anchor[3];
    std::vector<char> text(YDL_TEXT_BUFFER);
    int length = YDL_TEXT_BUFFER;
    if (const int rc = ydl_get_text_ex(record, anchor, text.data(), &length, nullptr))
        return rc;
    return gfxBreakText(record, anchor, text.data(), length, out);
}

int ydl_get_char(int slot, int character, int* outlines, int* handle)
{
    const int font = ydl_currFontNum(slot);
    if (font == 0)
        return YDL_ERR_INDEX;
    return scenelibGetChar(font, character, outlines, handle);
}

int ydl_currFontNum(int slot)
{
    YdlCursor* c = ydlCursor();
    return c && slot >= 1 && slot <= 16 ? c->fonts[slot - 1] : 0;
}

int ydl_load_font(const char*, int fontNumber, short* slot, int* status)
{
    YdlCursor* c = ydlCursor();
    if (!c || !slot || *slot < 1 || *slot > 16) {
        *status = YDL_ERR_FONT_SLOT;
        return *status;
    }
    // The fixed-advance font stands for every positive font number.
    *status = fontNumber > 0 ? 0 : YDL_ERR_FONT_SLOT;
    if (*status == 0)
        c->fonts[*slot - 1] = fontNumber;
    return *status;
}
