// Seams: members and services whose owning classes are still being built.
// Each body gives the failure or "absent" answer its callers handle; each is
// deleted when the real one lands.
#include "kernel/base/csi_pt.h"
#include "kernel/base/kernel_options.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/solvers/line_curve_inters.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/uv_plim.h"




