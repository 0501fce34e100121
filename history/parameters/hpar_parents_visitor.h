// HParParentsVisitor: collects, once each and in the order first met, the
// absolute paths of the items a parameter and its sub-parameters refer to.
// Run it with a parameter's acceptConst.
#pragma once

#include "containers/list.h"
#include "history/parameters/hpar_ext_ref.h"
#include "history/parameters/hpar_visitor.h"

class HParRef;

class HParParentsVisitor : public HParVisitor {
public:
    HParParentsVisitor() : paths_(8) {}
    ~HParParentsVisitor() override = default;

    using HParVisitor::visit;
    // The root records nothing.
    int visit(const HParRef&) override { return 0; }
    int visit(const HParHi& p) override;
    int visit(const HParHiLocal& p) override;
    int visit(const HParOption& p) override;

    const List<HParExtRef>& paths() const { return paths_; }

private:
    void recordOwnPath(const HParRef& p);

    List<HParExtRef> paths_;
};
