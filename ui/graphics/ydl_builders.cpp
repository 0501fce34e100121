#include "ui/graphics/ydl_builders.h"
#include "ui/seams/graphics_neighbours.h"

#include "model/edb/edb.h"
#include "model/seams/work_area.h"
#include "ui/graphics/display_elements.h"
#include "ui/graphics/ydl_cursor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Takes and drops one reference: the element goes.
void destroy(YdlElement* e)
{
    if (e) {
        e->AddRef();
        e->Release();
    }
}

// Adds at the cursor, destroying the element on failure.
int addOrDestroy(YdlElement* e, int setupStatus = 0)
{
    int rc = setupStatus;
    if (rc == 0)
        rc = ydl_element_add(e);
    if (rc != 0)
        destroy(e);
    return rc;
}

int appendOrDestroy(YdlStruct* s, YdlElement* e, int setupStatus = 0)
{
    if (!e)
        return YDL_ERR_NULL;
    if (setupStatus != 0 || !s) {
        destroy(e);
        return setupStatus ? setupStatus : YDL_ERR_NOTHING_OPEN;
    }
    s->append(e);
    return 0;
}

int setPoints(YdlPoints* p, int count, const float (*points)[3])
{
    if (!p)
        return YDL_ERR_NULL;
    if (const int rc = p->setCount(count))
        return rc;
    for (int i = 0; i < p->count(); ++i)
        if (const int rc = p->setPoint(i, points[i]))
            return rc;
    return 0;
}

YdlPoints* makePoints(int type)
{
    return static_cast<YdlPoints*>(ydlElementTypeCreator(type));
}

YdlAttr* makeAttr(int type, int a, int b)
{
    YdlAttr* e = type == YDL_LINE_ATTR ? YdlFactory::createLineAttr() : YdlFactory::createMarkerAttr();
    if (e)
        e->set(a, b);
    return e;
}

// half-word h of a 48-word record (little-endian words).
std::int16_t& halfWord(int* record, int h)
{
    return reinterpret_cast<std::int16_t*>(record)[h];
}

// Validates and builds a text element (not added); 0 and the element, or
// the status with nothing left behind.
int makeText(const int record[48], const float anchor[3], const char* string, int length, YdlTextError* error,
             YdlText** out)
{
    *out = nullptr;
    if (error)
        *error = YdlTextError{};
    if (length <= 0 || length > YDL_TEXT_MAX)
        return YDL_ERR_TEXT_LENGTH;
    if (!string || !*string || !record)
        return YDL_ERR_NO_TEXT;
    if (static_cast<int>(strnlen(string, static_cast<std::size_t>(length))) < length)
        return YDL_ERR_TEXT_LENGTH; // the string is shorter than the length given
    int r[48];
    std::copy(record, record + 48, r);
    const int font = halfWord(r, 53);
    if (halfWord(r, 52) < 0 || font <= 0) {
        const float one = 1.0f;
        std::memcpy(&r[20], &one, sizeof one);
        halfWord(r, 54) = 1;
        halfWord(r, 52) = -1;
        if (font < -1)
            halfWord(r, 55) = static_cast<std::int16_t>(halfWord(r, 55) + 0x120);
        halfWord(r, 53) = static_cast<std::int16_t>(font < 0 ? -font : font);
    }
    YdlText* t = YdlFactory::createText();
    if (!t)
        return YDL_ERR_NO_TEXT;
    if (const int rc = t->setRecord(r)) {
        destroy(t);
        return rc;
    }
    const float origin[3] = {0, 0, 0};
    t->setAnchor(anchor ? anchor : origin);
    if (const int rc = t->setString(string, length)) {
        if (rc == YDL_ERR_TEXT_LAYOUT && error)
            t->error(error->text, error->first, error->last);
        destroy(t);
        return rc;
    }
    *out = t;
    return 0;
}

// The engine structure of an entity of the current work area, made when
// the entity has none; null for an unknown entity.
YdlStruct* entityStruct(EdbStruct* s)
{
    if (!s || edbEnsureDisplay(s) != 0)
        return nullptr;
    return edbRecordStruct(s);
}

int addInstance(int type, YdlStruct* target, const float* matrix)
{
    if (!target)
        return YDL_ERR_NO_TARGET;
    YdlInstance* inst = YdlFactory::createInstance(type);
    if (!inst)
        return YDL_ERR_NULL;
    inst->setStruct(target);
    if (matrix)
        inst->setMatrix(matrix);
    return addOrDestroy(inst);
}

