// Continuity at joints, combined degree and continuity change, and Bezier
// pieces of curves and surfaces.
#include "kernel/nurbs/nurbs_cont.h"

#include <cmath>
#include <vector>

#include "containers/list.h"
#include "kernel/base/aux_storage.h"
#include "kernel/base/knots.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/knot_insert.h"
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

// ---------------------------------------------------------------- knot removal

void gkCPntRemoveKnot(Array<LtPt4d>& pts, Array<double>& knots, int deg, int r, int s, int num, int& done,
                      double tol)
{
    done = 0;
    const int p = deg;
    const int n = pts.length() - 1;
    std::vector<double> U(static_cast<size_t>(knots.length()) + 2);
    U[0] = knots[0];
    for (int i = 0; i < knots.length(); ++i)
        U[static_cast<size_t>(i) + 1] = knots[i];
    U.back() = knots[knots.length() - 1];
    const int m = static_cast<int>(U.size()) - 1;
    const double u = U[static_cast<size_t>(r)];
    std::vector<double> P(static_cast<size_t>(pts.length()) * 4);
    for (int i = 0; i <= n; ++i) {
        P[4 * i] = pts[i].x;
        P[4 * i + 1] = pts[i].y;
        P[4 * i + 2] = pts[i].z;
        P[4 * i + 3] = pts[i].w;
    }
    const int ord = p + 1;
    const int fout = (2 * r - s - p) / 2;
    int last = r - s, first = r - p;
    std::vector<double> temp(static_cast<size_t>(2 * p + 3) * 4);
    auto T = [&](int k) { return temp.data() + 4 * k; };
    auto Q = [&](int k) { return P.data() + 4 * k; };
    int t = 0;
    for (; t < num; ++t) {
        const int off = first - 1;
        for (int c = 0; c < 4; ++c) {
            T(0)[c] = Q(off)[c];
            T(last + 1 - off)[c] = Q(last + 1)[c];
        }
        int i = first, j = last, ii = 1, jj = last - off;
        bool ok = false;
        while (j - i > t) {
            const double ai = (u - U[i]) / (U[i + ord + t] - U[i]);
            const double aj = (u - U[j - t]) / (U[j + ord] - U[j - t]);
            for (int c = 0; c < 4; ++c) {
                T(ii)[c] = (Q(i)[c] - (1.0 - ai) * T(ii - 1)[c]) / ai;
                T(jj)[c] = (Q(j)[c] - aj * T(jj + 1)[c]) / (1.0 - aj);
            }
            ++i;
            ++ii;
            --j;
            --jj;
        }
        double d2 = 0.0;
        if (j - i < t) {
            for (int c = 0; c < 4; ++c)
                d2 += (T(ii - 1)[c] - T(jj + 1)[c]) * (T(ii - 1)[c] - T(jj + 1)[c]);
        } else {
            const double ai = (u - U[i]) / (U[i + ord + t] - U[i]);
            for (int c = 0; c < 4; ++c) {
                const double e = Q(i)[c] - (ai * T(ii + t + 1)[c] + (1.0 - ai) * T(ii - 1)[c]);
                d2 += e * e;
            }
        }
        ok = std::sqrt(d2) <= tol;
        // A removal that would turn a weight negative is refused too.
        for (int k = 1; ok && k <= last - off; ++k)
            if (T(k)[3] < 0.0)
                ok = false;
        if (!ok)
            break;
        i = first;
        j = last;
        while (j - i > t) {
            for (int c = 0; c < 4; ++c) {
                Q(i)[c] = T(i - off)[c];
                Q(j)[c] = T(j - off)[c];
            }
            ++i;
            --j;
        }
        --first;
        ++last;
    }
    if (t == 0)
        return;
    for (int k = r + 1; k <= m; ++k)
        U[static_cast<size_t>(k - t)] = U[static_cast<size_t>(k)];
    int j = fout, i = j;
    for (int k = 1; k < t; ++k)
        if (k % 2 == 1)
            ++i;
        else
            --j;
    for (int k = i + 1; k <= n; ++k) {
        for (int c = 0; c < 4; ++c)
            Q(j)[c] = Q(k)[c];
        ++j;
    }
    done = t;
    pts.resize(n + 1 - t);
    for (int k = 0; k <= n - t; ++k)
        pts[k] = LtPt4d(Q(k)[0], Q(k)[1], Q(k)[2], Q(k)[3]);
    knots.resize(knots.length() - t);
    for (int k = 0; k < knots.length(); ++k)
        knots[k] = U[static_cast<size_t>(k) + 1];
}

Status gkCPntIncrJointCont(CPntCv3d& cv, double u, int want, double tol)
{
    CPntCvDat3d* r = const_cast<CPntCvDat3d*>(cv.data());
    int mult = 0, first = 0;
    if (gkCPntGetKnotRepetition(r->deg, r->knots, u, mult, first) != stOk)
        return stNotAKnot;
    const int cur = r->deg - mult;
    if (cur >= want)
        return stOk;
    Array<LtPt4d>* H = r->homCtrlPts();
    double htol = tol;
    if (r->w) {
        double wmin = (*r->w)[0], dmax = 0.0;
        for (int i = 0; i < r->w->length(); ++i) {
            wmin = std::fmin(wmin, (*r->w)[i]);
            dmax = std::fmax(dmax, r->pol[i].vec().norm());
        }
        htol = tol * wmin / (1.0 + dmax);
    }
    int done = 0;
    const int num = want - cur;
    gkCPntRemoveKnot(*H, r->knots, r->deg, first + mult, mult, num, done, htol);
    AuxStorage_removeAll(&cv);
    nurbsSpanForget(r);
    r->pol.resize(H->length());
    if (r->w)
        r->w->resize(H->length());
    gkCPntSetFromHom(*H, r->pol, r->w);
    r->narc = gkCPntCalcNArc(r->deg, r->knots);
    delete H;
    return done < num ? stNoJointToLower : stOk;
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
