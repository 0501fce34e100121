// Continuity at joints, combined degree and continuity change, and Bezier
// pieces of curves and surfaces.
#include "kernel/nurbs/nurbs_cont.h"

#include "containers/list.h"
#include "kernel/base/aux_storage.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
#include "kernel/nurbs/knots.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

// Each joint (distinct interior value) with its multiplicity.
template <class F>
void forJoints(const Array<double>& k, int deg, F f)
{
    const int nk = k.length();
    int i = deg;
    while (i < nk - deg) {
        int j = i;
        while (j < nk && k[j] == k[i])
            ++j;
        f(k[i], j - i);
        i = j;
    }
}

// Values to insert so that every joint not sharp loses one order.
List<double> lowerList(const Array<double>& k, int deg)
{
    List<double> X;
    forJoints(k, deg, [&](double v, int m) {
        if (deg - m > 0)
            X.append(v);
    });
    return X;
}

// Values to insert so that every joint not sharp reaches continuity d.
List<double> unifList(const Array<double>& k, int deg, int& d)
{
    List<double> X;
    int c = 0;
    if (gkCPntGetCont(k, deg, c, 1) == stOk) {
        d = c;
        return X;
    }
    d = c;
    forJoints(k, deg, [&](double v, int m) {
        const int cc = deg - m;
        if (cc > 0 && cc > d)
            for (int r = 0; r < cc - d; ++r)
                X.append(v);
    });
    return X;
}

template <class CV, class REC>
void insertInto(CV& cv, REC* r, const List<double>& X)
{
    AuxStorage_removeAll(&cv);
    nurbsSpanForget(r);
    if (X.length())
        rcinsert(r->knots, X, r->deg, r->pol, r->w);
}

template <class CV, class REC>
Status lowerCurve(CV& cv, REC* r)
{
    AuxStorage_removeAll(&cv);
    const List<double> X = lowerList(r->knots, r->deg);
    if (!X.length())
        return stNoJointToLower;
    insertInto(cv, r, X);
    return stOk;
}

template <class CV, class REC>
int unifCurve(CV& cv, REC* r)
{
    AuxStorage_removeAll(&cv);
    int d = 0;
    const List<double> X = unifList(r->knots, r->deg, d);
    insertInto(cv, r, X);
    return d;
}

}  // namespace

Status gkCPntLowerCont(CPntCv3d& cv) { return lowerCurve(cv, const_cast<CPntCvDat3d*>(cv.data())); }
Status gkCPntLowerCont(CPntCv2d& cv) { return lowerCurve(cv, const_cast<CPntCvDat2d*>(cv.data())); }
int gkCPntUnifCont(CPntCv3d& cv) { return unifCurve(cv, const_cast<CPntCvDat3d*>(cv.data())); }
int gkCPntUnifCont(CPntCv2d& cv) { return unifCurve(cv, const_cast<CPntCvDat2d*>(cv.data())); }

Status gkCPntModDegCont(CPntCv3d& cv, int deg, int cont)
{
    const int d = gkCPntUnifCont(cv);
    if (deg < cv.n() || cont > d)
        return stOutOfRange;
    for (int i = 0; i < d - cont; ++i)
        gkCPntLowerCont(cv);
    while (cv.n() < deg)
        gkCPntEnhDeg(cv);
    return stOk;
}

// ---------------------------------------------------------------- surfaces

Status CPntSrf::getContU(int& cont, int skipSharp) const
{
    return gkCPntGetCont(dataP->knots_u, dataP->deg_u, cont, skipSharp);
}

Status CPntSrf::getContV(int& cont, int skipSharp) const
{
    return gkCPntGetCont(dataP->knots_v, dataP->deg_v, cont, skipSharp);
}

Status CPntSrf::lowerContU()
{
    dropEvalData();
    const List<double> X = lowerList(dataP->knots_u, dataP->deg_u);
    if (!X.length())
        return stNoJointToLower;
    rcinsertU(dataP->knots_u, X, dataP->deg_u, dataP->pol, dataP->w);
    return stOk;
}