// Runs f with a work area current and the previous one current again
// afterwards.
template <class F>
auto inArea(yrw_area_s* area, F&& f)
{
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(area);
    auto result = f();
    yrw_area_select(previous);
    return result;
}

} // namespace

int ydl_element_add(YdlElement* element)
{
    if (!element)
        return YDL_ERR_NULL;
    YdlCursor* c = ydlCursor();
    if (!c || !c->open || !c->openStruct)
        return YDL_ERR_NOTHING_OPEN;
    if (ydl_inq_replace_mode()) {
        if (c->index <= 0 || c->index > c->openStruct->count())
            return YDL_ERR_INDEX;
        c->openStruct->replace(c->index - 1, element);
    } else {
        c->openStruct->insert(c->index, element);
        ++c->index;
    }
    c->modified = 1;
    return 0;
}

int ydl_add_marker(const float point[3])
{
    YdlMarker* m = YdlFactory::createMarker();
    if (!m)
        return YDL_ERR_NULL;
    return addOrDestroy(m, m->setData(point));
}

int ydl_add_marker_attr(int a, int b)
{
    return addOrDestroy(makeAttr(YDL_MARKER_ATTR, a, b));
}

int ydl_append_marker_attr(YdlStruct* s, float x, float y, float z, int a, int b)
{
    if (const int rc = appendOrDestroy(s, makeAttr(YDL_MARKER_ATTR, a, b)))
        return rc;
    YdlMarker* m = YdlFactory::createMarker();
    const float p[3] = {x, y, z};
    return appendOrDestroy(s, m, m ? m->setData(p) : 0);
}

int ydl_add_polyline(int count, const float (*points)[3])
{
    YdlPoints* p = makePoints(YDL_POLYLINE);
    return p ? addOrDestroy(p, setPoints(p, count, points)) : YDL_ERR_NULL;
}

int ydl_add_multiline(int count, const float (*points)[3])
{
    YdlPoints* p = makePoints(YDL_MULTILINE);
    return p ? addOrDestroy(p, setPoints(p, count, points)) : YDL_ERR_NULL;
}

int ydl_append_polyline(YdlStruct* s, int count, const float (*points)[3])
{
    YdlPoints* p = makePoints(YDL_POLYLINE);
    return appendOrDestroy(s, p, p ? setPoints(p, count, points) : 0);
}

int ydl_add_line_attr(int a, int b)
{
    return addOrDestroy(makeAttr(YDL_LINE_ATTR, a, b));
}

int ydl_append_line_attr(YdlStruct* s, int a, int b)
{
    return appendOrDestroy(s, makeAttr(YDL_LINE_ATTR, a, b));
}

int ydl_add_tag(short tag, int value)
{
    YdlTag* t = YdlFactory::createTag();
    if (t)
        t->set(tag, value);
    return addOrDestroy(t);
}

int ydl_append_tag(YdlStruct* s, short tag, int value)
{
    YdlTag* t = YdlFactory::createTag();
    if (t)
        t->set(tag, value);
    return appendOrDestroy(s, t);
}

int ydl_add_conic(const float a[3], const float b[3], const float c[3], double t0, double t1, int n)
{
    YdlConic* e = YdlFactory::createConic();
    if (!e)
        return YDL_ERR_NULL;
    int rc = e->setVectors(a, b, c);
    if (rc == 0)
        rc = e->setParams(t0, t1, n);
    return addOrDestroy(e, rc);
}

int ydl_add_pgonset(int kind, int flags, int count, const short* sizes, const float (*vertices)[3],
                    const float (*normals)[3], const std::uint32_t* colours, const float (*texcoords)[2])
{
    if (kind != 1 && kind != 2 && kind != 4 && kind != 8)
        return YDL_ERR_TYPE;
    if (!sizes || !vertices)
        return YDL_ERR_NULL;
    if (kind != 4 && count < 1)
        return YDL_ERR_INDEX;
    YdlPgonSet* p = YdlFactory::createPgonSet();
    if (!p)
        return YDL_ERR_NULL;
    int rc = 0;
    if (kind == 1) {
        rc = p->setHeader1(flags, count, sizes[count - 1] + 1);
        for (int i = 0; rc == 0 && i < count - 1; ++i)
            rc = p->setLastVertex(i, sizes[i]);
    } else if (kind == 4) {
        rc = p->setHeaderMesh(flags, sizes[0], sizes[1]);
    } else {
        rc = p->setHeaderStrip(kind, flags, count, sizes[0]);
    }
    for (int i = 0; rc == 0 && i < p->vertexCount(); ++i)
        rc = p->setVertex(i, vertices[i]);
    if (rc == 0 && normals) {
        p->enableNormals();
        for (int i = 0; rc == 0 && i < p->normalCount(); ++i)
            rc = p->setNormal(i, normals[i]);
    }
    if (rc == 0 && colours && (flags & 1))
        for (int i = 0; rc == 0 && i < p->vertexCount(); ++i)
            rc = p->setColour(i, colours[i]);
    if (rc == 0 && texcoords && (flags & 8))
        for (int i = 0; rc == 0 && i < p->vertexCount(); ++i)
            rc = p->setTexCoord(i, texcoords[i]);
    return addOrDestroy(p, rc);
}

