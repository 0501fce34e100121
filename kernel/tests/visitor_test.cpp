// The visitor's default dispatch and the deep invariant check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/plist.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/visitor.h"
#include "kernel/base/what.h"

namespace {

// Records which general visits arrive and in which constness. The visits are
// driven with null pointers of each class: the defaults only pass the
// pointer on, so no object of the class is needed.
struct Recorder : GkVisitor {
    std::vector<std::string> seen;
    void visitZoda(const Zoda*) override { seen.push_back("Zoda const"); }
    void visitZoda(Zoda*) override { seen.push_back("Zoda"); }
};

struct SurfacesOnly : GkVisitor {
    int constSurfaces = 0, surfaces = 0, others = 0;
    void visitParamSrf(const ParamSrf*) override { ++constSurfaces; }
    void visitParamSrf(ParamSrf*) override { ++surfaces; }
    void visitZoda(const Zoda*) override { ++others; }
    void visitZoda(Zoda*) override { ++others; }
};

struct MutableArcs : GkVisitor {
    int arcs = 0, planar = 0;
    void visitArc2d(Arc2d*) override { ++arcs; }
    void visitParamCv2d(const ParamCv2d*) override { ++planar; }
};

} // namespace

TEST(GkVisitor, DefaultsPassVisitsToTheGeneralCategory)
{
    SurfacesOnly s;
    s.visitPlaneSrf(static_cast<const PlaneSrf*>(nullptr));
    s.visitBiDrivenSrf(static_cast<const BiDrivenSrf*>(nullptr));
    s.visitCoonsSrf(static_cast<CoonsSrf*>(nullptr));
    s.visitRevSrf(static_cast<RevSrf*>(nullptr));
    s.visitTabCylSrf(static_cast<TabCylSrf*>(nullptr));
    EXPECT_EQ(s.constSurfaces, 2);
    EXPECT_EQ(s.surfaces, 3);
    EXPECT_EQ(s.others, 0);
    s.visitArc3d(static_cast<const Arc3d*>(nullptr)); // a curve goes on to Zoda
    EXPECT_EQ(s.others, 1);

    // Every chain ends at visitZoda, in the constness of the first visit.
    Recorder r;
    r.visitArc2d(static_cast<const Arc2d*>(nullptr));
    r.visitCvOnSrf(static_cast<CvOnSrf*>(nullptr));
    r.visitBlendSrf(static_cast<const BlendSrf*>(nullptr));
    r.visitVers3d(static_cast<Vers3d*>(nullptr));
    r.visitLine2d(static_cast<Line2d*>(nullptr));
    r.visitEllipse3d(static_cast<const Ellipse3d*>(nullptr));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"Zoda const", "Zoda", "Zoda const", "Zoda", "Zoda", "Zoda const"}));

    // The base visitor itself does nothing with a visit.
    GkVisitor plain;
    plain.visitPt3d(static_cast<Pt3d*>(nullptr));
}

TEST(GkVisitor, OverridingOneConstnessLeavesTheOtherOnTheDefaultPath)
{
    MutableArcs v;
    v.visitArc2d(static_cast<Arc2d*>(nullptr));
    EXPECT_EQ(v.arcs, 1);
    GkVisitor& base = v;
    base.visitArc2d(static_cast<const Arc2d*>(nullptr));
    EXPECT_EQ(v.arcs, 1);
    EXPECT_EQ(v.planar, 1);
    base.visitCos2d(static_cast<const Cos2d*>(nullptr));
    EXPECT_EQ(v.planar, 2);
}

namespace {

// A node that shares other nodes and counts its invariant checks.
class Node : public What {
public:
    explicit Node(bool ok = true) : ok_(ok) {}
    int invariant() const override
    {
        ++checks;
        return ok_;
    }
    What* clone(int) const override { return new Node(ok_); }
    void getSharedObject(PList<What*>& shared) const override
    {
        for (What* w : children)
            shared.append(w);
    }
    std::vector<What*> children;
    mutable int checks = 0;

private:
    bool ok_;
};

} // namespace

TEST(DeepInvariant, CycleEndsAndSharedChildIsCheckedOnce)
{
    Node a, b;
    a.children = {&b};
    b.children = {&a};
    EXPECT_EQ(a.deep_invariant(), 1);
    EXPECT_EQ(a.checks, 1);
    EXPECT_EQ(b.checks, 1);

    Node root, left, right, shared;
    root.children = {&left, &right};
    left.children = {&shared};
    right.children = {&shared};
    EXPECT_EQ(root.deep_invariant(), 1);
    EXPECT_EQ(shared.checks, 1);

    DEEP_INVARIANT check;
    EXPECT_EQ(check.deep_check(nullptr), nullptr);
}

TEST(DeepInvariant, ReportsTheDeepestFailingObjectOnTheFirstFailingPath)
{
    Node curve, data(false), other(false);
    curve.children = {&data, &other};
    DEEP_INVARIANT check;
    EXPECT_EQ(check.deep_check(&curve), &data);
    EXPECT_EQ(other.checks, 0); // the remaining shared objects are skipped
    EXPECT_EQ(curve.checks, 0);
    // A second question about the same object is answered from the record.
    EXPECT_EQ(check.deep_check(&curve), &data);
    EXPECT_EQ(data.checks, 1);
    EXPECT_EQ(curve.deep_invariant(), 0);

    Node self(false);
    self.children = {&self};
    EXPECT_EQ(self.deep_invariant(), 0);
}
