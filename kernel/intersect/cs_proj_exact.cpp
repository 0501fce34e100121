// The exact projections: a line onto a plane, a conic onto a plane, a
// ruling or a circle of a cylinder, and a curve already on the target
// surface. Every case these do not handle goes the generic way.
#include <cfloat>
#include <cmath>
#include <utility>

#include "kernel/base/dbl_e.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect_utils.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cv_proj_on_pln.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/clip.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {

const double kAngMin = std::ldexp(1.0, -20);

bool coinc3d(const Pt3d& a, const Pt3d& b) { return std::sqrt(sqdist(a, b)) < std::fmax(a.error(), b.error()); }

}  // namespace

double CSProj::exactTol() const { return std::fmax(curve->error(), surface->error()); }

void CSProj::setProjCurve(ParamCv3d* c)
{
    delete results->projCurve;
    results->projCurve = c;
}

Status CSProj::cstStuff()
{
    // The pieces of the exact image inside the trimmed domain: the image
    // lies on the surface, so marching it against the domain gives the
    // pieces; each becomes a path of its two ends.
    const ParamCv3d* const savedCurve = curve;
    Vers3d* const savedDir = direction;
    const CSPrOn savedMode = onMode;
    const int savedSeam = splitAtSeam;
    curve = results->projCurve;
    direction = nullptr;
    onMode = cspProject;
    splitAtSeam = 0;
    noRefine = true;
    const Status st = projGenGen();
    curve = savedCurve;
    direction = savedDir;
    onMode = savedMode;
    splitAtSeam = savedSeam;
    noRefine = false;
    if (st != stOk) {
        paths.clear();
        return st;
    }
    for (int i = 0; i < paths.length(); ++i) {
        List<CSIPt>& p = paths[i];
        const CSIPt b = p.last();
        p.truncate(1);
        p.append(b);
    }
    if (onMode == cspOnWhole) {
        Pt3d s, e;
        getEnds(*curve, s, e);
        const List<CSIPt>* p = paths.length() == 1 ? &paths[0] : nullptr;
        const bool whole = p && (isCoinc((*p)[0].t, curve->t0()) || coinc3d((*p)[0].pt, s)) &&
                           (isCoinc(p->last().t, curve->t1()) || coinc3d(p->last().pt, e));
        if (!whole) return static_cast<Status>(20035);
    }
    return stOk;
}

