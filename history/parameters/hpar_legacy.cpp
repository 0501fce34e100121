// Conversion of the parameter records of archives older than format 900.
#include "history/parameters/hpar_legacy.h"

#include "history/seams/dimension_neighbours.h"
#include "kernel/base/gkstream.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kStreamFailed = 5004;

} // namespace

HParExtRef hpar_legacy_path(int item)
{
    if (item <= 0) {
        HParExtRef empty;
        empty.setRelative(1);
        return empty;
    }
    return HParExtRef(item);
}

int hpar_legacy_read_dim(gkstream& s, LegacyDimRec& rec)
{
    s >> rec.value >> rec.varIndex >> rec.signedEntity >> rec.previous;
    if (!s.good())
        return kStreamFailed;
    if (rec.signedEntity != 0 && sget_last_rel_hev(std::abs(rec.signedEntity)) == 0)
        rec.signedEntity = 0;
    return 0;
}

int hpar_legacy_dim(const LegacyDimRec& rec, HSmartPtr<HParDim>& target)
{
    if (rec.varIndex < 0)
        return kHParLegacyRefused;
    const int entity = std::abs(rec.signedEntity);
    const int flag = rec.signedEntity >= 0 ? 1 : 0;
    std::unique_ptr<HParDim> made;
    if (rec.varIndex == 0) {
        made = std::make_unique<HParDim>(double(rec.value), entity, flag);
    } else {
        int status = 0; // the validity check is not a reason to drop the record
        made = std::make_unique<HParDimVarInd>(double(rec.value), entity, flag, rec.varIndex, status);
    }
    // A negative entity keeps its item: the flag word alone says how the
    // dimension is bound, so the entity is set after the flag.
    made->setDimEntity(entity);
    made->setPreviousValue(double(rec.previous));
    target.set(*made);
    return 0;
}

int hpar_legacy_hi(int item, HSmartPtr<HParHi>& target)
{
    target.set(HParHi(hpar_legacy_path(item)));
    return 0;
}

int hpar_legacy_read_hi(gkstream& s, HSmartPtr<HParHi>& target)
{
    int item = 0;
    s >> item;
    if (!s.good())
        return kStreamFailed;
    return hpar_legacy_hi(item, target);
}

int hpar_legacy_read_dim_ref(gkstream& s, HSmartPtr<HParDim>& target)
{
    LegacyDimRec rec;
    if (const int rc = hpar_legacy_read_dim(s, rec))
        return rc;
    return hpar_legacy_dim(rec, target);
}

// ---- the records of the other parameter kinds ----------------------------------------

namespace {

void readFloats(gkstream& s, float* v, int n)
{
    for (int i = 0; i < n; ++i)
        s >> v[i];
}

void readOccurrence(gkstream& s, unsigned short& occurrence, unsigned short& spare)
{
    s >> occurrence >> spare;
}

void readProfile(gkstream& s, LegacyProfCvRef& r)
{
    s >> r.item >> r.curve;
}

void readPoints(gkstream& s, std::vector<LegacyPtRec>& points, int n)
{
    points.assign(size_t(n), LegacyPtRec{});
    for (LegacyPtRec& p : points)
        hpar_legacy_read_pt(s, p);
}

} // namespace

void hpar_legacy_read_face_ref(gkstream& s, LegacyFaceRef& r)
{
    s >> r.faceKey >> r.item;
}

void hpar_legacy_read_face(gkstream& s, LegacyFaceRec& r)
{
    s >> r.item;
    hpar_legacy_read_face_ref(s, r.first);
    hpar_legacy_read_face_ref(s, r.second);
    readOccurrence(s, r.occurrence, r.spare);
}

void hpar_legacy_read_face_k(gkstream& s, LegacyFaceKRec& r)
{
    hpar_legacy_read_face_ref(s, r.first);
    hpar_legacy_read_face_ref(s, r.second);
    readOccurrence(s, r.occurrence, r.spare);
}

void hpar_legacy_read_edge(gkstream& s, LegacyEdgeRec& r)
{
    s >> r.item;
    for (LegacyFaceRef& f : r.f)
        hpar_legacy_read_face_ref(s, f);
    readOccurrence(s, r.occurrence, r.spare);
}

void hpar_legacy_read_vrtx(gkstream& s, LegacyVrtxRec& r)
{
    s >> r.item;
    for (LegacyFaceRef& f : r.f)
        hpar_legacy_read_face_ref(s, f);
    readOccurrence(s, r.occurrence, r.spare);
}

void hpar_legacy_read_pt(gkstream& s, LegacyPtRec& r)
{
    readFloats(s, r.xyz, 3);
    s >> r.kind;
    switch (r.kind) {
    case 1: s >> r.item; break;
    case 2: hpar_legacy_read_vrtx(s, r.vertex); break;
    case 3: s >> r.item >> r.position; break;
    case 4: hpar_legacy_read_edge(s, r.edge); break;
    case 5: readProfile(s, r.profile); s >> r.position; break;
    case 6: s >> r.parameter; hpar_legacy_read_edge(s, r.edge); break;
    default: break;
    }
}

