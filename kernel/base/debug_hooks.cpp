#include "kernel/base/debug_hooks.h"

// The callbacks are accepted and ignored.
void setGkYrCB_eco3_display_viewports(void (*)()) {}
void setGkYrCB_yrAd(void (*)(const Geom*)) {}
void setGkYrCB_yrAdAr2d(void (*)(const Array<Pt2d>&)) {}
void setGkYrCB_yrAdAr3d(void (*)(const Array<Pt3d>&)) {}
void setGkYrCB_yrAdArUV(void (*)(const Array<PtUV>&)) {}
void setGkYrCB_yrAdL(void (*)(const LtPt3d*)) {}
void setGkYrCB_yrAdLis2d(void (*)(const List<Pt2d>&)) {}
void setGkYrCB_yrAdLis3d(void (*)(const List<Pt3d>&)) {}
void setGkYrCB_yrAdLisUV(void (*)(const List<PtUV>&)) {}
void setGkYrCB_yrAdS(void (*)(const Geom2d*, const ParamSrf*)) {}
void setGkYrCB_yrSh(void (*)(const Geom*, int)) {}
void setGkYrCB_yrShAr2d(void (*)(const Array<Pt2d>&, int)) {}
void setGkYrCB_yrShAr3d(void (*)(const Array<Pt3d>&, int)) {}
void setGkYrCB_yrShArUV(void (*)(const Array<PtUV>&, int)) {}
void setGkYrCB_yrShL(void (*)(const LtPt3d*, int)) {}
void setGkYrCB_yrShLis2d(void (*)(const List<Pt2d>&, int)) {}
void setGkYrCB_yrShLis3d(void (*)(const List<Pt3d>&, int)) {}
void setGkYrCB_yrShLisUV(void (*)(const List<PtUV>&, int)) {}
void setGkYrCB_yrShS(void (*)(const Geom2d*, const ParamSrf*, int)) {}
void setGkYrCB_yrShBiAr(void (*)(const BiArray<Pt3d>&, int)) {}
void setGkYrCB_yrShPtVec(void (*)(const Pt3d*, const Vect3d*, int)) {}
void setGkYrCB_yrShPtVec2d(void (*)(const Pt2d*, const Vect2d*, int)) {}
void setGkYrCB_yrShPtVer(void (*)(const Pt3d*, const Vect3d*, double, int)) {}
void setGkYrCB_yrShPtVer2d(void (*)(const Pt2d*, const Vect2d*, double, int)) {}
void setGkYrCB_yrShVer(void (*)(const Vect3d*, int)) {}
