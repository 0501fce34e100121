// A light-weight 2D curve: what the planar line/curve intersection needs of
// a curve, so that a planar 3D curve can be handled in its plane without
// building a 2D curve object.
#pragma once

#include "kernel/base/interval.h"
#include "kernel/base/status.h"

class Pt2d;
class Vect2d;
class Box2d;

class LtCv2d {
public:
    virtual ~LtCv2d() = default;
    // Point, first and second derivative at t (any output may be null).
    virtual Status eval(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const = 0;
    // Domain ends (minus and plus the largest double without a domain).
    virtual double t0() const = 0;
    virtual double t1() const = 0;
    // The curve's tolerance.
    virtual double error() const = 0;
    virtual Box2d bBox() const = 0;
    virtual int isClosed() const = 0;
    virtual int isLine() const = 0;
    virtual int isDegen() const = 0;
    // Foot of P from a start parameter; 9000 when not offered.
    virtual Status projGue(const Pt2d& P, double guess, Pt2d& Q, double& t) const = 0;
    // Where t lies against the domain.
    virtual TestTIntv isTIn(double t) const = 0;
};
