#include "model/plugin/kv_feature.h"

#include "automation/document_model/kv_document.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_entity.h"
#include "model/seams/object_model_neighbours.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {
// History value ids.
constexpr int kType = 1;
constexpr int kCompLink = 6;
constexpr int kInactive = 9;
constexpr int kDeleted = 10;
constexpr int kUndone = 12;
constexpr int kCreated = 100;
constexpr int kResultCell = 150;
constexpr int kSweepBodyType = 500;
constexpr int kSweepArc = 502;
constexpr int kThinMiddle = 508;
constexpr int kThinWidth = 509;
constexpr int kLinMiddle = 601;
constexpr int kLinHeight = 604;
constexpr int kLinAngle = 605;
constexpr int kPattSolid = 803;
constexpr int kSubtype = 900;
constexpr int kSweepItem = 903;
constexpr int kBoolItem = 904;
constexpr int kArcDiameter = 1102;
constexpr int kSpinedArc = 2003;
constexpr int kPattBaseType = 2201;
constexpr int kThreadFace = 2500;
constexpr int kThreadHeight = 2501;
constexpr int kThreadDiameter = 2502;
constexpr int kDraftAngle = 2706;
constexpr int kDraftAngles = 2707;
// Cell values.
constexpr int kCellEntity = 8;
constexpr int kCellOwner = 17;
constexpr int kFaces = 8;

// The feature kinds of the sweep subtypes 1 to 38 (-1: no kind).
int sweepKind(int subtype)
{
    static const int kinds[39] = {
        -1, 0, 2, 3, 1, 4, 5, 0, 2, 7, 6, // 0-10
        0,  2, 3, 1, 2, 2, 2, 3, 3, 3,    // 11-20
        0,  0, 1, 1, 0, 1, 7, 6, 7, 6,    // 21-30
        7,  6, 2, 3, 1, 0, 2, 3,          // 31-38
    };
    return subtype >= 1 && subtype <= 38 ? kinds[subtype] : -1;
}

constexpr int kParamTypeInt = 1;

ObjectModelNeighbours& history()
{
    return objectModelNeighbours();
}

}

bool isFeatureItem(int item)
{
    for (int type : {HistEvTHREAD, HistEvPATT, HistEvFILL, HistEvCHAMF, HistEvSHELL, HistEvSOLDRAFT, HistEvSOLSPLIT,
                     HistEvFSWB, 1061, 1062, 1063, 1065, 1066, 1067, 1068, 1069, 1071, 1072, 1074, 1075, 1101})
        if (history().histItemIsA(item, type))
            return true;
    return false;
}

void KvFeature::init(YrDocument* document, int item)
{
    bind(document);
    item_ = item;
}

bool KvFeature::value(int item, int attribute, int* out, YrStatus* status) const
{
    *out = 0;
    if (const int code = history().HistGetValue(item, attribute, out)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return false;
    }
    return true;
}

bool KvFeature::dimension(int item, int attribute, double* out, YrStatus* status) const
{
    *out = 0.0;
    if (const int code = history().hparDimValue(item, attribute, out)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return false;
    }
    return true;
}

int KvFeature::sweepItem(YrStatus* status) const
{
    int sweep = 0;
    return value(item_, kSweepItem, &sweep, status) ? sweep : 0;
}

int KvFeature::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_FEATURE || KvObj::isA(type, status);
}

objType KvFeature::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_FEATURE;
}

int KvFeature::isThin(YrStatus* status) const
{
    const int sweep = sweepItem(status);
    if (status && status->value())
        return -1;
    if (!sweep) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return -1;
    }
    int bodyType = 0;
    if (!value(sweep, kSweepBodyType, &bodyType, status))
        return -1;
    return bodyType == 3;
}

int KvFeature::getInt(int id, YrStatus* status)
{
    if (id < 100155 || id > 100159 || id == 100158)
        return KvObj::getInt(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    int v = 0;
    switch (id) {
    case 100155: {
        if (!value(item_, kSubtype, &v, status))
            return 0;
        for (int s : {1, 2, 13, 14, 37})
            if (v == s)
                return 1;
        for (int s : {3, 4, 7, 8, 38})
            if (v == s)
                return 0;
        if (v == 11 || v == 12)
            return 2;
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return 0;
    }
    case 100156: {
        const int sweep = sweepItem(status);
        if (status && status->value())
            return 0;
        if (!sweep) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0;
        }
        return value(sweep, kLinMiddle, &v, status) ? v : 0;
    }
    case 100157: {
        const int thin = isThin(status);
        return thin < 0 ? 0 : thin;
    }
    default: { // 100159
        const int thin = isThin(status);
        if (thin < 0)
            return 0;
        if (thin == 0) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0;
        }
        return value(sweepItem(status), kThinMiddle, &v, status) ? v : 0;
    }
    }
}

void KvFeature::setInt(int id, int value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    if (((id >> 12) & 3) == kParamTypeInt)
        KvObj::setInt(id, value, status);
    else
        KvObj::setDouble(id, value, status);
}