CSIPt CSProj::planePoint(const PtUV& uv, double t, double err) const
{
    CSIPt p(surface);
    p.uv = uv;
    if (p.uv.error() < err) p.uv = PtUV(uv.pt2d(), surface, err);
    Pt3d P;
    surface->evalCore(p.uv.pt2d(), &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    p.pt = Pt3d(P.x, P.y, P.z, std::fmax(err, P.error()));
    p.t = t;
    return p;
}

Status CSProj::projLnPln()
{
    const PlaneSrf& pl = static_cast<const PlaneSrf&>(*surface);
    const double tol2 = exactTol();
    if (curve->isIntervInfinite()) return projGenGen();
    const double t0 = curve->t0(), t1 = curve->t1();
    paths.clear();
    if (endUVs) {
        const Pt2d& a = endUVs[0][0];
        const Pt2d& b = endUVs[1][0];
        UVInData d;
        const PtUV mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), surface, tol2);
        if (surface->testIn(mid, d) != stOk || d.pos == uvOutside) return static_cast<Status>(9000);
        CSIPt e[2];
        for (int k = 0; k < 2; ++k) {
            const Pt2d& q = k ? b : a;
            e[k] = planePoint(PtUV(q, surface, tol2), 0.0, tol2);
            double t = 0.0;
            if (curve->ptPar(e[k].pt, t, 0) != stOk) return static_cast<Status>(9000);
            e[k].t = t;
        }
        List<CSIPt> path(2);
        const int first = e[1].t <= e[0].t ? 1 : 0;
        path.append(e[first]);
        path.append(e[1 - first]);
        paths.append(path);
        return stOk;
    }
    Pt3d p0, p1;
    getEnds(*curve, p0, p1);
    PlaneData pd;
    pl.getCoef(pd);
    if ((onMode == cspOnWhole || onMode == cspOnPart) && !(isPtOnPln(p0, pd) && isPtOnPln(p1, pd)))
        return static_cast<Status>(20032);
    PtUV uv0(surface), uv1(surface);
    if (direction) {
        Pt3d q0, q1;
        if (std::fabs(dot(*direction, pl.norm())) < kAngMin || pd.projDir(p0, *direction, q0) != stOk ||
            pd.projDir(p1, *direction, q1) != stOk)
            return static_cast<Status>(9000);
        pl.projExt(q0, uv0);
        pl.projExt(q1, uv1);
    } else {
        pl.projExt(p0, uv0);
        pl.projExt(p1, uv1);
    }
    if (isCoincRel2d(uv0, uv1)) return static_cast<Status>(9000);
    List<CPlimIPt> clip;
    const Status st = gkClipLnPlim(uv0, uv1, clip);
    if (!clip.length() && st == 20019) return static_cast<Status>(9000);
    // The clip parameter runs along the UV segment by length; the line's
    // image is affine, so the line parameter follows in proportion.
    const double segLen = std::hypot(uv1.u() - uv0.u(), uv1.v() - uv0.v());
    List<CSIPt> path(2);
    bool open = false;
    auto closeIt = [&]() {
        if (path.length() > 1) paths.append(path);
        path.clear();
        open = false;
    };
    if (st == stOk) {
        path.append(planePoint(uv0, t0, tol2));
        open = true;
    }
    for (int k = 0; k < clip.length(); ++k) {
        const CCUVPt& c = clip[k].ccp;
        const CSIPt p = planePoint(c.pt, t0 + c.u[0] / segLen * (t1 - t0), tol2);
        switch (c.fl) {
        case 0:
            path.append(p);
            open = true;
            if (path.length() == 2) closeIt();
            break;
        case 1:
            if (open) {
                path.append(p);
                closeIt();
                path.append(p);
                open = true;
            }
            break;
        case 2:
            if (open) {
                path.append(p);
                closeIt();
            }
            if (!excludeBoundary) {
                path.append(p);
                open = true;
            }
            break;
        default:
            if (!excludeBoundary) {
                path.append(p);
                closeIt();
                if (c.fl == 4) {
                    path.append(p);
                    open = true;
                }
            }
            break;
        }
    }
    if (path.length() == 1) {
        path.append(planePoint(uv1, t1, tol2));
        closeIt();
    }
    if (!paths.length())
        return static_cast<Status>(onMode == cspOnWhole || onMode == cspOnPart ? 20032 : 9000);
    if (onMode == cspOnWhole) {
        // The whole line must be one path from its start to its end; one
        // that starts inside and leaves the domain fails as well.
        const bool whole = paths.length() == 1 && (st == stOk || (clip.length() && clip[0].ccp.fl == 2)) &&
                           coinc3d(paths[0][0].pt, p0) && coinc3d(paths[0][1].pt, p1);
        if (!whole) return static_cast<Status>(20035);
    }
    return stOk;
}

Status CSProj::cvsLnPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (i < 0 || i >= paths.length()) return static_cast<Status>(20027);
    const CSIPt& a = paths[i][0];
    const CSIPt& b = paths[i].last();
    const double tol2 = exactTol();
    if (cv3d) *cv3d = new Line3d(a.pt, b.pt, tol2, 0.0);
    if (cvUV) {
        const double e = std::fmax(a.uv.error(), b.uv.error());
        *cvUV = new ParamCvUV(new Line2d(a.uv.pt2d(), b.uv.pt2d(), Zoda::epsP, 0.0), surface, e);
    }
    return stOk;
}

