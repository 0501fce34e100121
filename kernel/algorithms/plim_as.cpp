#include "kernel/algorithms/plim_as.h"

#include <cmath>
#include <iostream>

#include "containers/plist.h"
#include "kernel/algorithms/surface_reparam.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/ps_pt.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

int ptOnDegenSide(const ParamSrf& s, const Pt2d& p)
{
    const Box2d b = s.domain();
    return (s.isDegenU0() && isCoinc(p.x, b.u0())) || (s.isDegenU1() && isCoinc(p.x, b.u1())) ||
           (s.isDegenV0() && isCoinc(p.y, b.v0())) || (s.isDegenV1() && isCoinc(p.y, b.v1()));
}

// The image on B of an end point P of a curve of A.
Status endImage(const ParamSrf& A, const ParamSrf& B, const Box2d& F, const Box2d& T, const Pt2d& P, Pt2d& I)
{
    Pt3d X;
    Status st = A.eval(P, X);
    if (st != stOk)
        return st;
    const Pt2d Q = mapBox1Box2(F, T, P);
    if (ptOnDegenSide(B, Q)) {
        I = Q;
        return stOk;
    }
    PSPt res(&B);
    const PtUV guess(Q, &B, B.error());
    st = B.proj(X, res, &guess, psmExtended, 0.0);
    if (st != stOk)
        return st;
    I = res.uv.pt2d();
    return stOk;
}

// The curve of B between the images of c's ends.
ParamCvUV* byEnds(const ParamSrf& A, const ParamSrf& B, const Box2d& F, const Box2d& T, const ParamCvUV& c, Status& st)
{
    ParamCv2d* c2 = getOrCreaCv2d(c);
    if (!c2) {
        st = stFailure;
        return nullptr;
    }
    What::initObj(c2);
    Pt2d P0, P1, I0, I1;
    st = getEnds(*c2, P0, P1);
    What::deleteObj(c2);
    if (st == stOk)
        st = endImage(A, B, F, T, P0, I0);
    if (st == stOk)
        st = endImage(A, B, F, T, P1, I1);
    if (st != stOk)
        return nullptr;
    const double tol = (std::max(std::fabs(I0.x), std::fabs(I0.y)) + 1.0) * Zoda::epsP;
    ParamCv2d* img = nullptr;
    if ((I0.x - I1.x) * (I0.x - I1.x) + (I0.y - I1.y) * (I0.y - I1.y) < tol * tol) {
        Array<Pt2d> pts(2);
        pts[0] = I0;
        pts[1] = I1;
        img = new CPntCv2d(pts);
    } else {
        img = new Line2d(I0, I1, Zoda::epsP, 0.0);
    }
    return new ParamCvUV(img, &B, std::max(static_cast<double>(c.error()), static_cast<double>(B.error())));
}

void releaseImages(ParamSrf* B, PList<ParamCvUV*>& cvs)
{
    B->addUse();
    for (int i = 0; i < cvs.length(); ++i)
        What::delIfUnusd(cvs[i]);
    B->removeUse();
}

} // namespace