void hpar_legacy_read_line(gkstream& s, LegacyLineRec& r)
{
    readFloats(s, r.start, 3);
    readFloats(s, r.end, 3);
    s >> r.parameter >> r.kind;
    switch (r.kind) {
    case 1: s >> r.item; break;
    case 2: hpar_legacy_read_edge(s, r.edge); break;
    case 3: readProfile(s, r.profile); break;
    default: break;
    }
}

void hpar_legacy_read_arc(gkstream& s, LegacyArcRec& r)
{
    readFloats(s, r.centre, 3);
    readFloats(s, r.first, 3);
    readFloats(s, r.second, 3);
    s >> r.radius >> r.angle >> r.parameter >> r.kind;
    switch (r.kind) {
    case 1: s >> r.item; break;
    case 2: hpar_legacy_read_edge(s, r.edge); break;
    case 3: readProfile(s, r.profile); break;
    case 4: readPoints(s, r.points, 3); break;
    default: break;
    }
}

void hpar_legacy_read_vers(gkstream& s, LegacyVersRec& r)
{
    readFloats(s, r.direction, 3);
    s >> r.kind;
    switch (r.kind) {
    case 1: s >> r.item; break;
    case 2: hpar_legacy_read_face(s, r.edge); break;
    case 6: readPoints(s, r.points, 2); break;
    case 7: readProfile(s, r.profile); break;
    default: break;
    }
}

void hpar_legacy_read_axis(gkstream& s, LegacyAxisRec& r)
{
    readFloats(s, r.origin, 3);
    readFloats(s, r.direction, 3);
    s >> r.kind;
    switch (r.kind) {
    case 1: s >> r.item; break;
    case 2: hpar_legacy_read_face(s, r.edge); break;
    case 3:
    case 4:
    case 5: readPoints(s, r.points, 1); break;
    case 6: readProfile(s, r.profile); break;
    case 7: readPoints(s, r.points, 2); break;
    case 8: readPoints(s, r.points, 1); hpar_legacy_read_face(s, r.face); break;
    case 9: s >> r.item >> r.spare; break;
    default: break;
    }
}

int hpar_legacy_read_pln(gkstream& s, LegacyPlnRec& r, int depth)
{
    if (depth > kLegacyMaxNesting)
        return kStreamFailed;
    readFloats(s, r.plane, 4);
    readFloats(s, r.origin, 3);
    readFloats(s, r.xdir, 3);
    s >> r.kind;
    if (!s.good())
        return kStreamFailed;
    const auto readAxis = [&] {
        r.axis = std::make_unique<LegacyAxisRec>();
        hpar_legacy_read_axis(s, *r.axis);
    };
    const auto readNested = [&] {
        r.nested = std::make_unique<LegacyPlnRec>();
        return hpar_legacy_read_pln(s, *r.nested, depth + 1);
    };
    int rc = 0;
    switch (r.kind) {
    case 0: readPoints(s, r.points, 3); break;
    case 1:
    case 2: readAxis(); readPoints(s, r.points, 1); break;
    case 3: hpar_legacy_read_face_ref(s, r.face); s >> r.spare; break;
    case 4: s >> r.item; break;
    case 5:
    case 6:
    case 7: s >> r.first >> r.second; break;
    case 8:
        if ((rc = readNested()) == 0)
            readPoints(s, r.points, 1);
        break;
    case 9:
        if ((rc = readNested()) == 0)
            rc = hpar_legacy_read_dim(s, r.dim);
        break;
    case 10:
        if ((rc = readNested()) == 0)
            readAxis();
        break;
    case 11:
        if ((rc = readNested()) == 0) {
            readAxis();
            rc = hpar_legacy_read_dim(s, r.dim);
        }
        break;
    default: break;
    }
    return rc;
}

int hpar_legacy_read_pending(gkstream& s, LegacyRecordKind kind)
{
    // Reads one record of type R with its reader into a temporary.
    const auto whole = [&s]<class R>(void (*reader)(gkstream&, R&)) {
        R r;
        reader(s, r);
        return 0;
    };
    using K = LegacyRecordKind;
    int rc = 0;
    switch (kind) {
    case K::faceO: rc = whole(hpar_legacy_read_face_ref); break;
    case K::faceS: {
        int item = 0;
        s >> item;
        rc = whole(hpar_legacy_read_face_ref);
        break;
    }
    case K::face:
    case K::edgeO: rc = whole(hpar_legacy_read_face); break;
    case K::faceK: rc = whole(hpar_legacy_read_face_k); break;
    case K::edge: rc = whole(hpar_legacy_read_edge); break;
    case K::vertex: rc = whole(hpar_legacy_read_vrtx); break;
    case K::profileCurve: rc = whole(readProfile); break;
    case K::curve: {
        int item = 0;
        s >> item;
        break;
    }
    case K::point: rc = whole(hpar_legacy_read_pt); break;
    case K::line: rc = whole(hpar_legacy_read_line); break;
    case K::arc: rc = whole(hpar_legacy_read_arc); break;
    case K::direction: rc = whole(hpar_legacy_read_vers); break;
    case K::axis: rc = whole(hpar_legacy_read_axis); break;
    case K::plane: {
        LegacyPlnRec r;
        rc = hpar_legacy_read_pln(s, r);
        break;
    }
    }
    if (rc != 0 || !s.good())
        return kStreamFailed;
    return kHParLegacyRefused;
}