namespace {

// The exact image of an arc on a plane where it is one of a few simple
// shapes: the arc itself moved onto a parallel plane, or, projected along
// the plane's normal, an ellipse. Null for the other cases.
ParamCv3d* arcImageOnPlane(const Arc3d& arc, const PlaneData& pd, const Vers3d* dir, double e, Status& st)
{
    st = stOk;
    const double R = arc.semiaxb();
    const Vers3d k = arc.versk(1), xi = arc.versi(1), yj = arc.versj(1);
    const Vers3d n = pd.normal();
    const double a = std::fmax(e / R, kAngMin);
    const Vers3d d = dir ? *dir : n;
    const Pt3d C = arc.center(1);
    Pt3d C2;
    if (dir) {
        st = pd.projDir(C, d, C2);
        if (st != stOk) return nullptr;
    } else {
        C2 = pd.proj(C);
    }
    // In the arc's plane the image collapses to a segment.
    if (std::fabs(dot(d, k)) < a) return nullptr;
    const double t0 = arc.t0(), t1 = arc.t1();
    if (cross(k, n).sqnorm() < a * a) {
        const Vect3d u = xi - dot(xi, n) * n, v = yj - dot(yj, n) * n;
        return new Arc3d(C2, R, Vers3d(u), Vers3d(v), t0, t1, e);
    }
    // An oblique direction is left to the generic projection.
    if (cross(d, n).sqnorm() >= a * a) return nullptr;
    Vers3d m1, m2;
    if (ucross(d, k, m1) != stOk || ucross(m1, d, m2) != stOk) return nullptr;
    const double c = std::fabs(dot(d, k));
    Ellipse3d* el = new Ellipse3d(C2, R, c * R, m1, m2, 0.0, 6.283185307179586, e);
    if (dot(d, k) * dot(d, el->versk(1)) < 0.0) el->reverse();
    if (!arc.isClosed()) {
        double s[2];
        for (int j = 0; j < 2; ++j) {
            Pt3d P, Q;
            arc.eval(j ? t1 : t0, P);
            if (dir) {
                st = pd.projDir(P, d, Q);
                if (st != stOk) break;
            } else {
                Q = pd.proj(P);
            }
            st = el->ptPar(Q, s[j], 1);
            if (st != stOk) break;
        }
        if (st != stOk) {
            delete el;
            return nullptr;
        }
        if (s[0] > s[1]) s[0] -= 6.283185307179586;
        st = el->trim(s[0], s[1]);
        if (st != stOk) {
            delete el;
            return nullptr;
        }
    }
    return el;
}

}  // namespace

Status CSProj::projConPln()
{
    const PlaneSrf& pl = static_cast<const PlaneSrf&>(*surface);
    if (!pl.isUPerpToV()) return projGenGen();
    PlaneData pd;
    pl.getCoef(pd);
    setProjCurve(nullptr);
    const Conic3d& con = static_cast<const Conic3d&>(*curve);
    const double e = std::fmax(curve->error(), surface->error());
    const double a = std::fmax(e / std::fmax(con.semiaxa(), con.semiaxb()), kAngMin);
    const bool onMode12 = onMode == cspOnWhole || onMode == cspOnPart;
    const bool alongNormal = !direction || cross(*direction, pd.normal()).sqnorm() < a * a;
    const bool parallel = cross(pd.normal(), con.versk(1)).sqnorm() < a * a;
    if (curve->getDesc() == clEllipse3d) {
        if (parallel) {
            if (onMode12 && !isPtOnPln(con.center(1), pd)) return static_cast<Status>(20032);
            Pt3d C2;
            if (direction) {
                const Status st = pd.projDir(con.center(1), *direction, C2);
                if (st != stOk) return st;
            } else {
                C2 = pd.proj(con.center(1));
            }
            Ellipse3d* c = static_cast<Ellipse3d*>(curve->clone(0));
            c->center(C2, 1);
            c->setError(e);
            setProjCurve(c);
        } else if (onMode12) {
            return static_cast<Status>(20032);
        } else if (!alongNormal) {
            // The plane's projected curve is the orthogonal image: along any
            // other direction the generic projection is the right one.
            return projGenGen();
        } else {
            setProjCurve(new CvProjOnPln(curve, pd, 0));
        }
    } else {
        if (keepParam && !parallel) {
            if (onMode12) return static_cast<Status>(20032);
            if (!alongNormal) return projGenGen();
            setProjCurve(new CvProjOnPln(curve, pd, 0));
        }
        if (!results->projCurve) {
            if (onMode12) {
                // The arc must lie on the plane: its ends and its middle.
                for (double f : {0.0, 0.5, 1.0}) {
                    Pt3d P;
                    curve->eval(curve->t0() + f * (curve->t1() - curve->t0()), P);
                    if (!isPtOnPln(P, pd)) return static_cast<Status>(20032);
                }
            }
            Status st = stOk;
            ParamCv3d* img = arcImageOnPlane(static_cast<const Arc3d&>(*curve), pd, direction, e, st);
            if (st != stOk) return st;
            if (!img) return projGenGen();
            setProjCurve(img);
        }
    }
    if (results->projCurve->isDegen()) {
        setProjCurve(nullptr);
        return static_cast<Status>(9007);
    }
    return cstStuff();
}