double KvFeature::getDouble(int id, YrStatus* status)
{
    if (id != 100158 && (id < 100160 || id > 100162))
        return KvObj::getDouble(id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0.0;
    double d = 0.0;
    YrStatus kindStatus;
    const int featureKind = kind(&kindStatus);
    auto fromSweep = [&](int attribute) {
        const int sweep = sweepItem(status);
        if (status && status->value())
            return 0.0;
        if (!sweep) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0.0;
        }
        return dimension(sweep, attribute, &d, status) ? d : 0.0;
    };
    switch (id) {
    case 100158: {
        const int thin = isThin(status);
        if (thin < 0)
            return 0.0;
        if (thin == 0) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0.0;
        }
        return fromSweep(kThinWidth);
    }
    case 100160:
        if (featureKind == 14)
            return dimension(item_, kThreadHeight, &d, status) ? d : 0.0;
        return fromSweep(kLinHeight);
    case 100161: {
        if (featureKind == 14)
            return dimension(item_, kThreadDiameter, &d, status) ? d : 0.0;
        const int sweep = sweepItem(status);
        if (status && status->value())
            return 0.0;
        const int source = sweep ? sweep : item_;
        int arc = 0;
        if (!value(source, kSweepArc, &arc, status))
            return 0.0;
        if (!arc && !value(source, kSpinedArc, &arc, status))
            return 0.0;
        if (!arc) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return 0.0;
        }
        const int arcItem = history().sget_rel_hev(arc);
        if (!arcItem) {
            yrStatusSet(status, YR_FAILED);
            return 0.0;
        }
        return dimension(arcItem, kArcDiameter, &d, status) ? d : 0.0;
    }
    default: // 100162
        if (featureKind == 13) {
            if (history().hparDimValue(item_, kDraftAngles, &d) == 0)
                return d;
            return dimension(item_, kDraftAngle, &d, status) ? d : 0.0;
        }
        return fromSweep(kLinAngle);
    }
}

void KvFeature::setDouble(int id, double value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    KvObj::setDouble(id, value, status);
}

void KvFeature::getProperties(YrArray<YrPropertyP>&, YrStatus* status)
{
    yrStatusSet(status, YR_PLACEHOLDER);
}

KvObj* KvFeature::clone(YrDocument*, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_AVAILABLE);
    return nullptr;
}

int KvFeature::kind(YrStatus* status) const
{
    int type = 0;
    if (!value(item_, kType, &type, status))
        return 0;
    switch (type) {
    case HistEvTHREAD:
        return 14;
    case HistEvPATT:
        return 11;
    case HistEvFILL:
        return 8;
    case HistEvCHAMF:
        return 9;
    case HistEvSHELL:
        return 10;
    case HistEvSOLDRAFT:
        return 13;
    case HistEvFSWB: {
        int subtype = 0;
        if (!value(item_, kSubtype, &subtype, status))
            return 0;
        const int k = sweepKind(subtype);
        if (k >= 0)
            return k;
        break;
    }
    default:
        break;
    }
    yrStatusSet(status, YR_FAILED);
    return 0;
}

int KvFeature::getFeatureType(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    return kind(status);
}

void KvFeature::update(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    const int sweep = sweepItem(status);
    if (status && status->value())
        return;
    if (const int code = history().HistRegenerateList({sweep ? sweep : item_}))
        yrStatusSet(status, YR_LOWER_LAYER, code);
}

bool KvFeature::isActive(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return false;
    int inactive = 0;
    int undone = 0;
    int deleted = 0;
    return value(item_, kInactive, &inactive, status) && value(item_, kUndone, &undone, status) &&
           value(item_, kDeleted, &deleted, status) && !inactive && !undone && !deleted;
}

int KvFeature::isUndone(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    int v = 0;
    return sw.entered(status) && value(item_, kUndone, &v, status) && v != 0;
}

int KvFeature::isDeleted(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    int v = 0;
    return sw.entered(status) && value(item_, kDeleted, &v, status) && v != 0;
}

void KvFeature::setActivation(int inactive, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    if (const int code = history().HistSetInactive(item_, inactive)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return;
    }
    history().HistQueueUpdate(item_);
}

void KvFeature::activate(YrStatus* status)
{
    setActivation(0, status);
}

void KvFeature::deactivate(YrStatus* status)
{
    setActivation(1, status);
}

void KvFeature::getReserved(YrStatus* status)
{
    yrStatusSet(status, YR_PLACEHOLDER);
}

YrProfileP KvFeature::getProfile(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return YrProfileP();
    YrStatus kindStatus;
    const int k = kind(&kindStatus);
    if (k == 0 || k == 1 || (k >= 8 && k <= 14)) {
        yrStatusSet(status, YR_NOT_APPLICABLE);
        return YrProfileP();
    }
    const int sweep = sweepItem(status);
    if (status && status->value())
        return YrProfileP();
    std::vector<int> dependents;
    if (const int code = history().HistCollectDependents(sweep, 2, dependents)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return YrProfileP();
    }
    int entity = 0;
    if (!dependents.empty() && !value(dependents.front(), kCreated, &entity, status))
        return YrProfileP();
    auto profile = kvInterfaceOf<YrProfileP>(kvObjectForEntity(getDocument(), entity));
    if (!profile)
        yrStatusSet(status, YR_FAILED);
    return profile;
}

