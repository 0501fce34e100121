// The evaluation caches of control-point curves and surfaces: the kinds'
// instances, forgetting a destroyed object's record, and the print.
#include "kernel/nurbs/nurbs_cache.h"

#include <ostream>

#include "containers/plist.h"
#include "kernel/base/classes.h"
#include "kernel/base/geom.h"
#include "kernel/nurbs/cpnt_srf_dat.h"

template <int MAXARC, int STORAGE>
const Geom* AuxNurbsEval<MAXARC, STORAGE>::recordOf(const Geom* obj, int objTag, int recTag)
{
    if (!obj || !obj->isDerivedFrom(static_cast<Classes>(objTag)))
        return nullptr;
    // The data record is among the objects the curve or surface shares.
    PList<What*> shared;
    obj->getSharedObject(shared);
    for (int k = 0; k < shared.len; ++k) {
        const What* rec = shared[k];
        if (rec && rec->getDesc() == recTag)
            return static_cast<const Geom*>(rec);
    }
    return nullptr;
}

template <int MAXARC, int STORAGE>
void AuxNurbsEval<MAXARC, STORAGE>::printLayout(std::ostream& os, const char* entries, const char* arcs,
                                                const char* store, const char* last) const
{
    AuxStorage::print(os);
    os << entries << " = " << maxEntries << "\n";
    os << arcs << " = " << MAXARC << "\n";
    os << store << " = " << STORAGE << "\n";
    for (int j = 0; j < maxEntries; ++j)
        os << j << ": " << static_cast<const void*>(keys_[j]) << " " << slots_[j].oldest << ".."
           << slots_[j].newest << "\n";
    os << last << " = " << last_ << "\n";
    os << "\n";
}

template class AuxNurbsEval<64, 700>;
template class AuxNurbsEval<32, 700>;
template class AuxNurbsEval<128, 5000>;

// The instances exist from the library's static initialisation on, so that
// gkInit finds them announced; the evaluation reaches them directly.
AuxCvNurbsEval gkCvNurbsEval;

namespace {

AuxCv2dNurbsEval cv2dNurbsEval;
AuxSrfNurbsEval srfNurbsEval;

}  // namespace

AuxCvNurbsEval::AuxCvNurbsEval() : AuxNurbsEval(auxCvNurbsEval) {}

void AuxCvNurbsEval::remove(const Geom* obj)
{
    if (const Geom* rec = recordOf(obj, clCPntCv3d, clCPntCvDat3d)) {
        forgetKey(rec);
        nurbsSpanForgetMemo(rec);
    }
}

void AuxCvNurbsEval::print(std::ostream& os) const { printLayout(os, "maxCv", "maxArc", "cvStorage", "lastCv"); }

AuxCvNurbsEval& AuxCvNurbsEval::instance() { return gkCvNurbsEval; }

AuxCv2dNurbsEval::AuxCv2dNurbsEval() : AuxNurbsEval(auxCv2dNurbsEval) {}

void AuxCv2dNurbsEval::remove(const Geom* obj)
{
    if (const Geom* rec = recordOf(obj, clCPntCv2d, clCPntCvDat2d)) {
        forgetKey(rec);
        nurbsSpanForgetMemo(rec);
    }
}

void AuxCv2dNurbsEval::print(std::ostream& os) const
{
    printLayout(os, "maxCv", "maxArc", "cvStorage", "lastCv");
}

AuxCv2dNurbsEval& AuxCv2dNurbsEval::instance() { return cv2dNurbsEval; }

AuxSrfNurbsEval::AuxSrfNurbsEval() : AuxNurbsEval(auxSrfNurbsEval) {}

int AuxSrfNurbsEval::insert(const CPntSrfDat* rec)
{
    return insert(rec, cellSize(rec->deg_u, rec->deg_v, rec->w != nullptr));
}

void AuxSrfNurbsEval::remove(const Geom* obj)
{
    if (const Geom* rec = recordOf(obj, clCPntSrf, clCPntSrfDat)) {
        forgetKey(rec);
        nurbsSpanForgetMemo(rec);
    }
}

void AuxSrfNurbsEval::print(std::ostream& os) const
{
    printLayout(os, "maxSrf", "maxPatch", "srfStorage", "lastSrf");
}

AuxSrfNurbsEval& AuxSrfNurbsEval::instance() { return srfNurbsEval; }