Status CSProj::cvsExactCopy(int i, ParamCv3d** cv3d, ParamCv3d*& c)
{
    c = nullptr;
    if (i < 0 || i >= paths.length()) return static_cast<Status>(20027);
    const double t0 = paths[i][0].t, t1 = paths[i].last().t;
    c = static_cast<ParamCv3d*>(results->projCurve->clone(1));
    if (c->isIntervInfinite() || c->interv() != Interval(t0, t1)) {
        const Status st = c->trim(t0, t1);
        if (st != stOk) {
            delete c;
            c = nullptr;
            return st;
        }
    }
    c->setError(std::fmax(c->error(), exactTol()));
    if (cv3d) *cv3d = c;
    return stOk;
}

Status CSProj::cvsConPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (!results->projCurve) return cvsGenGen(i, cv3d, cvUV);
    ParamCv3d* c = nullptr;
    const Status st = cvsExactCopy(i, cv3d, c);
    if (st != stOk) return st;
    if (cvUV) {
        *cvUV = nullptr;
        Status s2 = stOk;
        ParamCv2d* c2 = nullptr;
        if (results->projCurve->isDerivedFrom(clConic3d))
            c2 = conicInPlaneUV(static_cast<const Conic3d&>(*results->projCurve),
                                static_cast<const PlaneSrf&>(*surface));
        if (c2) {
            // The conic's image in the plane's parameters, on the path's
            // parameter range.
            const double t0 = paths[i][0].t, t1 = paths[i].last().t;
            if (c2->interv() != Interval(t0, t1)) s2 = c2->trim(t0, t1);
            if (s2 == stOk)
                *cvUV = new ParamCvUV(c2, surface, c->error());
            else
                delete c2;
        } else {
            // Other exact images: fitted through their parameter points.
            s2 = cvsUVOfExact(i, *c, cvUV);
        }
        if (s2 != stOk) {
            if (!cv3d) delete c;
            return s2;
        }
    }
    if (!cv3d) delete c;
    return stOk;
}

Status CSProj::cvsUVOfExact(int i, const ParamCv3d& c, ParamCvUV** cvUV)
{
    // Samples of the exact curve mapped into the parameter plane, fitted
    // by the same routine as the generic paths.
    const int n = std::max(9, c.nPtTab(pcnFine));
    List<CSIPt> samples(n);
    for (int k = 0; k < n; ++k) {
        const double t = c.t0() + (c.t1() - c.t0()) * k / (n - 1);
        CSIPt p(surface);
        Pt3d P;
        if (c.eval(t, P) != stOk) return static_cast<Status>(20017);
        Pt2d uv;
        if (surface->ptPar(P, uv, 0) != stOk) return static_cast<Status>(9000);
        p.uv = PtUV(uv, surface, exactTol());
        p.pt = P;
        p.t = t;
        samples.append(p);
    }
    List<CSIPt> keep = paths[i];
    paths[i] = samples;
    ParamCv3d* none = nullptr;
    (void)none;
    const bool hq = highQuality;
    highQuality = false;
    const Status st = cvsGenGen(i, nullptr, cvUV);
    highQuality = hq;
    paths[i] = keep;
    return st;
}

Status CSProj::projLnCyl()
{
    const double tol2 = exactTol();
    Pt3d p[3];
    getEnds(*curve, p[0], p[1]);
    p[2] = midPt(p[0], p[1]);
    bool on = !curve->isIntervInfinite();
    for (int k = 0; k < 3 && on; ++k) on = surface->minDist(p[k], nullptr, nullptr, 1) <= tol2;
    if (on) {
        ParamCv3d* c = static_cast<ParamCv3d*>(curve->clone(1));
        c->setError(tol2);
        setProjCurve(c);
        return cstStuff();
    }
    if (onMode == cspOnWhole || onMode == cspOnPart) return static_cast<Status>(20032);
    return projGenGen();
}

Status CSProj::cvsLnCyl(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (!results->projCurve || !results->projCurve->isDerivedFrom(clLine3d)) return cvsGenGen(i, cv3d, cvUV);
    ParamCv3d* c = nullptr;
    const Status st = cvsExactCopy(i, cv3d, c);
    if (st != stOk) return st;
    if (!cv3d) delete c;
    if (cvUV) {
        const List<CSIPt>& p = paths[i];
        *cvUV = new ParamCvUV(new Line2d(p[0].uv.pt2d(), p.last().uv.pt2d(), Zoda::epsP, 0.0), surface,
                              results->projCurve->error());
    }
    return stOk;
}

