#include "exchange/geometry/legacy_records.h"

#include "exchange/geometry/entity_add.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "model/edb/edb.h"

#include <cstring>
#include <vector>

namespace {

_cur_s& asKernel(yr_cv_rec40& rec)
{
    static_assert(offsetof(_cur_s, type) == offsetof(yr_cv_rec40, kind));
    return *reinterpret_cast<_cur_s*>(&rec);
}

const _cur_s& asKernel(const yr_cv_rec40& rec)
{
    return *reinterpret_cast<const _cur_s*>(&rec);
}

// The record of a NURBS curve: homogeneous points, knots without the first
// and the last.
int fillNurbs(const CPntCv3d& cv, yr_cv_rec40& rec)
{
    Array<Pt3d> pts;
    cv.getCtrlPts(pts);
    Array<double> w;
    const bool rational = cv.getWeights(w);
    Array<double> k;
    cv.getKnots(k);
    if (pts.length() > 100 || k.length() > 106 || pts.length() < 2)
        return 1;
    rec.degree = cv.n();
    rec.n = pts.length();
    rec.dim = rational ? 4 : 3;
    rec.cont = 0;
    rec.narc = rec.n - rec.degree;
    rec.njoint = 0;
    for (int i = 0; i < rec.n; ++i) {
        const double wi = rational ? w[i] : 1.0;
        rec.points[i][0] = float(pts[i].x * wi);
        rec.points[i][1] = float(pts[i].y * wi);
        rec.points[i][2] = float(pts[i].z * wi);
        rec.points[i][3] = float(wi);
    }
    for (int i = 0; i < k.length(); ++i)
        rec.knots[i] = float(k[i]);
    rec.kind = 0;
    return 0;
}

// A curve from a record (null when the record is refused).
ParamCv3d* curveOf(const yr_cv_rec40& rec)
{
    if (!yr_cv_rec40_valid(rec))
        return nullptr;
    if (rec.kind == 2)
        return new Line3d(rec.dim, rec.n, rec.points);
    if (rec.kind == 3)
        return new Arc3d(0, rec.n, rec.points, rec.arc);
    const int nk = rec.n + rec.degree - 1;
    if (nk > 106 || nk < 1)
        return nullptr;
    Array<Pt3d> pts(rec.n);
    Array<double> w(rec.n);
    for (int i = 0; i < rec.n; ++i) {
        const double wi = rec.dim == 4 ? rec.points[i][3] : 1.0;
        if (!(wi > 0.0))
            return nullptr;
        pts[i] = Pt3d(rec.points[i][0] / wi, rec.points[i][1] / wi, rec.points[i][2] / wi);
        w[i] = wi;
    }
    Array<double> knots(nk);
    for (int i = 0; i < nk; ++i) {
        knots[i] = rec.knots[i];
        if (i > 0 && knots[i] < knots[i - 1])
            return nullptr;
    }
    return new CPntCv3d(short(rec.degree), pts, knots, rec.dim == 4 ? &w : nullptr);
}

// Little-endian writer that only counts while it has no destination.
struct Packer {
    unsigned char* out;
    int size = 0;
    void bytes(const void* p, int n)
    {
        if (out)
            std::memcpy(out + size, p, std::size_t(n));
        size += n;
    }
    void i16(int v)
    {
        const std::int16_t s = std::int16_t(v);
        bytes(&s, 2);
    }
    void i32(std::int32_t v) { bytes(&v, 4); }
    void f32(float v) { bytes(&v, 4); }
    void align4()
    {
        while (size % 4) {
            if (out)
                out[size] = 0;
            ++size;
        }
    }
};

} // namespace

bool yr_cv_rec40_valid(const yr_cv_rec40& rec)
{
    if (rec.n < 2 || rec.n > 100 || rec.njoint < 0 || rec.njoint > 50 || (rec.dim != 3 && rec.dim != 4))
        return false;
    if (rec.kind == 2 || rec.kind == 3)
        return true;
    return rec.degree >= 1 && rec.n + rec.degree - 1 <= 106;
}

int yr_cv_get_rec40(int entity, yr_cv_rec40* rec)
{
    if (!rec)
        return 1;
    const int type = ent_type_of(entity);
    if (type != kEntCurve)
        return type ? type : 1;
    auto* cv = static_cast<ParamCv3d*>(edb_str_inq_what(entity));
    if (!cv)
        return 1;
    yr_cv_rec40 read{};
    int rc = 1;
    if (cv->isReallyA(clLine3d) || cv->isReallyA(clArc3d)) {
        rc = cv->yr40get(asKernel(read)) == stOk ? 0 : 1;
    } else if (cv->isReallyA(clCPntCv3d)) {
        rc = fillNurbs(*static_cast<CPntCv3d*>(cv), read);
    } else {
        Status st = stOk;
        CPntCv3d* nurbs = cv->convToNurbs(Geom::tol(), st, 0, 100, nullptr);
        rc = st == stOk && nurbs ? fillNurbs(*nurbs, read) : 1;
        What::delIfUnusd(nurbs);
    }
    if (rc != 0)
        return rc;
    int size = 0;
    void* content = nullptr;
    if (edb_str_inq_data(entity, &size, &content) == 0 && content && size >= 2)
        std::memcpy(&read.header, content, 2);
    *rec = read;
    return 0;
}

