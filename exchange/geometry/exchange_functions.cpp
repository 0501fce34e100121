#include "exchange/geometry/exchange_functions.h"

#include "core/containers/plist.h"
#include "exchange/geometry/entity_add.h"
#include "exchange/seams/documents.h"
#include "exchange/seams/topology_store.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/params/yrp_store.h"
#include "exchange/workareas/work_area.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

} // namespace

double exch_param_double(const char* name, double fallback, double lo, double hi)
{
    double v = fallback;
    const int code = yrp_src_nam(name);
    if (code <= 0 || yrp_get_gdv(code, &v) != 0 || !std::isfinite(v) || v < lo || v > hi)
        return fallback;
    return v;
}

int exch_param_int(const char* name, int fallback, int lo, int hi)
{
    int v = fallback;
    const int code = yrp_src_nam(name);
    if (code <= 0 || yrp_get_giv(code, &v) != 0 || v < lo || v > hi)
        return fallback;
    return v;
}

namespace {

// A decimal integer; text that is no number gives 0.
long decimal(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : v;
}

bool isIdentity(const double* m)
{
    static const double unit[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        if (std::fabs(m[i] - unit[i]) > Zoda::eps())
            return false;
    return true;
}

// The motion of a 4x3 placement (three axes and an origin); 20008 when the
// matrix is not a rigid motion.
Status motionOf(const double* m, Mot3d& out)
{
    for (int i = 0; i < 12; ++i)
        if (!std::isfinite(m[i]))
            return Status(20008);
    const Mot3d mot = Mot3d::fromEntries(m);
    if (!mot.isOrthonormal())
        return Status(20008);
    out = mot;
    return stOk;
}

} // namespace

int addGk(Zoda* object, int, int& entity, int& unsupported)
{
    unsupported = 0;
    entity = 0;
    auto* what = dynamic_cast<What*>(object);
    if (!what) {
        unsupported = 1;
        return 0;
    }
    if (what->isA(clPt3d))
        return yrAddPt(*static_cast<Pt3d*>(what), 0, entity);
    if (what->isA(clParamCv3d))
        return yrAddCv3d(static_cast<ParamCv3d*>(what), 0, entity);
    if (what->isA(clParamSrf))
        return yrAddSrf(static_cast<ParamSrf*>(what), 0, entity);
    unsupported = 1;
    return 0;
}

int addModSrf(int add, ParamSrf& surface, int draw, int& entity)
{
    if (add)
        return yrAddSrf(&surface, draw, entity);
    return entReplaceSrf(&surface, draw, entity, 0);
}

int addCvUV(ParamCvUV* curve, int& entity)
{
    entity = 0;
    if (!curve)
        return 1;
    What* surface = const_cast<ParamSrf*>(curve->srf());
    if (const int rc = addCvOnSrfEntity(curve, surface ? &surface : nullptr))
        return rc;
    entity = int(reinterpret_cast<std::intptr_t>(curve->applPtr()));
    return 0;
}

int clearDocuments()
{
    kvReleaseUnheldDocuments();
    return 0;
}

// ---- solids and cells ------------------------------------------------------------------

int create_empty_solid()
{
    // The solid entity is made only together with its body cell; while the
    // work area has no topology store no cell can be made, so no solid is.
    int cell = 0;
    if (EclCreateCell(kCellBody, 0, &cell) != 0 || cell == 0)
        return 0;
    return 0;
}

int create_face_cell(int entity)
{
    int cell = 0;
    return EclCreateCell(kCellFace, entity, &cell) == 0 ? cell : 0;
}

int create_edge_cell(int entity)
{
    int cell = 0;
    if (EclCreateCell(kCellEdge, entity, &cell) != 0)
        return 0;
    if (entity == 0)
        EclSetCellValue(cell, 19, 1); // degenerate edge
    return cell;
}

int create_vertex_cell(int entity)
{
    int cell = 0;
    return EclCreateCell(kCellVertex, entity, &cell) == 0 ? cell : 0;
}

int add_branch(int upper, int lower, void* data)
{
    int branch = 0;
    const int rc = EclAddBound(upper, lower, data, &branch);
    return rc != 0 ? -rc : branch;
}

int cell_add_stars(int cell, unsigned short n, const int* uppers, void* data)
{
    return EclAddStars(cell, n, uppers, data);
}

int modify_branch(int branch, int upper, int lower, void* data)
{
    if (upper == 0 && lower == 0 && !data)
        return 0;
    return EclModifyBranch(branch, upper, lower, data);
}

int findBranchNum(int upper, int lower)
{
    return EclFindBranch(upper, lower);
}

int delete_branch(int branch, int shrink)
{
    return EclDeleteBranch(branch, shrink);
}

int cell_split(int cell, CCell_list* list)
{
    if (!list)
        return -1;
    return EclSplitCell(cell, list);
}

int modify_solid(int solid, int)
{
    return solid > 0 && EclGetBodyTopology(solid) == 0 ? 0 : 1;
}

int get_cell_stars(int cell, CCell_list* list)
{
    return EclGetStars(cell, list);
}

int delete_bound(int cell, int branch, int shrink)
{
    return EclDeleteBound(cell, branch, shrink);
}

int delete_star(int cell, int branch, int shrink)
{
    return EclDeleteStar(cell, branch, shrink);
}

int invert_star(int upper, int lower)
{
    return EclInvertStar(upper, lower);
}

int cell_set_modified_bounds(int cell, int)
{
    return EclSetCellValue(cell, 22, 1);
}

int unmod_cell(int cell)
{
    return EclUpdateCellGeom(cell);
}

int add_tag_to_solid(int bodyCell)
{
    return EclAddTagsToBody(bodyCell);
}

int getOriginalFaceFromDerived(int faceEntity)
{
    return EclOriginalFaceEntity(faceEntity);
}

bool isPossibleUseApiCom()
{
    // Without assembly components the only path to the top is being it.
    const yrw_area_s* current = yrw_area_inquire();
    return current && current == yrw_area_top();
}

// ---- attributes ---------------------------------------------------------------------

int setYrAttribute(const YrString& text, int entity)
{
    short mask = 0;
    int value = 0;
    if (edb_str_inq_value_mask(entity, &mask, &value) != 0)
        return 1;
    short level = 0, colour = 0, font = 0, width = 0;
    eco3_attr_from_mask(value, &level, &colour, &font, &width);
    long blank = 0;

    std::vector<std::string> tokens;
    const std::string all(text.begin(), text.end());
    for (std::size_t i = 0; i < all.size();) {
        if (all[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = all.find(' ', i);
        tokens.push_back(all.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? all.size() : end;
    }
    struct Field {
        const char* keyword;
        long lo, hi;
        long value;
        bool given;
    };
    Field fields[] = {
        {"COL=", 0, 63, colour, false},  {"LEV=", 0, 1023, level, false}, {"FONT=", 1, 16, font, false},
        {"BLANK=", LONG_MIN, LONG_MAX, 0, false}, {"WIDTH=", 0, 3, width, false}, {"DE=", LONG_MIN, LONG_MAX, 0, false},
    };
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        Field* f = nullptr;
        for (Field& candidate : fields)
            if (tokens[i] == candidate.keyword)
                f = &candidate;
        if (!f)
            return kAttrUnknownKeyword;
        f->value = i + 1 < tokens.size() ? decimal(tokens[i + 1]) : 0;
        f->given = true;
        // A value the attribute mask cannot hold changes nothing.
        if (f->value < f->lo || f->value > f->hi)
            return kAttrUnknownKeyword;
    }
    blank = fields[3].value;
    std::int32_t packed = value;
    attr_mask_set_fields(&packed, int(fields[1].value), int(fields[0].value), int(fields[2].value),
                         int(fields[4].value));
    if (const int rc = edb_str_set_value(entity, std::uint32_t(packed)))
        return rc;
    edb_str_mark_modified(entity);
    if (blank & 0xFFFF)
        edb_str_set_blanked(entity, 0, 1);
    return 0;
}

YrString* getYrAttribute(int entity, TypeConv type)
{
    short mask = 0;
    int value = 0;
    edb_str_inq_value_mask(entity, &mask, &value);
    short level = 0, colour = 0, font = 0, width = 0;
    eco3_attr_from_mask(value, &level, &colour, &font, &width);
    const int blanked = mask >= 512 ? 1 : 0;
    std::string text = "COL= " + std::to_string(colour) + " LEV= " + std::to_string(level) +
                       " FONT= " + std::to_string(font) + " BLANK= " + std::to_string(blanked);
    if (type == kTypeConvTranslator)
        text += " WIDTH= " + std::to_string(width);
    text += " DE= " + std::to_string(entity);
    return new YrString(text.begin(), text.end());
}

int GetNumControlPoints(int& nu, int& nv, TypeConv type)
{
    nu = nv = 100;
    if (type == kTypeConvGeneral) {
        nu = exch_param_int("EP_CVN_MAXNPU", 100, 2, 10000);
        nv = exch_param_int("EP_CVN_MAXNPV", 100, 2, 10000);
    } else if (type == kTypeConvTranslator) {
        nu = exch_param_int("EP_CVN_MAXNPU_CNV", 100, 2, 10000);
        nv = exch_param_int("EP_CVN_MAXNPV_CNV", 100, 2, 10000);
    }
    return 0;
}

// ---- conversion ------------------------------------------------------------------------

Zoda* convertToNurbsGk(Zoda* object, Status& status, int& isNew, double& error, int nu, int nv, TypeConv type)
{
    isNew = 1;
    status = stOk;
    error = 0.0;
    const double tol = exch_param_double("EP_CNVSRF_TOL", 0.001, 1e-5, 1e6);
    auto* what = dynamic_cast<What*>(object);
    if (what && what->isA(clParamCv3d)) {
        if (what->isReallyA(clCPntCv3d)) {
            isNew = 0;
            return what;
        }
        CPntCv3d* nurbs = static_cast<ParamCv3d*>(what)->convToNurbs(tol, status, 0, 1024, nullptr);
        if (status != stOk) {
            delete nurbs;
            return nullptr;
        }
        return nurbs;
    }
    if (what && what->isA(clParamSrf)) {
        auto* srf = static_cast<ParamSrf*>(what);
        if (srf->isReallyA(clCPntSrf) && !srf->isPlim()) {
            isNew = 0;
            return what;
        }
        CPntSrf* nurbs = srf->convPlimToNurbs(tol, status, error, 1, nu, nv, 0, 0, 1);
        if (status == Status(kStatusLimitsReached)) {
            if (type != kTypeConvTranslator)
                status = stOk;
            return nurbs;
        }
        if (status != stOk) {
            delete nurbs;
            return nullptr;
        }
        return nurbs;
    }
    isNew = 0;
    return nullptr;
}

Zoda* getConvertedGk(Status& status, int entity, double* matrix, PList<Zoda*>& created, int move, int toNurbs,
                     int arcsToNurbs, double& error, TypeConv type)
{
    status = stOk;
    error = 0.0;
    What* object = edb_str_inq_what(entity);
    if (!object)
        return nullptr;
    if (move && matrix && !isIdentity(matrix)) {
        Mot3d mot;
        status = motionOf(matrix, mot);
        if (status != stOk)
            return nullptr;
        What* moved = object->clone(0);
        if (!moved)
            return nullptr;
        created.append(moved);
        if (auto* geom = dynamic_cast<Geom3d*>(moved))
            geom->move(mot);
        object = moved;
    }
    bool convert = toNurbs && !object->isReallyA(clLine3d) && !object->isA(clPt3d);
    if (object->isReallyA(clArc3d))
        convert = arcsToNurbs != 0;
    if (!convert)
        return object;
    int nu = 100, nv = 100;
    GetNumControlPoints(nu, nv, type);
    int isNew = 0;
    Zoda* result = convertToNurbsGk(object, status, isNew, error, nu, nv, type);
    if (result && isNew)
        created.append(result);
    if (status != stOk && status != Status(kStatusLimitsReached))
        return nullptr;
    return result;
}