Status CSProj::projArcCyl()
{
    const CylSrf& cyl = static_cast<const CylSrf&>(*surface);
    const Arc3d& arc = static_cast<const Arc3d&>(*curve);
    const double tol2 = exactTol();
    const Vers3d A = cyl.versAxis(1);
    const Pt3d O = cyl.orig(1);
    const double R = cyl.radius(), r = arc.semiaxb();
    const Pt3d C = arc.center(1);
    const Vers3d k = arc.versk(1);
    const double d2 = gkSqDisPtLn(O, A, C);
    const double a = tol2 / r;
    const bool onMode12 = onMode == cspOnWhole || onMode == cspOnPart;
    if (cross(k, A).sqnorm() < a * a) {
        if (tol2 * tol2 > d2 && std::fabs(r - R) < tol2) {
            ParamCv3d* c = static_cast<ParamCv3d*>(curve->clone(1));
            c->setError(tol2);
            setProjCurve(c);
            return cstStuff();
        }
        return onMode12 ? static_cast<Status>(20032) : projGenGen();
    }
    if (!onMode12) return projGenGen();
    // A tilted circle lies on the cylinder only where its two extreme
    // points both keep the distance R from the axis.
    const double D = std::sqrt(d2), c = r * dot(A, k);
    const double rho1 = D - c;
    double x = r * r - c * c != 0.0 ? -D * c / (r * r - c * c) : -1.0;
    if (x < -1.0) x = -1.0;
    const double rho2 = std::sqrt(std::fmax(0.0, d2 + (1 - x * x) * r * r + (c * x - 2 * D) * c * x));
    if (std::fabs(rho1 - R) < tol2 && std::fabs(rho2 - R) < tol2) return projGenGen();
    return static_cast<Status>(20032);
}

Status CSProj::cvsArcCyl(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (!results->projCurve) return cvsGenGen(i, cv3d, cvUV);
    ParamCv3d* c = nullptr;
    const Status st = cvsExactCopy(i, cv3d, c);
    if (st != stOk) return st;
    if (cvUV) {
        const Box2d dom = surface->domain();
        const double umin = dom.u0(), umax = dom.u1();
        const double r = static_cast<const Conic3d&>(*results->projCurve).semiaxb();
        const double t0 = c->t0(), t1 = c->t1();
        Pt2d ends[2];
        for (int j = 0; j < 2; ++j) {
            Pt3d P;
            c->eval(j ? t1 : t0, P);
            if (surface->ptPar(P, ends[j], 0) != stOk) {
                if (!cv3d) delete c;
                return static_cast<Status>(9000);
            }
            const double au = P.error() / r;
            if (surface->isClosedU() && (std::fabs(ends[j].x - umin) < au || std::fabs(ends[j].x - umax) < au)) {
                // An end on the seam takes the side toward which the arc runs.
                const double b = j ? 0.9 : 0.1;
                Pt3d M;
                Pt2d muv;
                c->eval((1 - b) * t0 + b * t1, M);
                surface->ptPar(M, muv, 0);
                ends[j].x = 0.5 * (umin + umax) > muv.x ? umin : umax;
            }
        }
        *cvUV = new ParamCvUV(new Line2d(ends[0], ends[1], Zoda::epsP, 0.0), surface, results->projCurve->error());
    }
    if (!cv3d) delete c;
    return stOk;
}

Status CSProj::projCOSGen()
{
    const CvOnSrf& cos = static_cast<const CvOnSrf&>(*curve);
    if (cos.surf() == surface) {
        setProjCurve(static_cast<ParamCv3d*>(curve->clone(0)));
        return cstStuff();
    }
    return (this->*projFunTab(0, findSrfIndex()))();
}

Status CSProj::cvsCOSGen(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (!results->projCurve) return (this->*cvsFunTab(0, findSrfIndex()))(i, cv3d, cvUV);
    ParamCv3d* c = nullptr;
    const Status st = cvsExactCopy(i, cv3d, c);
    if (st != stOk) return st;
    if (cvUV) {
        const CvOnSrf& cos = static_cast<const CvOnSrf&>(*results->projCurve);
        ParamCv2d* c2 = static_cast<ParamCv2d*>(cos.curv()->clone(1));
        const double t0 = paths[i][0].t, t1 = paths[i].last().t;
        if (c2->isIntervInfinite() || c2->interv() != Interval(t0, t1)) c2->trim(t0, t1);
        *cvUV = new ParamCvUV(c2, surface, results->projCurve->error());
    }
    if (!cv3d) delete c;
    return stOk;
}