int gkPlimAs(const ParamSrf* A, ParamSrf* B, int force, Box2d* box)
{
    if (!A || !B)
        return -1;
    const UVPlim* pl = A->plim();
    if (!pl)
        return 0;
    if (!box && pl->length() == 1 && (*pl)[0] && (*pl)[0]->length() == 4) {
        const LoopUV& l = *(*pl)[0];
        bool natural = true;
        for (int k = 0; k < 4; ++k)
            natural = natural && !l[k]->cv2d();
        if (natural) {
            PList<ParamCvUV*> sides;
            for (int k = 0; k < 4; ++k)
                sides.append(new ParamCvUV(l[k]->indSid(), B));
            PList<LoopUV*> loops;
            loops.append(new LoopUV(sides));
            B->plim(loops);
            return 0;
        }
    }
    const Box2d F = box ? *box : A->domain();
    const Box2d T = B->domain();
    const UVScaleTransl map(F, T);
    const bool plain = force || (A->constTanLen() == 3 && B->constTanLen() == 3);
    PList<LoopUV*> loops;
    for (int i = 0; i < pl->length(); ++i) {
        const LoopUV& l = *(*pl)[i];
        PList<ParamCvUV*> cvs;
        bool failed = false;
        for (int k = 0; k < l.length() && !failed; ++k) {
            const ParamCvUV& c = *l[k];
            ParamCvUV* img = nullptr;
            Status st = stOk;
            int side = 0, alongU = 0, atMax = 0;
            double value = 0.0;
            if (plain) {
                img = map.apply(c, *B);
            } else if (!c.isOnDomSide(side, alongU, atMax, value) &&
                       (st = reparametrize(&c, A, B, img, false)) != stNoSolution) {
                // img is the reparametrised curve (or none)
            } else {
                img = byEnds(*A, *B, F, T, c, st);
                if (!img && st != stOk) {
                    failed = true; // a failed projection: no message
                    break;
                }
            }
            if (!img) {
                std::cout << "\agkPlimAs error reparam. " << static_cast<const void*>(A) << " loop " << i << " cv " << k
                          << std::endl;
                failed = true;
                break;
            }
            cvs.append(img);
        }
        if (failed) {
            releaseImages(B, cvs);
            for (int j = 0; j < loops.length(); ++j) {
                B->addUse();
                What::delIfUnusd(loops[j]);
                B->removeUse();
            }
            return -1;
        }
        loops.append(new LoopUV(cvs));
    }
    B->plim(loops);
    return 0;
}

int gkNurbsPlimAs(const ParamSrf* A, ParamSrf* B, int force, Box2d* box)
{
    if (gkPlimAs(A, B, force, box) != 0)
        return -1;
    const UVPlim* pl = B->plim();
    if (!pl)
        return 0;
    PList<LoopUV*> loops;
    bool stop = false;
    for (int i = 0; i < pl->length() && !stop; ++i) {
        const LoopUV& l = *(*pl)[i];
        PList<ParamCvUV*> cvs;
        for (int k = 0; k < l.length(); ++k) {
            ParamCv2d* c2 = getOrCreaCv2d(*l[k]);
            Status st = stFailure;
            ParamCv2d* n = nullptr;
            if (c2) {
                What::initObj(c2);
                n = c2->convToNurbs(Geom::tol(), st, 0, 1024, nullptr);
                What::deleteObj(c2);
            }
            if (st != stOk || !n) {
                if (n)
                    What::delIfUnusd(n);
                stop = true;
                break;
            }
            cvs.append(new ParamCvUV(n, B, l[k]->error()));
        }
        if (stop) {
            releaseImages(B, cvs);
            break;
        }
        loops.append(new LoopUV(cvs));
    }
    if (stop) {
        for (int j = 0; j < loops.length(); ++j) {
            B->addUse();
            What::delIfUnusd(loops[j]);
            B->removeUse();
        }
        return 0;
    }
    B->plim(loops);
    return 0;
}

int plimAfterScale(const ParamSrf* S, const Vect3d& f, ParamSrf* R)
{
    if (!S || !R)
        return -1;
    Status st = stOk;
    double err = 0.0;
    CPntSrf* N = S->convPlimToNurbs(Geom::tol(), st, err, 0, 0, 0, 0, 0, 1);
    if ((st != stOk && st != stFitTolerance) || !N)
        return -1;
    What::initObj(N);
    const Box2d pbox = S->getUVBox(1), dbox = S->domain();
    if (boxCompare(pbox, dbox) != gcEqual) {
        const Box2d rdom = R->domain();
        const Pt2d a = mapBox1Box2(dbox, rdom, Pt2d(pbox.u0(), pbox.v0()));
        const Pt2d b = mapBox1Box2(dbox, rdom, Pt2d(pbox.u1(), pbox.v1()));
        R->trimOrExt(Box2d(a.x, b.x, a.y, b.y), 1);
    }
    Status sst = stOk;
    ParamSrf* M = dynamic_cast<ParamSrf*>(N->scale(f, &sst));
    int res = -1;
    if (M) {
        What::initObj(M);
        res = sst == stOk ? gkPlimAs(M, R, 0, nullptr) : -1;
        What::deleteObj(M);
    }
    What::deleteObj(N);
    return res;
}

void plimAsRegister()
{
    plimAsTab.plimAs = &gkPlimAs;
    plimAsTab.nurbsPlimAs = &gkNurbsPlimAs;
    plimAsTab.afterScale = &plimAfterScale;
}
