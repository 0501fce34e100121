#include "kernel/algorithms/chain_box.h"

#include <cmath>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/param_cv3d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

Status closestPtsLnLn(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& s, double& t)
{
    const double a = V.sqnorm(), c = W.sqnorm(), b = dot(V, W);
    const Vect3d d = Q - P;
    const double m = dot(d, V), n = dot(d, W);
    const double ac = a * c, bb = b * b;
    const double G = ac - bb;
    if (std::fabs(G) < (std::fmax(std::fabs(ac), bb) + 1.0) * Zoda::epsP)
        return stParallel;
    const double ns = c * m - b * n, nt = b * m - a * n;
    if (zeroDen(ns, G) || zeroDen(nt, G))
        return stParallel;
    s = ns / G;
    t = nt / G;
    return stOk;
}

bool sumLess(double a, double c, double b) { return a + b < c; }

Status getChainBbox(PList<PList<ParamCv3d*>*>& chains, Mot3d& frame, Box2d& box)
{
    const Mot3d inv = inverse(frame);
    for (int c = 0; c < chains.length(); ++c) {
        const PList<ParamCv3d*>* chain = chains[c];
        if (!chain)
            continue;
        Box2d cb;
        for (int k = 0; k < chain->length(); ++k) {
            const ParamCv3d* cv = (*chain)[k];
            if (!cv)
                continue;
            Box3d b;
            cv->getBBox(b);
            for (int i = 0; i < 8; ++i) {
                Pt3d p = boxVertex(b, i);
                p.move(inv);
                cb.sum(Pt2d(p.x, p.y, Zoda::epsP * (1.0 + std::fmax(std::fabs(p.x), std::fabs(p.y)))));
            }
        }
        box += cb;
    }
    return stOk;
}
