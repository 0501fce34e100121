#include <cmath>
#include <iostream>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/uv_plim.h"

UVScaleTransl::UVScaleTransl(const Box2d& F, const Box2d& T)
{
    scal = Vect2d(T.du() / F.du(), T.dv() / F.dv());
    transl = Vect2d(T.u0() - F.u0() * scal.x, T.v0() - F.v0() * scal.y);
    hasTransl = std::hypot(transl.x, transl.y) < Zoda::epsP ? 0 : 1;
    uniform = isCoinc(scal.x, scal.y) ? 1 : 0;
}

ParamCv2d* UVScaleTransl::apply(const ParamCv2d& c) const
{
    ParamCv2d* m = nullptr;
    if (uniform) {
        m = ParamCv2d::cast(c.clone(0));
        if (m && std::fabs(1.0 - scal.x) >= Zoda::epsP)
            m->scale(scal.x);
    } else {
        m = ParamCv2d::cast(c.scale(scal));
    }
    if (!m) {
        std::cout << "UVScaleTransl error with curve " << static_cast<const void*>(&c) << "\n";
        return nullptr;
    }
    if (hasTransl)
        m->transl(transl);
    return m;
}

ParamCvUV* UVScaleTransl::apply(const ParamCvUV& c, const ParamSrf& s) const
{
    if (!c.cv2d())
        return new ParamCvUV(c.indSid(), &s);
    ParamCv2d* m = apply(*c.cv2d());
    if (!m)
        return nullptr;
    return new ParamCvUV(m, &s, std::max(static_cast<double>(s.error()), static_cast<double>(c.error())));
}

void plimToLoopLists(ParamSrf& s, PList<PList<ParamCvUV*>*>& lists)
{
    const UVPlim* pl = s.plim();
    if (!pl)
        return;
    for (int i = 0; i < pl->length(); ++i) {
        const LoopUV* l = (*pl)[i];
        auto* cvs = new PList<ParamCvUV*>;
        for (int k = 0; l && k < l->length(); ++k) {
            ParamCvUV* c = (*l)[k];
            c->addUse();
            cvs->append(c);
        }
        lists.append(cvs);
    }
    s.addUse();
    s.plim(static_cast<UVPlim*>(nullptr));
    s.removeUse();
}

int plimFromLoopLists(ParamSrf& s, const Box2d& F, PList<PList<ParamCvUV*>*>& lists, const double* errFactor)
{
    const Box2d D = s.domain();
    const bool remap = boxCompare(D, F) != gcEqual;
    const double su = D.du() / F.du(), sv = D.dv() / F.dv();
    const Vect2d t(D.u0() - F.u0() * su, D.v0() - F.v0() * sv);
    PList<LoopUV*> loops;
    for (int i = 0; i < lists.length(); ++i) {
        PList<ParamCvUV*>& cvs = *lists[i];
        PList<ParamCvUV*> fresh;
        for (int k = 0; k < cvs.length(); ++k) {
            ParamCvUV* c = cvs[k];
            const double err = errFactor ? c->error() * *errFactor : c->error();
            ParamCvUV* n = nullptr;
            if (c->cv2d()) {
                ParamCv2d* m = const_cast<ParamCv2d*>(c->cv2d());
                if (remap) {
                    ParamCv2d* scaled = ParamCv2d::cast(m->scale(Vect2d(su, sv)));
                    if (scaled) {
                        scaled->transl(t);
                        m = scaled;
                    }
                }
                n = new ParamCvUV(m, &s, err);
            } else {
                n = new ParamCvUV(c->indSid(), &s);
                n->error(err);
            }
            // Overwritten in place so that other holders of the curve see
            // the new one.
            *c = *n;
            What::delIfUnusd(n);
            fresh.append(c);
        }
        loops.append(new LoopUV(fresh));
        for (int k = 0; k < cvs.length(); ++k)
            What::deleteObj(cvs[k]); // the use taken with the domain
        delete lists[i];
    }
    lists = PList<PList<ParamCvUV*>*>();
    s.addUse();
    s.plim(loops.length() ? new UVPlim(loops) : static_cast<UVPlim*>(nullptr));
    s.removeUse();
    return 0;
}

PlimAsTab plimAsTab;