void eco3_add_r_curve(const int* degree, const int* cont, const int* narc, const int* njoint, const int* joints,
                      const int* n, const int* dim, const float* knots, const float (*points)[4], const short* kind,
                      const _arc_s* arc, const int* redisplay, int* entity, int* status)
{
    if (status)
        *status = 1;
    if (!degree || !n || !dim || !points || !kind || !entity || !status)
        return;
    yr_cv_rec40 rec{};
    rec.degree = *degree;
    rec.cont = cont ? *cont : 0;
    rec.narc = narc ? *narc : 0;
    rec.njoint = njoint ? *njoint : 0;
    rec.n = *n;
    rec.dim = *dim;
    rec.kind = *kind;
    if (arc)
        rec.arc = *arc;
    if (!yr_cv_rec40_valid(rec))
        return;
    if (joints)
        std::memcpy(rec.joints, joints, sizeof(int) * std::size_t(rec.njoint));
    std::memcpy(rec.points, points, sizeof(float) * 4 * std::size_t(rec.n));
    if (knots && rec.kind != 2 && rec.kind != 3)
        std::memcpy(rec.knots, knots, sizeof(float) * std::size_t(rec.n + rec.degree - 1));
    ParamCv3d* cv = curveOf(rec);
    if (!cv)
        return;
    *status = yrAddCv3d(cv, redisplay ? *redisplay : 0, *entity);
}

int yr_cv_add_rec40(const yr_cv_rec40* rec, int redisplay, int* entity)
{
    if (!rec || !entity)
        return 1;
    int status = 1;
    const int n = rec->n, degree = rec->degree, dim = rec->dim, cont = rec->cont, narc = rec->narc,
              njoint = rec->njoint;
    const short kind = rec->kind;
    eco3_add_r_curve(&degree, &cont, &narc, &njoint, rec->joints, &n, &dim, rec->knots, rec->points, &kind,
                     &rec->arc, &redisplay, entity, &status);
    return status;
}

int yr_cv_mod_rec40(const yr_cv_rec40* rec, int redisplay, int entity)
{
    if (!rec || !yr_cv_rec40_valid(*rec) || ent_type_of(entity) != kEntCurve)
        return 1;
    auto* cv = static_cast<ParamCv3d*>(edb_str_inq_what(entity));
    if (!cv)
        return 1;
    const Status st = cv->yr40mod(asKernel(*rec));
    if (st == stOk) {
        edb_str_mark_modified(entity);
        return 0;
    }
    if (st != stYr40BadRecord)
        return 1;
    // The present object cannot take the data: a new curve replaces it.
    ParamCv3d* made = curveOf(*rec);
    return made ? entReplaceCv3d(made, redisplay, entity) : 1;
}

int yr_cv_add_line(const float points[6], int redisplay, int* entity)
{
    if (!points || !entity)
        return 1;
    yr_cv_rec40 rec{};
    rec.degree = 1;
    rec.narc = 1;
    rec.n = 2;
    rec.dim = 3;
    rec.knots[0] = 0.0f;
    rec.knots[1] = 1.0f;
    const yrw_area_s* area = yrw_area_inquire();
    const bool flat = area && area->kind == 1;
    for (int k = 0; k < 2; ++k) {
        rec.points[k][0] = points[3 * k];
        rec.points[k][1] = points[3 * k + 1];
        rec.points[k][2] = flat ? 0.0f : points[3 * k + 2];
        rec.points[k][3] = 1.0f;
    }
    rec.kind = 2;
    return yr_cv_add_rec40(&rec, redisplay, entity);
}

int yr_pt_add(const float point[3], int redisplay, int* entity)
{
    if (!point || !entity)
        return 1;
    return yrAddPt(Pt3d(point[0], point[1], point[2]), redisplay, *entity) == 0 ? 0 : 1;
}

void yr_cv_line_ends(int entity, float points[6], int* status)
{
    yr_cv_rec40 rec{};
    int rc = yr_cv_get_rec40(entity, &rec);
    if (rc == 0 && rec.kind != 2)
        rc = -1;
    if (status)
        *status = rc;
    if (rc != 0 || !points)
        return;
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c)
            points[3 * k + c] = rec.points[k][c];
}

int yr_cv_set_line_ends(const float points[6], int redisplay, int entity)
{
    yr_cv_rec40 rec{};
    if (!points || yr_cv_get_rec40(entity, &rec) != 0 || rec.kind != 2)
        return 1;
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c)
            rec.points[k][c] = points[3 * k + c];
    return yr_cv_mod_rec40(&rec, redisplay, entity);
}

// ---- packers ------------------------------------------------------------------------