int ydl_add_text(const int record[48], const float anchor[3], const char* string, int length, YdlTextError* error)
{
    YdlText* t = nullptr;
    if (const int rc = makeText(record, anchor, string, length, error, &t))
        return rc;
    return addOrDestroy(t);
}

int ydl_text_box(const int record[48], const float anchor[3], const char* string, int length, float box[6],
                 YdlTextError* error)
{
    if (!box)
        return YDL_ERR_NO_TEXT;
    YdlText* t = nullptr;
    if (const int rc = makeText(record, anchor, string, length, error, &t))
        return rc;
    t->boundingBox(box);
    destroy(t);
    return 0;
}

int ydl_text_check(const int record[48], const float anchor[3], const char* string, int length, YdlTextError* error)
{
    YdlText* t = nullptr;
    const int rc = makeText(record, anchor, string, length, error, &t);
    destroy(t);
    return rc;
}

int ydl_add_entity_ref(int handle)
{
    return addInstance(YDL_D_INSTANCE, entityStruct(edb_str_find(handle)), nullptr);
}

int ydl_add_entity_ref_index(int index, float box[6])
{
    YdlStruct* target = entityStruct(edb_str_at(index));
    if (target && box)
        target->boundingBox(box);
    return addInstance(YDL_D_INSTANCE, target, nullptr);
}

int ydl_add_instance(int handle, const float matrix[12])
{
    return addInstance(YDL_INSTANCE, entityStruct(edb_str_find(handle)), matrix);
}

int ydl_add_component_instance(const int* path, int count, const float matrix[12])
{
    YdlStruct* target = path && count > 0 ? ydlComponentPathStruct(path, count) : nullptr;
    if (!target)
        return 1;
    const int rc = addInstance(matrix ? YDL_INSTANCE : YDL_D_INSTANCE, target, matrix);
    return rc == 0 ? 0 : YDL_ERR_NULL;
}

int ydl_add_instance_index(int index, const float matrix[12], float box[6])
{
    YdlStruct* target = entityStruct(edb_str_at(index));
    YdlCursor* c = ydlCursor();
    if (target && box && c && c->openStruct)
        c->openStruct->boundingBox(box);
    return addInstance(YDL_INSTANCE, target, matrix);
}

namespace {
YdlStruct* sceneOf(yrw_area_s* area)
{
    return inArea(area, [] {
        KvWAreaGRA* scene = edbSceneContainer();
        return scene ? scene->getStruct() : nullptr;
    });
}
} // namespace

int ydl_add_warea_instance(yrw_area_s* area, const float matrix[12])
{
    return addInstance(YDL_WAREA_INSTANCE, area ? sceneOf(area) : nullptr, matrix);
}

int ydl_add_warea_display(yrw_area_s* area)
{
    return addInstance(YDL_WAREA_DISPLAY, area ? sceneOf(area) : nullptr, nullptr);
}

int ydl_add_warea_entity_instance(yrw_area_s* area, int handle, const float matrix[12])
{
    YdlStruct* target = area ? inArea(area, [handle] { return entityStruct(edb_str_find(handle)); }) : nullptr;
    return addInstance(YDL_WAREA_STR_INSTANCE, target, matrix);
}

// ---- copy ------------------------------------------------------------------------------------

