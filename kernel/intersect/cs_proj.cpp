// The projector's frame: construction, the dispatch tables, calc and the
// read-out of paths and path curves.
#include "kernel/intersect/cs_proj.h"

#include "kernel/base/bbox_holder.h"
#include "kernel/base/classes.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"

int CSProj::forceThru = 0;
BiArray<CSProj::ProjFn> CSProj::projFunTab(6, 3, nullptr);
BiArray<CSProj::CvsFn> CSProj::cvsFunTab(6, 3, nullptr);

CSProj::CSProj(const ParamCv3d& c, const ParamSrf& s, Vers3d* dir, CSPrOn mode, int seam, int exclB, double t,
               const List<Pt2d>* ends, int keepP, ContCheckMode cc)
    : curve(&c), surface(&s), tol(t), onMode(mode), excludeBoundary(exclB), splitAtSeam(seam), keepParam(keepP),
      direction(dir), endUVs(ends), contCheck(cc), results(new CSProjResults)
{
    if (direction && forceThru) onMode = cspThrough;
}

CSProj::~CSProj()
{
    clearResults();
    delete results;
}

void CSProj::clearResults()
{
    delete results->projCurve;
    results->projCurve = nullptr;
}

void CSProj::set(const ParamCv3d& c, const ParamSrf& s, Vers3d* dir, CSPrOn mode, int seam, int exclB, double t,
                 const List<Pt2d>* ends, int keepP, ContCheckMode cc)
{
    clearResults();
    curve = &c;
    surface = &s;
    direction = dir;
    onMode = mode;
    splitAtSeam = seam;
    excludeBoundary = exclB;
    tol = t;
    endUVs = ends;
    keepParam = keepP;
    contCheck = cc;
    needCalc = 1;
    paths.clear();
    uDisc.clear();
    vDisc.clear();
    cvSharp.clear();
    if (direction && forceThru) onMode = cspThrough;
}

int CSProj::findCvIndex() const
{
    switch (curve->getDesc()) {
    case clLine3d: return 1;
    case clArc3d: return 2;
    case clEllipse3d: return 3;
    case clCPntCv3d: return 4;
    case clCvOnSrf: return 5;
    default: return 0;
    }
}

int CSProj::findSrfIndex() const
{
    switch (surface->getDesc()) {
    case clPlaneSrf: return 1;
    case clCylSrf: return 2;
    default: return 0;
    }
}

void CSProj::initFunTab()
{
    projFunTab.resize(6, 3, nullptr);
    cvsFunTab.resize(6, 3, nullptr);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            projFunTab(i, j) = &CSProj::projGenGen;
            cvsFunTab(i, j) = &CSProj::cvsGenGen;
        }
    projFunTab(1, 1) = &CSProj::projLnPln;
    cvsFunTab(1, 1) = &CSProj::cvsLnPln;
    projFunTab(1, 2) = &CSProj::projLnCyl;
    cvsFunTab(1, 2) = &CSProj::cvsLnCyl;
    projFunTab(2, 1) = &CSProj::projConPln;
    cvsFunTab(2, 1) = &CSProj::cvsConPln;
    projFunTab(2, 2) = &CSProj::projArcCyl;
    cvsFunTab(2, 2) = &CSProj::cvsArcCyl;
    projFunTab(3, 1) = &CSProj::projConPln;
    cvsFunTab(3, 1) = &CSProj::cvsConPln;
    projFunTab(4, 1) = &CSProj::projCPntPln;
    cvsFunTab(4, 1) = &CSProj::cvsCPntPln;
    for (int j = 0; j < 3; ++j) {
        projFunTab(5, j) = &CSProj::projCOSGen;
        cvsFunTab(5, j) = &CSProj::cvsCOSGen;
    }
}

Status CSProj::calc()
{
    if (!needCalc) return static_cast<Status>(20021);
    if (onMode == cspOnWhole || onMode == cspOnPart) {
        if (!Poxable3d::bBoxOverlap(*curve, *surface)) return static_cast<Status>(20032);
    }
    // Sweeping the curve needs a direction: without one there is nothing to
    // sweep, and the request is refused before anything is changed.
    if (onMode == cspThrough && !direction) return static_cast<Status>(10001);
    needCalc = 0;
    if (onMode == cspThrough) {
        // The image through the sweep comes from the surface/surface
        // intersection, which this build does not have.
        return static_cast<Status>(9000);
    }
    if (!projFunTab(0, 0)) initFunTab();
    return (this->*projFunTab(findCvIndex(), findSrfIndex()))();
}

int CSProj::numPaths() const { return paths.length(); }

Status CSProj::getPath(int i, List<CSIPt>& out, int append)
{
    if (needCalc) return static_cast<Status>(20020);
    if (i < 0 || i >= paths.length()) return static_cast<Status>(20027);
    if (curve->isDerivedFrom(clCPntCv3d) && surface->isDerivedFrom(clPlaneSrf)) rafPath(i);
    if (!append) out.clear();
    out.append(paths[i]);
    return stOk;
}

Status CSProj::getPathCvs(int i, ParamCv3d** cv3d, ParamCvUV** cvUV, bool hq)
{
    if (onMode == cspThrough) {
        if (needCalc) return static_cast<Status>(20020);
        // No surface/surface paths exist: every index is outside them.
        return static_cast<Status>(20028);
    }
    highQuality = hq;
    if (needCalc) return static_cast<Status>(20020);
    if (!cvsFunTab(0, 0)) initFunTab();
    return (this->*cvsFunTab(findCvIndex(), findSrfIndex()))(i, cv3d, cvUV);
}
