#include "kernel/surfaces/uv_plim.h"

#include "kernel/base/app_vect2d.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {
GkLoadRegistration regUVPlim(clUVPlim, &gkLoadNew<UVPlim>);
} // namespace

UVPlim::UVPlim(const LoopUV* border)
{
    if (border) GeoListUV::append(const_cast<LoopUV*>(border));
}

int UVPlim::invariant() const
{
    if (!GeoListUV::invariant()) return 0;
    for (int i = 0; i < length(); ++i) {
        const LoopUV* l = (*this)[i];
        if (!l) return 0;
        Fuzzy o = l->ccw();
        if (i == 0 ? o != fzTrue : o == fzTrue) return 0;
    }
    return 1;
}

Status UVPlim::store(Saver* s, int header) const
{
    gkstream* out = s->getstream();
    if (header) {
        *out << getStoreId(s);
        if (!out->good()) return stWriteError;
        *out << static_cast<int>(clUVPlim);
        if (!out->good()) return stWriteError;
    }
    return storeBody(s);
}

What* UVPlim::clone(int mode) const { return new UVPlim(*this, mode); }

int UVPlim::borderUnchanged() const
{
    if (length() < 1 || !(*this)[0]) return 0;
    const LoopUV& b = *(*this)[0];
    if (b.length() != 4) return 0;
    for (int i = 0; i < 4; ++i)
        if (!b[i] || b[i]->cv2d()) return 0;
    return 1;
}

Status UVPlim::testIn(const PtUV& p, UVInData& d) const
{
    const LoopUV* border = length() > 0 ? (*this)[0] : nullptr;
    if (!border || !isPtInBox(border->bBox(), p)) {
        d.setOut(1);
        return stOk;
    }
    if (borderUnchanged()) {
        for (int k = 0; k < 4; ++k) {
            const ParamCvUV* c = (*border)[k];
            double t = 0.0;
            PtUV foot;
            if (c && c->isPtOn(p, t, foot, nullptr)) {
                d.pos = uvOnBorder;
                d.on.t = t;
                d.on.loop = 0;
                d.on.cv = static_cast<std::int16_t>(k);
                gkIsPtOnCvEnd(*c, p, d.on);
                return stOk;
            }
        }
        const ParamSrf* s = srf() ? srf() : p.srf();
        if (length() == 1 && s && isPtInBox(s->domain(), p)) {
            d.pos = uvInside;
            return stOk;
        }
    }
    Status st = gkTestPtInLoop(p, *border, d);
    if (st != stOk) return st;
    if (d.pos == uvOnBorder) {
        d.on.loop = 0;
        return stOk;
    }
    if (d.pos == uvOutside) {
        d.out.outCase = 0;
        return stOk;
    }
    for (int i = 1; i < length(); ++i) {
        const LoopUV* hole = (*this)[i];
        if (!hole) continue;
        UVInData h;
        st = gkTestPtInLoop(p, *hole, h);
        if (st != stOk) return st;
        if (h.pos == uvOnBorder) {
            d = h;
            d.on.loop = static_cast<std::int16_t>(i);
            return stOk;
        }
        if (h.pos == uvInside) {
            d.setOut(2, static_cast<std::int16_t>(i));
            return stOk;
        }
    }
    d.pos = uvInside;
    return stOk;
}

void UVPlim::remapLoops(const Vect2d& from, const AppVers2d& mirror, const Vect2d& to, const int sideMap[4])
{
    Box2d all;
    for (int i = 0; i < length(); ++i) {
        LoopUV* loop = LoopUV::cast(GeoListUV::operator[](i));
        if (!loop) continue;
        PList<ParamCvUV*> copies;
        for (int k = loop->length() - 1; k >= 0; --k) {
            const ParamCvUV* c = (*loop)[k];
            if (!c) continue;
            ParamCvUV* n = ParamCvUV::cast(c->clone(1));
            if (!n) continue;
            if (n->cv2d()) {
                n->transl(-from);
                n->mirror(mirror);
                n->transl(to);
                n->reverse();
            } else if (n->indSid() >= 0 && n->indSid() < 4) {
                n->indSid(static_cast<short>(sideMap[n->indSid()]));
            }
            copies.append(n);
        }
        // The copies are new (no use yet): the loop's use is their only one.
        loop->set(copies);
        all += loop->bBox();
    }
    bBox(all);
}

Status UVPlim::reverseUOrV(const Box2d& newDom, const Box2d& oldDom, int flag)
{
    // Reference point of a box: (u0, middle of v) when v is reversed, else
    // (middle of u, v0); the mirror line through the origin across it.
    auto ref = [flag](const Box2d& b) {
        return flag ? Vect2d(b.u0(), 0.5 * (b.v0() + b.v1())) : Vect2d(0.5 * (b.u0() + b.u1()), b.v0());
    };
    AppVers2d axis(flag ? Vers2d(1.0, 0.0) : Vers2d(0.0, 1.0), Pt2d(0.0, 0.0));
    const int sidesV[4] = {2, 1, 0, 3};
    const int sidesU[4] = {0, 3, 2, 1};
    remapLoops(ref(oldDom), axis, ref(newDom), flag ? sidesV : sidesU);
    return stOk;
}

Status UVPlim::exchangeUV(const Box2d&)
{
    Box2d b = bBox();
    AppVers2d axis(Vers2d(1.0, 1.0), Pt2d(0.0, 0.0));
    const int sides[4] = {3, 2, 1, 0};
    remapLoops(Vect2d(b.u0(), b.v0()), axis, Vect2d(b.v0(), b.u0()), sides);
    return stOk;
}

UVPlim* cloneSemiSharing(const UVPlim& plim)
{
    UVPlim* out = nullptr;
    for (int i = 0; i < plim.length(); ++i) {
        const LoopUV* loop = plim[i];
        if (!loop) continue;
        LoopUV* copy = cloneSemiSharing(*loop);
        if (!copy) continue;
        if (!out) out = new UVPlim();
        out->append(copy);
    }
    return out;
}
