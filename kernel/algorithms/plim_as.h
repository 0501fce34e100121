// Giving a surface a trimmed domain like that of another surface of the same
// shape, and the domain of a surface made by a non-uniform scaling.
#pragma once

class Box2d;
class ParamSrf;
class Vect3d;

// B gets a domain like A's: a natural boundary as B's four sides; otherwise
// each curve mapped from A's box (or the given box) onto B's when forced or
// when both surfaces are parametrised alike, else reparametrised through
// its 3D image (side curves and degenerate images by their projected ends).
// 0 (also when A has no domain) or -1 with B's domain unchanged.
int gkPlimAs(const ParamSrf* A, ParamSrf* B, int force, Box2d* box);
// The same, then the domain curves converted to NURBS (the plain domain
// stays when a conversion fails).
int gkNurbsPlimAs(const ParamSrf* A, ParamSrf* B, int force, Box2d* box);
// The domain of R, made from S by scaling it by the vector: 0 or -1.
int plimAfterScale(const ParamSrf* S, const Vect3d& f, ParamSrf* R);

// Fills the table through which the surface classes reach the two domain
// transfers (kernel start-up).
void plimAsRegister();
