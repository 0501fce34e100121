// Debug-display hooks. The kernel accepts a callback of each kind and
// ignores it: nothing in the kernel calls them.
#pragma once

class Geom;
class Geom2d;
class ParamSrf;
class LtPt3d;
class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
template <class T> class Array;
template <class T> class List;
template <class T> class BiArray;

void setGkYrCB_eco3_display_viewports(void (*cb)());
void setGkYrCB_yrAd(void (*cb)(const Geom*));
void setGkYrCB_yrAdAr2d(void (*cb)(const Array<Pt2d>&));
void setGkYrCB_yrAdAr3d(void (*cb)(const Array<Pt3d>&));
void setGkYrCB_yrAdArUV(void (*cb)(const Array<PtUV>&));
void setGkYrCB_yrAdL(void (*cb)(const LtPt3d*));
void setGkYrCB_yrAdLis2d(void (*cb)(const List<Pt2d>&));
void setGkYrCB_yrAdLis3d(void (*cb)(const List<Pt3d>&));
void setGkYrCB_yrAdLisUV(void (*cb)(const List<PtUV>&));
void setGkYrCB_yrAdS(void (*cb)(const Geom2d*, const ParamSrf*));
void setGkYrCB_yrSh(void (*cb)(const Geom*, int));
void setGkYrCB_yrShAr2d(void (*cb)(const Array<Pt2d>&, int));
void setGkYrCB_yrShAr3d(void (*cb)(const Array<Pt3d>&, int));
void setGkYrCB_yrShArUV(void (*cb)(const Array<PtUV>&, int));
void setGkYrCB_yrShL(void (*cb)(const LtPt3d*, int));
void setGkYrCB_yrShLis2d(void (*cb)(const List<Pt2d>&, int));
void setGkYrCB_yrShLis3d(void (*cb)(const List<Pt3d>&, int));
void setGkYrCB_yrShLisUV(void (*cb)(const List<PtUV>&, int));
void setGkYrCB_yrShS(void (*cb)(const Geom2d*, const ParamSrf*, int));
void setGkYrCB_yrShBiAr(void (*cb)(const BiArray<Pt3d>&, int));
void setGkYrCB_yrShPtVec(void (*cb)(const Pt3d*, const Vect3d*, int));
void setGkYrCB_yrShPtVec2d(void (*cb)(const Pt2d*, const Vect2d*, int));
void setGkYrCB_yrShPtVer(void (*cb)(const Pt3d*, const Vect3d*, double, int));
void setGkYrCB_yrShPtVer2d(void (*cb)(const Pt2d*, const Vect2d*, double, int));
void setGkYrCB_yrShVer(void (*cb)(const Vect3d*, int));