int ydl_element_copy(yrw_area_s* source, yrw_area_s* destination, YdlHandleMap map, void* user)
{
    yrw_area_select(source);
    int type = 0;
    if (const int rc = ydl_element_get_type(&type))
        return rc;
    if (type == 0)
        return YDL_ERR_INDEX;
    // Reads the element in the source, then adds in the destination.
    auto add = [&](auto&& builder) {
        yrw_area_select(destination);
        const int rc = builder();
        yrw_area_select(source);
        return rc;
    };
    int rc = 0;
    switch (type) {
    case YDL_POLYLINE:
    case YDL_MULTILINE: {
        std::vector<float> pts(3 * YDL_MAX_POINTS);
        auto* p = reinterpret_cast<float(*)[3]>(pts.data());
        short n = 0;
        rc = type == YDL_POLYLINE ? ydl_get_polyline(&n, p, YDL_MAX_POINTS) : ydl_get_multiline(&n, p, YDL_MAX_POINTS);
        if (rc == 0)
            rc = add([&] { return type == YDL_POLYLINE ? ydl_add_polyline(n, p) : ydl_add_multiline(n, p); });
        return rc;
    }
    case YDL_MARKER: {
        float p[3];
        if ((rc = ydl_get_marker(p)) == 0)
            rc = add([&] { return ydl_add_marker(p); });
        return rc;
    }
    case YDL_TAG: {
        short tag = 0;
        int value = 0;
        if ((rc = ydl_get_tag(&tag, &value)) == 0)
            rc = add([&] { return ydl_add_tag(tag, value); });
        return rc;
    }
    case YDL_LINE_ATTR: {
        int a = 0, b = 0;
        if ((rc = ydl_get_line_attr(&a, &b)) == 0)
            rc = add([&] { return ydl_add_line_attr(a, b); });
        return rc;
    }
    case YDL_MARKER_ATTR: {
        short a = 0, b = 0;
        if ((rc = ydl_get_marker_attr(&a, &b)) == 0)
            rc = add([&] { return ydl_add_marker_attr(a, b); });
        return rc;
    }
    case YDL_CONIC: {
        float a[3], b[3], c[3];
        double t0 = 0, t1 = 0;
        int n = 0;
        if ((rc = ydl_get_conic_data(a, b, c, &t0, &t1, &n)) == 0)
            rc = add([&] { return ydl_add_conic(a, b, c, t0, t1, n); });
        return rc;
    }
    case YDL_TEXT: {
        int record[48];
        float anchor[3];
        std::vector<char> text(4096);
        int length = static_cast<int>(text.size());
        if ((rc = ydl_get_text_ex(record, anchor, text.data(), &length, nullptr)) == 0)
            rc = add([&] { return ydl_add_text(record, anchor, text.data(), length); });
        return rc;
    }
    case YDL_PGONSET: {
        char kind = 0, flags = 0, *extra = nullptr;
        short count = 0, nv = 0, *sizes = nullptr;
        float(*v)[3] = nullptr;
        float(*nrm)[3] = nullptr;
        float(*tex)[2] = nullptr;
        std::uint32_t* col = nullptr;
        if ((rc = ydl_get_pgonset(0, &kind, &flags, &count, &sizes, &v, &nrm, &col, &extra, &tex, &nv)) == 0)
            rc = add([&] { return ydl_add_pgonset(kind, flags, count, sizes, v, nrm, col, tex); });
        delete[] sizes;
        delete[] v;
        delete[] nrm;
        delete[] col;
        delete[] tex;
        return rc;
    }
    case YDL_WAREA_DISPLAY:
    case YDL_WAREA_INSTANCE: {
        yrw_area_s* area = nullptr;
        float m[12];
        rc = type == YDL_WAREA_DISPLAY ? ydl_get_d_warea_instance(&area) : ydl_get_warea_instance(&area, m);
        if (rc == 0)
            rc = add([&] {
                return type == YDL_WAREA_DISPLAY ? ydl_add_warea_display(area) : ydl_add_warea_instance(area, m);
            });
        return rc;
    }
    case YDL_WAREA_STR_INSTANCE: {
        yrw_area_s* area = nullptr;
        int handle = 0;
        float m[12];
        if ((rc = ydl_get_warea_str_instance(&area, &handle, m)) == 0)
            rc = add([&] { return ydl_add_warea_entity_instance(area, handle, m); });
        return rc;
    }
    case YDL_INSTANCE:
    case YDL_D_INSTANCE: {
        int handle = 0;
        float m[12];
        rc = type == YDL_INSTANCE ? ydl_get_instance(&handle, m) : ydl_get_d_instance(&handle);
        if (rc != 0)
            return rc;
        float box[6];
        edb_str_inq_bbox(handle, box);
        if (map)
            handle = map(handle, user);
        return add([&] {
            const int index = edb_handle_index(handle);
            if (index == 0)
                return int(YDL_ERR_NO_TARGET);
            return type == YDL_INSTANCE ? ydl_add_instance_index(index, m, box) : ydl_add_entity_ref_index(index, box);
        });
    }
    default:
        return YDL_ERR_TYPE;
    }
}