Status CPntSrf::lowerContV()
{
    dropEvalData();
    const List<double> X = lowerList(dataP->knots_v, dataP->deg_v);
    if (!X.length())
        return stNoJointToLower;
    rcinsertV(dataP->knots_v, X, dataP->deg_v, dataP->pol, dataP->w);
    return stOk;
}

int CPntSrf::unifContU()
{
    dropEvalData();
    int d = 0;
    const List<double> X = unifList(dataP->knots_u, dataP->deg_u, d);
    if (X.length())
        rcinsertU(dataP->knots_u, X, dataP->deg_u, dataP->pol, dataP->w);
    return d;
}

int CPntSrf::unifContV()
{
    dropEvalData();
    int d = 0;
    const List<double> X = unifList(dataP->knots_v, dataP->deg_v, d);
    if (X.length())
        rcinsertV(dataP->knots_v, X, dataP->deg_v, dataP->pol, dataP->w);
    return d;
}

Status gkCPntModDegCont(CPntSrf& s, int degU, int degV, int contU, int contV)
{
    const int du = s.unifContU();
    const int dv = s.unifContV();
    const bool oneU = s.naU() == 1, oneV = s.naV() == 1;
    if (degU < s.nU() || degV < s.nV())
        return stOutOfRange;
    if (contU > (oneU ? degU - 1 : du) || contV > (oneV ? degV - 1 : dv))
        return stOutOfRange;
    if ((oneU && contU < du) || (oneV && contV < dv))
        return stOutOfRange;
    for (int i = 0; i < du - contU; ++i)
        s.lowerContU();
    for (int i = 0; i < dv - contV; ++i)
        s.lowerContV();
    while (s.nU() < degU)
        s.enhDegU();
    while (s.nV() < degV)
        s.enhDegV();
    return stOk;
}

// ---------------------------------------------------------------- Bezier pieces

CPCvToBez::CPCvToBez(const CPntCv3d& cv) : cv_(new CPntCv3d(cv, 0)), pts_(nullptr)
{
    What::initObj(cv_);
    const int c = gkCPntUnifCont(*cv_);
    for (int i = 0; i < c; ++i)
        gkCPntLowerCont(*cv_);
    pts_ = cv_->ctrlPts();
}

CPCvToBez::~CPCvToBez()
{
    delete pts_;
    What::deleteObj(cv_);
}

Status CPCvToBez::getBezCPnts(int i, Array<Pt3d>& out) const
{
    const int deg = cv_->n();
    if (i < 0 || i >= cv_->na() || (i + 1) * deg > pts_->length() - 1)
        return stOutOfRange;
    out.resize(deg + 1);
    for (int k = 0; k <= deg; ++k)
        out[k] = (*pts_)[i * deg + k];
    return stOk;
}

CPSrfToBez::CPSrfToBez(const CPntSrf& s) : srf_(new CPntSrf(s, 0)), net_(nullptr)
{
    What::initObj(srf_);
    int c = srf_->unifContU();
    for (int i = 0; i < c; ++i)
        srf_->lowerContU();
    c = srf_->unifContV();
    for (int i = 0; i < c; ++i)
        srf_->lowerContV();
    net_ = srf_->ctrlPts();
}

CPSrfToBez::~CPSrfToBez()
{
    delete net_;
    What::deleteObj(srf_);
}

Status CPSrfToBez::getBezCPnts(int iu, int iv, BiArray<Pt3d>& out) const
{
    if (srf_->isRational() || iu < 0 || iu >= srf_->naU() || iv < 0 || iv >= srf_->naV())
        return stOutOfRange;
    const int du = srf_->nU(), dv = srf_->nV();
    out.resize(dv + 1, du + 1);
    for (int i = 0; i <= dv; ++i)
        for (int j = 0; j <= du; ++j)
            out(i, j) = (*net_)(iv * dv + i, iu * du + j);
    return stOk;
}
