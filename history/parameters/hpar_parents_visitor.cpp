#include "history/parameters/hpar_parents_visitor.h"

#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_option.h"

void HParParentsVisitor::recordOwnPath(const HParRef& p)
{
    const HParExtRef* path = p.getExtRef();
    if (path && !path->isRelative() && paths_.find(*path) < 0) paths_.append(*path);
}

int HParParentsVisitor::visit(const HParHi& p)
{
    recordOwnPath(p);
    return 0;
}

int HParParentsVisitor::visit(const HParHiLocal& p)
{
    recordOwnPath(p);
    return 0;
}

int HParParentsVisitor::visit(const HParOption& p)
{
    recordOwnPath(p);
    return 0;
}
