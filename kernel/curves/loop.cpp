#include "kernel/curves/loop.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/base/dbl_e.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {
GkLoadRegistration regLoop2d(clLoop2d, &gkLoadNew<Loop2d>);
GkLoadRegistration regLoopUV(clLoopUV, &gkLoadNew<LoopUV>);
} // namespace

// ---------------------------------------------------------------- Loop2d

Loop2d::Loop2d(const PList<ParamCv2d*>& cvs) : Chain2d(cvs) {}

Loop2d::Loop2d(const Loop2d& o, int mode) : Chain2d(o, mode) {}

Loop2d::Loop2d(const LoopUV& uv)
{
    bBox(Box2d());
    for (int i = 0; i < uv.length(); ++i) {
        const ParamCvUV* c = uv[i];
        if (!c) continue;
        ParamCv2d* c2 = getOrCreaCv2d(*c);
        if (c2) Chain2d::append(c2);
    }
}

Loop2d::Loop2d(Loader* l, Status& st) { st = Chain2d::operator()(l); }

int Loop2d::invariant() const { return Chain2d::invariant() && Chain2d::isClosed() && hasBBox() && !bBox().isEmpty(); }

Status Loop2d::store(Saver* s, int header) const { return Chain2d::store(s, header); }

What* Loop2d::clone(int mode) const { return new Loop2d(*this, mode); }

Fuzzy Loop2d::ccw() const
{
    const int n = length();
    if (n < 1) return fzUndecided;
    // Error range of the curves.
    double emax = 0.0, emin = DBL_MAX;
    int lowered = 0;
    for (int i = 0; i < n; ++i) {
        const double e = (*this)[i] ? (*this)[i]->error() : 0.0;
        if (e > emax) {
            emax = e;
        } else if (e < emin) {
            emin = e;
            lowered = 1;
        }
    }
    if (!lowered) emin = (*this)[0] ? (*this)[0]->error() : 0.0;
    const Box2d box = bBox();
    const double h = 0.5 * std::min(box.du(), box.dv());
    if (!greaterThanByEps(h, emax)) return fzUndecided;

    int haveFallback = 0, fallbackSide = 0;
    Pt2d fallback;
    int undetermined = 1;
    auto locate = [&](const Pt2d& R, int side, Fuzzy& out) {
        UVInData d;
        if (gkTestPtInLoop(R, *this, d) != stOk) return false;
        if (d.pos == uvInside) {
            out = side == 0 ? fzTrue : fzFalse;
            return true;
        }
        if (d.pos == uvOutside) {
            out = side == 0 ? fzFalse : fzTrue;
            return true;
        }
        return false;
    };
    std::vector<char> done(static_cast<size_t>(n));
    for (int ic = 0; ic < n; ++ic) {
        const ParamCv2d* cv = (*this)[ic];
        if (!cv) continue;
        const double t0 = cv->t0(), t1 = cv->t1();
        const double dt = (t1 - t0) * 0.125;
        if (std::fabs(dt) < (std::fabs(t0) + 1.0) * Zoda::epsP) continue;
        for (double t = t0 + dt; t <= t1 - dt; t += dt) {
            Pt2d P;
            Vect2d T;
            if (cv->eval(t, P, T) != stOk) continue;
            const double tl = std::sqrt(T.x * T.x + T.y * T.y);
            if (tl < Zoda::erBP) continue;
            const Vect2d N(-T.y / tl, T.x / tl);
            for (int side = 0; side < 2; ++side) {
                std::fill(done.begin(), done.end(), 0);
                double L = std::max(h, 2.0 * emax);
                int state = 0;
                Pt2d R;
                for (int attempt = 0; attempt < 10; ++attempt) {
                    if (L >= 2.0 * emax) {
                        const Vect2d dir = side == 0 ? N : -1.0 * N;
                        R = Pt2d(P.x + L * dir.x, P.y + L * dir.y);
                        state = 1;
                        Line2d ray(P, R, Zoda::epsP, 0.0);
                        int hit = 0;
                        Pt2d hitPt;
                        for (int k = 0; k < n && !hit; ++k) {
                            if (done[static_cast<size_t>(k)] || !(*this)[k]) continue;
                            List<CC2Pt> pts;
                            ccInters(ray, *(*this)[k], 1, pts);
                            for (int q = 0; q < pts.length(); ++q) {
                                if (k == ic) {
                                    const double tol = std::max(P.error(), pts[q].pt.error());
                                    if (sqdist(P, pts[q].pt) < tol * tol && pts[q].fl != 1) continue;
                                } else if (pts[q].u[0] < -Zoda::epsP) {
                                    state = 2;
                                    continue;
                                }
                                hit = 1;
                                hitPt = pts[q].pt;
                                break;
                            }
                            if (!hit) done[static_cast<size_t>(k)] = 1;
                        }
                        if (hit) {
                            L = std::sqrt(sqdist(P, hitPt));
                            if (L >= emin || state == 2) undetermined = 0;
                            state = 0;
                        } else if (state == 2) {
                            break;
                        }
                    }
                    if (state == 1) break;
                    L *= 0.5;
                }
                if (state == 1) {
                    undetermined = 0;
                    Fuzzy r;
                    if (locate(R, side, r)) return r;
                } else if (state == 2 && !haveFallback) {
                    haveFallback = 1;
                    fallback = R;
                    fallbackSide = side;
                }
            }
        }
    }
    if (haveFallback) {
        Fuzzy r;
        if (locate(fallback, fallbackSide, r)) return r;
    }
    return (!undetermined || n != 2) ? fzTrue : fzUndecided;
}

// ---------------------------------------------------------------- LoopUV

LoopUV::LoopUV(const PList<ParamCvUV*>& cvs) : ChainUV(cvs) {}

LoopUV::LoopUV(const LoopUV& o, int mode) : ChainUV(o, mode) {}

int LoopUV::invariant() const
{
    if (length() < 1 || !GeoListUV::operator[](0)) return 0;
    if (!ChainUV::invariant() || !isClosed()) return 0;
    const ParamSrf* s = srf();
    if (!s) return 0;
    return boxOverlap(s->domain(), bBox());
}

Status LoopUV::store(Saver* s, int header) const { return ChainUV::store(s, header); }

What* LoopUV::clone(int mode) const { return new LoopUV(*this, mode); }

Fuzzy LoopUV::ccw() const
{
    PList<ParamCv2d*> cvs(8);
    for (int i = 0; i < length(); ++i) {
        const ParamCvUV* c = (*this)[i];
        if (!c) continue;
        if (ParamCv2d* c2 = getOrCreaCv2d(*c)) cvs.append(c2);
    }
    Loop2d tmp(cvs);
    return tmp.ccw();
}

LoopUV* cloneSemiSharing(const LoopUV& loop)
{
    PList<ParamCvUV*> copies(8);
    for (int i = 0; i < loop.length(); ++i) {
        const ParamCvUV* c = loop[i];
        if (!c) continue;
        if (ParamCvUV* n = ParamCvUV::cast(c->clone(1))) copies.append(n);
    }
    return new LoopUV(copies);
}
