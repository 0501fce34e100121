#include "kernel/derived/varnik_srf.h"

#include <cmath>
#include <ostream>

#include "kernel/base/aux_storage.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/derived/domain_edge.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/surfaces/srf_utils.h"

VarnikSrf::VarnikSrf(VarnikData* data) : BoxData<ParamSrf>(), dataP(data)
{
    domain(Box2d(0.0, data ? data->nu : 0.0, 0.0, data ? data->nv : 0.0));
    setMaskBBox(smbMaskAndBox);
}

VarnikSrf::VarnikSrf(const VarnikSrf& o, int mode) : BoxData<ParamSrf>(o, mode), dataP(o.dataP) {}

VarnikSrf::VarnikSrf(Loader*, Status& st) : BoxData<ParamSrf>() { st = stOk; }

VarnikSrf::~VarnikSrf() { AuxStorage_removeAll(this); }

VarnikSrf& VarnikSrf::operator=(const VarnikSrf& o)
{
    if (this == &o) return *this;
    AuxStorage_removeAll(this);
    BoxData<ParamSrf>::operator=(o);
    dataP = o.dataP;
    return *this;
}

void VarnikSrf::print(std::ostream& os) const { ParamSrf::print(os); }

Status VarnikSrf::store(Saver*, int) const { return stWriteError; }

What* VarnikSrf::clone(int mode) const { return new VarnikSrf(*this, mode); }

int VarnikSrf::cellOf(double x, double xmax, double& local)
{
    double c = std::trunc(x - 0.1);
    const double top = std::trunc(xmax - 0.9);
    if (c > top) c = top;
    if (c < 0.0) c = 0.0;
    local = x - c;
    return static_cast<int>(c);
}

Status VarnikSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                           Vect3d* suv) const
{
    if (!dataP || !dataP->patches) return stFailure;
    const Box2d d = domain();
    double s = 0.0, t = 0.0;
    const int i = cellOf(uv.x, d.u1(), s);
    const int j = cellOf(uv.y, d.v1(), t);
    if (i >= dataP->patches->rows() || j >= dataP->patches->cols()) return stFailure;
    const double* c = (*dataP->patches)(i, j);
    if (!c) return stFailure;
    if (p) {
        // Horner in s (powers 8 - b) inside Horner in t (powers 8 - a).
        double out[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            double acc = 0.0;
            for (int a = 0; a < 9; ++a) {
                double row = 0.0;
                for (int b = 0; b < 9; ++b) row = row * s + c[(a * 9 + b) * 3 + k];
                acc = acc * t + row;
            }
            out[k] = acc;
        }
        *p = Pt3d(out[0], out[1], out[2]);
    }
    Status st = stOk;
    if (su) gkEvalSrfDer(*this, uv, 0, 1, *su);
    if (sv) gkEvalSrfDer(*this, uv, 1, 1, *sv);
    if (n) {
        Vect3d du, dv;
        if (su) du = *su;
        else gkEvalSrfDer(*this, uv, 0, 1, du);
        if (sv) dv = *sv;
        else gkEvalSrfDer(*this, uv, 1, 1, dv);
        Vers3d nn;
        if (ucross(du, dv, nn) == stOk) {
            flipNormalBeyondDegenSide(*this, uv, nn);
            *n = nn;
        } else {
            st = srfUnitNormal(*this, uv, du, dv, *n);
        }
    }
    if (suu) gkEvalSrfDer(*this, uv, 0, 2, *suu);
    if (svv) gkEvalSrfDer(*this, uv, 1, 2, *svv);
    if (suv) gkEvalSrfDer(*this, uv, -1, 2, *suv);
    return st;
}

void VarnikSrf::hasApproxDers(int* const flags) const
{
    for (int k = 0; k < 11; ++k) flags[k] = 1;
}

double VarnikSrf::minUTanLen() const
{
    float lu = 0.0f, lv = 0.0f;
    minTanLens(*this, lu, lv);
    return lu;
}

double VarnikSrf::minVTanLen() const
{
    float lu = 0.0f, lv = 0.0f;
    minTanLens(*this, lu, lv);
    return lv;
}

ParamCv3d* VarnikSrf::creaOrigEdge(int side) const { return gkDomainEdgeOnSrf(*this, side); }