Status CSProj::projCPntPln()
{
    if (!endUVs) return projGenGen();
    const double tol2 = exactTol();
    const double t0 = curve->isIntervInfinite() ? -DBL_MAX : curve->t0();
    const double t1 = curve->isIntervInfinite() ? DBL_MAX : curve->t1();
    // The curve must lie on the plane: two inner points are tested.
    for (double f : {1.0 / 3.0, 2.0 / 3.0}) {
        Pt3d P;
        if (curve->eval((1 - f) * t0 + f * t1, P) != stOk) return static_cast<Status>(9000);
        PSPt foot(surface);
        if (surface->proj(P, foot, nullptr, psmExtended, 0.0) != stOk) return static_cast<Status>(9000);
        if (!coinc3d(P, foot.pt)) return static_cast<Status>(20032);
    }
    paths.clear();
    CSIPt e[2];
    for (int k = 0; k < 2; ++k) {
        e[k] = planePoint(PtUV(endUVs[k][0], surface, tol2), 0.0, tol2);
        double t = 0.0;
        if (curve->ptPar(e[k].pt, t, 0) != stOk) return static_cast<Status>(9000);
        e[k].t = t;
    }
    if (e[1].t < e[0].t) std::swap(e[0], e[1]);
    if (curve->isClosed() && isCoinc(e[0].t, e[1].t) && (isCoinc(e[0].t, t0) || isCoinc(e[0].t, t1))) {
        // Both ends at the seam of a closed curve: the path is the whole
        // curve.
        e[0].t = t0;
        e[1].t = t1;
    }
    List<CSIPt> path(2);
    path.append(e[0]);
    path.append(e[1]);
    paths.append(path);
    return stOk;
}

Status CSProj::cvsCPntPln(int i, ParamCv3d** cv3d, ParamCvUV** cvUV)
{
    if (i < 0 || i >= paths.length()) return static_cast<Status>(20027);
    const PlaneSrf& pl = static_cast<const PlaneSrf&>(*surface);
    const List<CSIPt>& path = paths[i];
    const double pt0 = path[0].t, pt1 = path.last().t;
    CPntCv3d* c = static_cast<CPntCv3d*>(curve->clone(0));
    if (c->knotsInterval() != Interval(pt0, pt1)) {
        const Status st = c->trimCPnts(pt0, pt1);
        if (st != stOk) {
            delete c;
            return st;
        }
    }
    // An affine projection of a control-point curve is the curve of the
    // projected control points, with the same weights.
    Array<Pt3d> pts;
    c->getCtrlPts(pts);
    const int n = pts.length();
    Array<Pt3d> img(n);
    Array<Pt2d> uvs(n);
    const double tol2 = exactTol();
    for (int j = 0; j < n; ++j) {
        PtUV uv(surface);
        if (direction) {
            PSPt res(surface);
            const Status st = surface->projDir(pts[j], *direction, res, nullptr, psmExtended);
            if (st != stOk && st != 9002) {
                delete c;
                return st;
            }
            uv = res.uv;
            img[j] = res.pt;
        } else {
            pl.projExt(pts[j], uv);
            surface->eval(uv.pt2d(), img[j]);
        }
        uvs[j] = uv.pt2d();
        if ((j == 1 || (j == n - 1 && j > 0)) && !coinc3d(pts[j], pts[j - 1])) {
            // The projection flattened an end of the curve (its end tangent
            // runs along the direction): no control-point image there.
            const double eu = std::fmax(relEps(uvs[j].x, uvs[j].y, 0.0, Zoda::epsP), tol2);
            const bool flatUV = std::hypot(uvs[j].x - uvs[j - 1].x, uvs[j].y - uvs[j - 1].y) < eu;
            const bool flat3d = std::sqrt(sqdist(img[j], img[j - 1])) < std::fmax(img[j].error(), tol2);
            if ((cvUV && flatUV) || (cv3d && flat3d)) {
                delete c;
                rafPath(i);
                return cvsGenGen(i, cv3d, cvUV);
            }
        }
    }
    Array<double> knots, w;
    c->getKnots(knots);
    const bool rational = c->getWeights(w);
    if (cvUV) {
        if (endUVs) {
            uvs[0] = path[0].uv.pt2d();
            uvs[n - 1] = path.last().uv.pt2d();
        }
        const double err = std::fmax(path[0].pt.error(), path.last().pt.error());
        *cvUV = new ParamCvUV(new CPntCv2d(c->n(), uvs, knots, rational ? &w : nullptr), surface, err);
    }
    if (cv3d) {
        c->ctrlPts(img, rational ? &w : nullptr);
        *cv3d = c;
    } else {
        delete c;
    }
    return stOk;
}
