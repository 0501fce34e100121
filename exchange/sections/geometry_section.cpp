// Section 13 of the work-area archive.
#include "exchange/sections/geometry_section.h"

#include "exchange/sections/entity_section.h"
#include "exchange/workareas/work_area.h"
#include "containers/plist.h"
#include "kernel/geom/param_srf.h"
#include "kernel/base/geom.h"
#include "kernel/base/loader.h"
#include "kernel/base/transf_data.h"
#include "kernel/base/visitor.h"
#include "kernel/base/what.h"
#include "model/edb/edb.h"
#include "model/storage/archive_stream.h"
#include "model/storage/load_errors.h"

#include <cmath>
#include <vector>

void (*wa_report_entity_error)(int entity) = apfReportEntityError;

namespace {

int gMade = 0;
constexpr int kObjectCode = kArcObjectMarker; // 43
constexpr int kStatusFailed = 5004;

} // namespace

CloneAndCopy::CloneAndCopy()
{
    ++gMade;
}

CloneAndCopy::~CloneAndCopy() = default;

int CloneAndCopy::made()
{
    return gMade;
}

bool CloneAndCopy::reuse(const What* source, What*** slot)
{
    auto [it, inserted] = copies_.emplace(source, nullptr);
    *slot = &it->second;
    return !inserted;
}

void CloneAndCopy::makeUnique(What* obj)
{
    if (!obj || !visited_.insert(obj).second)
        return;
    PList<What*> shared;
    obj->getSharedObject(shared);
    for (int i = 0; i < shared.length(); ++i)
        if (What* s = shared[i])
            makeUnique(s);
    if (obj->isA(clDeformedSrf) || obj->isA(clDeformedCv3d))
        wa_make_base_unique(obj, *this);
}

namespace {

struct Owner {
    int entity;
    int index;
};

// The entities that own an object, in table order.
std::vector<Owner> owners()
{
    std::set<int> owning;
    for (const WaEntityObject& o : wa_entity_objects())
        owning.insert(o.entity);
    std::vector<Owner> out;
    const int n = edb_inq_n_ptabind();
    for (int i = 1; i <= n; ++i)
        if (const int e = edb_str_inq_id(i); owning.count(e))
            out.push_back({e, i});
    return out;
}

void attach(int entity, What* w)
{
    What::initObj(w);
    edb_str_set_what(entity, w);
    if (Geom* g = Geom::cast(w))
        g->applPtr(reinterpret_cast<void*>(static_cast<intptr_t>(entity)));
}

void detach(int entity)
{
    if (What* w = edb_str_inq_what(entity)) {
        edb_str_set_what(entity, nullptr);
        What::deleteObj(w);
    }
}

// Back to a position and on to the next code 43 or 254; -1 on a stream
// error, else the code found.
int recover(yr_save_load& s, int position)
{
    s.set_pos(position);
    int found = 0;
    s.seek_code(kObjectCode, kArcSectionEnd, found);
    if (s.errorWord())
        return -1;
    return found;
}

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

Status scaleObject(What* w, const TransfData& t, double factor, int entity)
{
    if (!Geom3d::cast(w))
        return stOk;
    if (ParamSrf* srf = ParamSrf::cast(w)) {
        ParamSrf* out = srf;
        Status st = stOk;
        t.transf(&out, &st);
        if (st != stOk)
            return st;
        if (out != srf) {
            What::initObj(out);
            edb_str_set_what(entity, out);
            What::deleteObj(srf);
        }
        return stOk;
    }
    Geom3d::cast(w)->scale(factor);
    return stOk;
}

} // namespace

