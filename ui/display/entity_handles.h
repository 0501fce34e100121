// Geometry entity handles: the adders that turn kernel curves, surfaces and
// points into entities of the current work area, and the resolvers that
// turn a handle back into the kernel object (temporary entities of
// assembly components resolve into a cached moved copy).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class What;
class ParamCv3d;
class ParamCvUV;
class ParamSrf;
class PlaneSrf;
class Pt3d;
struct EntGraphAttr;

// ---- the attribute block of a curve entity ----
struct CvEntAttrs {
    int count = 0;          // display points
    std::string lineType;   // line-type name
    float scale = 1.0f;     // line-type scale
    int flag = 0;           // draw with the pattern
};
// The stored record: count, name length, name, scale, flag (10 + n bytes).
std::vector<unsigned char> cvEntAttrsWrite(const CvEntAttrs& attrs);
// Reads a stored record: the name when its length is positive and fits;
// scale and flag only when the record holds them (else 1.0 and 0).
CvEntAttrs cvEntAttrsRead(const void* data, int size);

// The sample count of a conic's display: n = 4 when 2 d > r, else
// ceil((t1 - t0) / (2 acos(1 - d / r))), at least 1; n + 1 capped at 512.
int conicSampleCount(double r, double d, double t0, double t1);

// ---- resolvers (never free what they return) ----
What* whatPtr(int id);
ParamCvUV* cvUVPtr(int id);
ParamCv3d* cv3dPtr(int id);
ParamSrf* srfPtr(int id);
Pt3d* pt3dPtr(int id);

// ---- adders ----
// The entity takes one use of the curve or surface; the point is copied.
// A failure after the record was made removes the entity again (unposted,
// object released, marked deleted).
int yrAddCv3d(ParamCv3d* cv, int draw, int& id);
int yrAddCv3dSharp(ParamCv3d* cv, int draw, int& id, int sharp);
int yrAddSrf(ParamSrf* srf, int draw, int& id);
int yrAddPt(const Pt3d& pt, int draw, int& id);
// 0, or 1 on any failure; the display is built, not posted.
int yrAddIlPt(const Pt3d& pt, int& id, int& index, int marker);
int createSrfEntity(What* srf, EntGraphAttr* attrs, int* id, int* index);
int addSrfEntity(What* srf, int* id, int* index);
int addSrfEntityBare(PlaneSrf* srf, int draw, int* id);
int addCv3dEntity(What* cv, int* id, int* index);
int addCvOnSrfEntity(ParamCvUV* cv, What** srf);

// Observes the isoparametric counts handed to the surface display builder
// (tests).
extern void (*srfDisplayIsoHook)(int handle, int isoFirst, int isoSecond);
