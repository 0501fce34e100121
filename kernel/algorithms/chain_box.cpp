#include "kernel/algorithms/chain_box.h"

#include <cmath>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"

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