YrSolidP KvFeature::getSolid(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return YrSolidP();
    YrStatus kindStatus;
    int source = item_;
    if (kind(&kindStatus) == 14)
        source = history().hparRefEndItem(item_, kThreadFace);
    int cell = 0;
    if (!source || !value(source, kResultCell, &cell, status)) {
        if (!source)
            yrStatusSet(status, YR_FAILED);
        return YrSolidP();
    }
    const int body = history().EclGetCurrentBody(cell);
    int entity = 0;
    if (body)
        history().EclGetValue(body, kCellEntity, &entity);
    auto solid = kvInterfaceOf<YrSolidP>(kvObjectForEntity(getDocument(), entity));
    if (!solid)
        yrStatusSet(status, YR_FAILED);
    return solid;
}

void KvFeature::getSurfaces(YrArray<YrSurfaceP>& out, YrStatus* status)
{
    yrStatusClear(status);
    out.resize(0);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    auto surfaceOf = [&](int entity) {
        return kvInterfaceOf<YrSurfaceP>(kvObjectForEntity(getDocument(), entity));
    };
    YrStatus kindStatus;
    if (kind(&kindStatus) == 14) {
        int entity = 0;
        if (!value(item_, kCreated, &entity, status))
            return;
        YrSurfaceP surface = surfaceOf(entity);
        if (!surface) {
            yrStatusSet(status, YR_FAILED);
            return;
        }
        out.resize(1);
        out[0] = surface;
        return;
    }
    int cell = 0;
    if (!value(item_, kResultCell, &cell, status))
        return;
    std::vector<int> faces;
    if (const int code = history().EclGetLowerCells(history().EclGetCurrentBody(cell), kFaces, faces)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return;
    }
    std::vector<YrSurfaceP> found;
    for (int face : faces) {
        int owner = 0;
        history().EclGetValue(face, kCellOwner, &owner);
        bool ours = false;
        for (int item = owner, guard = 0; item && guard < 4096 && !ours; ++guard) {
            ours = item == item_;
            if (history().HistGetValue(item, kCompLink, &item) != 0)
                break;
        }
        if (!ours)
            continue;
        int entity = 0;
        history().EclGetValue(face, kCellEntity, &entity);
        YrSurfaceP surface = surfaceOf(entity);
        if (!surface) {
            yrStatusSet(status, YR_FAILED);
            break;
        }
        found.push_back(surface);
    }
    out.resize(static_cast<int>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        out[static_cast<int>(i)] = found[i];
}

void KvFeature::showDimensions(int show, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    ObjectModelNeighbours& h = history();
    ScopedIntOverride redraw(h.histRedrawFlag, displayFlag());
    int target = item_;
    if (h.histItemIsA(item_, HistEvFEAT)) {
        if (!value(item_, kBoolItem, &target, status))
            return;
    } else if (h.histItemIsA(item_, HistEvPATT)) {
        int baseType = 0;
        if (!value(item_, kPattSolid, &target, status) || !value(item_, kPattBaseType, &baseType, status))
            return;
    }
    if (!target) {
        yrStatusSet(status, YR_LOWER_LAYER, 0);
        return;
    }
    if (const int code = h.HistShowDimensions(target, show != 0))
        yrStatusSet(status, YR_LOWER_LAYER, code);
}

template <class Collect>
void KvFeature::itemObjects(YrArray<YrObjP>& out, YrStatus* status, Collect&& collect)
{
    yrStatusClear(status);
    out.resize(0);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    std::vector<int> items;
    if (const int code = collect(items)) {
        yrStatusSet(status, YR_LOWER_LAYER, code);
        return;
    }
    kvItemObjects(getDocument(), items, out, status);
}

void KvFeature::getParents(YrArray<YrObjP>& out, YrStatus* status)
{
    itemObjects(out, status, [&](std::vector<int>& items) { return history().HistCollectRefOwners(item_, items); });
}

void KvFeature::getChildren(YrArray<YrObjP>& out, YrStatus* status)
{
    itemObjects(out, status, [&](std::vector<int>& subjects) {
        std::vector<int> items;
        if (const int code = history().HistCollectDependentOwners(item_, -1, items))
            return code;
        int sweep = 0;
        int boolean = 0;
        history().HistGetValue(item_, kSweepItem, &sweep);
        history().HistGetValue(item_, kBoolItem, &boolean);
        // Each item, or the feature that stands for it, is taken once.
        for (int item : items) {
            int subject = item;
            if (!isFeatureItem(item)) {
                const int root = history().HistGetCompRoot(item);
                if (root && root != item_)
                    subject = root;
                else if (item == sweep || item == boolean || item == item_)
                    continue;
            } else if (item == item_) {
                continue;
            }
            if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end())
                subjects.push_back(subject);
        }
        return 0;
    });
}