int wa_read_geometry_section(yr_save_load& s)
{
    Status ignored = stOk;
    LoaderP loader(&s, ignored, kGeomLoaderConstant);
    const int v = version();
    if (v < 1103 || (v >= 1500 && v <= 1502)) {
        if (loader.startLoad() != stOk)
            return kGeomSectionBad;
    }
    const std::vector<Owner> own = owners();
    int count = 0;
    *loader.getstream() >> count;
    if (s.errorWord() || count < 0)
        return kGeomSectionBad;
    const int sectionStart = s.get_pos();
    bool good = true;
    bool expectCode = true;
    int status = 0;
    int readCount = 0;
    size_t reached = 0; // owners treated
    int previous = 0, previousPos = 0;
    bool ended = false;
    std::vector<What*> dropped;
    bool loaderEnded = false;
    for (; reached < own.size() && readCount < count && !ended; ++reached) {
        const int e = own[reached].entity;
        detach(e);
        ++readCount;
        if (expectCode) {
            unsigned code = 0;
            s.read_code(code);
            if (code == 0 || s.errorWord()) {
                good = false;
                if (!previous) {
                    status = kStatusFailed;
                    ++reached;
                    break;
                }
                s.clearError();
                const int found = recover(s, previousPos);
                detach(previous);
                wa_report_entity_error(previous);
                if (found < 0) {
                    status = kStatusFailed;
                    ++reached;
                    break;
                }
                if (found == kArcSectionEnd) {
                    ++reached;
                    break;
                }
            }
        } else {
            expectCode = true;
        }
        const int position = s.get_pos();
        Status st = stOk;
        What* w = readObject(loader.LoaderPtr(), st);
        if (st != stOk || !w || s.errorWord()) {
            good = false;
            if (w)
                dropped.push_back(What::initObj(w)); // freed once the loader lets go
            s.clearError();
            const int found = recover(s, position);
            wa_report_entity_error(e);
            if (found < 0) {
                status = kStatusFailed;
                ++reached;
                break;
            }
            if (found == kArcSectionEnd) {
                ++reached;
                break;
            }
            expectCode = false; // the code 43 found begins the next object
            previous = 0;
            continue;
        }
        attach(e, w);
        previous = e;
        previousPos = position;
    }
    if (status == 0) {
        if (readCount < count) {
            good = false;
            s.set_pos(sectionStart);
            int found = 0;
            s.seek_code(kArcSectionEnd, kArcSectionEnd, found);
            if (s.errorWord())
                status = kStatusFailed;
        } else if (expectCode) {
            unsigned code = 0;
            s.read_code(code);
            if (code == 0)
                status = kStatusFailed;
        }
    }
    if (status == 0) {
        unsigned code = 0;
        s.read_code(code);
        if (code == 0)
            status = kStatusFailed;
        else {
            loaderEnded = true;
            if (Status st = loader.endLoad(); st != stOk)
                status = int(st);
        }
    }
    if (!loaderEnded) {
        // The loader gives back its uses only at its closing block; read
        // from where the stream is and come back, the block being damaged
        // or not reached.
        const int position = s.get_pos();
        const int error = s.errorWord();
        loader.endLoad();
        s.clearError();
        s.set_pos(position);
        if (error)
            s.setError(error);
    }
    for (What* w : dropped)
        What::deleteObj(w);
    const LoadContext* context = s.loadContext();
    const double factor = context ? context->scale : 1.0;
    if (status == 0 && !(std::fabs(1.0 - factor) < Zoda::epsP)) {
        GKTransfSharedObjs shared;
        {
            CloneAndCopy reuse;
            for (size_t k = 0; k < reached; ++k)
                reuse.makeUnique(edb_str_inq_what(own[k].entity));
        }
        const TransfData t(factor);
        for (size_t k = 0; k < reached && status == 0; ++k)
            if (What* w = edb_str_inq_what(own[k].entity))
                if (scaleObject(w, t, factor, own[k].entity) != stOk)
                    status = kStatusFailed;
    }
    if (status != 0) {
        good = false;
        DEEP_INVARIANT check;
        for (size_t k = 0; k < own.size(); ++k) {
            const int e = own[k].entity;
            What* w = edb_str_inq_what(e);
            // The objects past the last entity reached are not trusted
            // either; each loss is reported.
            if (k >= reached || (w && check.deep_check(w))) {
                const bool had = w != nullptr || k >= reached;
                detach(e);
                if (had)
                    wa_report_entity_error(e);
            }
        }
    }
    unsigned code = 0;
    s.read_code(code);
    if (code != unsigned(kArcSectionEnd))
        return kGeomSectionBad;
    return good ? 0 : kGeomSectionBad;
}