int yr_pack_cv_rec40(const yr_cv_rec40* rec, void* dest)
{
    if (!rec || !yr_cv_rec40_valid(*rec))
        return -1;
    Packer p{static_cast<unsigned char*>(dest)};
    p.i16(rec->header);
    p.i16(rec->kind);
    p.i16(rec->degree);
    p.i16(rec->cont);
    p.i16(rec->narc);
    p.i16(rec->njoint);
    for (int i = 1; i <= rec->njoint - 2; ++i)
        p.i16(rec->joints[i]);
    p.i16(rec->n);
    p.i16(rec->dim);
    p.align4();
    for (int i = 0; i < rec->n; ++i)
        for (int c = 0; c < rec->dim; ++c)
            p.f32(rec->points[i][c]);
    for (int i = rec->degree; i <= rec->n - 2 && i < 106; ++i)
        p.f32(rec->knots[i]);
    if (rec->kind == 3)
        p.bytes(&rec->arc, 16);
    return p.size;
}

int yr_pack_srf_rec40(const yr_srf_rec40* rec, void* dest)
{
    if (!rec || rec->nU < 1 || rec->nU > 100 || rec->nV < 1 || rec->nV > 100 || (rec->dim != 3 && rec->dim != 4) ||
        rec->njointU < 0 || rec->njointU > 50 || rec->njointV < 0 || rec->njointV > 50 || rec->degreeU < 0 ||
        rec->degreeV < 0)
        return -1;
    Packer p{static_cast<unsigned char*>(dest)};
    for (std::int16_t a : rec->attributes)
        p.i16(a);
    p.i16(rec->type);
    for (int v : {rec->degreeU, rec->contU, rec->narcU, rec->njointU, rec->nU, rec->degreeV, rec->contV, rec->narcV,
                  rec->njointV, rec->nV, rec->dim})
        p.i16(v);
    for (int i = 1; i <= rec->njointU - 2; ++i)
        p.i16(rec->jointsU[i]);
    for (int i = 1; i <= rec->njointV - 2; ++i)
        p.i16(rec->jointsV[i]);
    p.align4();
    for (int r = 0; r < rec->nV; ++r)
        for (int i = 0; i < rec->nU; ++i)
            for (int c = 0; c < rec->dim; ++c)
                p.f32(rec->net[r][i][c]);
    for (int i = rec->degreeU; i <= rec->nU - 2 && i < 106; ++i)
        p.f32(rec->knotsU[i]);
    for (int i = rec->degreeV; i <= rec->nV - 2 && i < 106; ++i)
        p.f32(rec->knotsV[i]);
    return p.size;
}

int yr_pack_cvuv_rec(const yr_cvuv_rec* rec, void* dest)
{
    if (!rec || rec->n < 0 || rec->n > 100)
        return -1;
    Packer p{static_cast<unsigned char*>(dest)};
    for (std::int32_t v : rec->ints)
        p.i32(v);
    p.i32(rec->n);
    for (int i = 0; i < rec->n; ++i) {
        p.f32(rec->pairs[i][0]);
        p.f32(rec->pairs[i][1]);
    }
    for (int i = 3; i <= rec->n - 2; ++i)
        p.f32(rec->values[i]);
    return p.size;
}

int yr_pack_trim_rec(const yr_trim_rec* rec, void* dest, int offset, int* total)
{
    if (!rec || offset < 0)
        return -1;
    const int a = rec->countA, b = rec->countB, c = rec->countC, d = rec->countD;
    if (a < 0 || a > 400 || b < 0 || b > 400 || c < 0 || c > 401 || d < 0 || d > 401)
        return -1;
    int loopInts = 0;
    for (int l = 0; l < b; ++l) {
        if (rec->loopCounts[l] < 0)
            return -1;
        loopInts += rec->loopCounts[l];
    }
    if (loopInts > 400)
        return -1;
    Packer p{dest ? static_cast<unsigned char*>(dest) + offset : nullptr};
    p.i32(a);
    p.i32(rec->displayValue);
    for (int i = 0; i < a; ++i)
        p.i32(rec->outer[i]);
    for (std::int32_t v : rec->outerFour)
        p.i32(v);
    p.i32(b);
    for (int l = 0, at = 0; l < b; ++l) {
        p.i32(rec->loopCounts[l]);
        for (int i = 0; i < rec->loopCounts[l]; ++i)
            p.i32(rec->loopInts[at++]);
    }
    for (int l = 0; l < b; ++l)
        for (std::int32_t v : rec->loopFour[l])
            p.i32(v);
    p.i32(c);
    for (int i = 0; i < c; ++i) {
        p.i32(rec->pairsC[i][0]);
        p.i32(rec->pairsC[i][1]);
    }
    p.i32(d);
    for (int i = 0; i < d; ++i) {
        p.i32(rec->pairsD[i][0]);
        p.i32(rec->pairsD[i][1]);
    }
    if (total)
        *total += p.size;
    return p.size;
}
