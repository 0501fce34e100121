// Shared fixtures of the offset and swept surface tests: a rational NURBS
// sphere and its OpenCASCADE twin.
#pragma once

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <initializer_list>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/pt3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace ot {

// An array of the values.
inline Array<double> arr(std::initializer_list<double> v)
{
    Array<double> a(static_cast<int>(v.size()));
    int i = 0;
    for (double x : v) a[i++] = x;
    return a;
}

// The sphere of radius r about the origin, biquadratic rational over
// [0, 1] x [0, 1]: u once round the z axis counter-clockwise from +x in four
// quarter arcs, v from the south pole to the north pole in two.
struct NurbsSphere {
    double r;
    BiArray<Pt3d> net{5, 9};
    BiArray<double> w{5, 9};
    Array<double> ku{10}, kv{6};

    explicit NurbsSphere(double radius) : r(radius)
    {
        const double s = std::sqrt(0.5);
        const double cu[9][3] = {{1, 0, 1}, {1, 1, s}, {0, 1, 1}, {-1, 1, s}, {-1, 0, 1},
                                 {-1, -1, s}, {0, -1, 1}, {1, -1, s}, {1, 0, 1}};
        const double cv[5][3] = {{0, -1, 1}, {1, -1, s}, {1, 0, 1}, {1, 1, s}, {0, 1, 1}};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 9; ++j) {
                net(i, j) = Pt3d(r * cv[i][0] * cu[j][0], r * cv[i][0] * cu[j][1], r * cv[i][1]);
                w(i, j) = cv[i][2] * cu[j][2];
            }
        const double k1[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
        const double k2[6] = {0, 0, 0.5, 0.5, 1, 1};
        for (int i = 0; i < 10; ++i) ku[i] = k1[i];
        for (int i = 0; i < 6; ++i) kv[i] = k2[i];
    }

    // A new sphere with one use taken.
    CPntSrf* make() const
    {
        CPntSrf* s = new CPntSrf(2, 2, net, ku, kv, &w, 1e-12);
        What::initObj(s);
        return s;
    }

    Handle(Geom_BSplineSurface) toOcc() const
    {
        TColgp_Array2OfPnt P(1, 9, 1, 5);
        TColStd_Array2OfReal W(1, 9, 1, 5);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 9; ++j) {
                P.SetValue(j + 1, i + 1, gp_Pnt(net(i, j).x, net(i, j).y, net(i, j).z));
                W.SetValue(j + 1, i + 1, w(i, j));
            }
        TColStd_Array1OfReal KU(1, 5), KV(1, 3);
        TColStd_Array1OfInteger MU(1, 5), MV(1, 3);
        for (int i = 0; i < 5; ++i) {
            KU.SetValue(i + 1, 0.25 * i);
            MU.SetValue(i + 1, i == 0 || i == 4 ? 3 : 2);
        }
        for (int i = 0; i < 3; ++i) {
            KV.SetValue(i + 1, 0.5 * i);
            MV.SetValue(i + 1, i == 0 || i == 2 ? 3 : 2);
        }
        return new Geom_BSplineSurface(P, W, KU, KV, MU, MV, 2, 2);
    }
};

} // namespace ot
