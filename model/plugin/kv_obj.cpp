#include "model/plugin/kv_obj.h"

#include "automation/document_model/kv_document.h"
#include "kernel/base/transf3d.h"
#include "model/params/yrp_store.h"
#include "model/plugin/doc_context_switch.h"
#include "model/seams/object_model_neighbours.h"
#include "model/seams/work_area.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaxLevels = 256;
long gPathsMade = 0;
int gWorkAreaMode = 0;

// The current component chain into list (room for kMaxLevels); its count.
int currentChain(int* list)
{
    int count = 0;
    objectModelNeighbours().assyGetCurrentCompPath(&count, list);
    return std::clamp(count, 0, kMaxLevels);
}
}

const char kKvObjSignature[] = "@(#) Kelvora API Object YrObj";

// ---- CompPath ----------------------------------------------------------------------------
CompPath::CompPath(int count, const int* entities) : entities_(entities, entities + std::max(count, 0))
{
    ++gPathsMade;
}

CompPath::CompPath(const CompPath& other) : entities_(other.entities_)
{
    ++gPathsMade;
}

void CompPath::release()
{
    if (refs_-- <= 1)
        delete this;
}

long CompPath::madeCount()
{
    return gPathsMade;
}

CompPath* makeCurrentCompPath()
{
    int list[kMaxLevels];
    const int count = currentChain(list);
    return count > 0 ? new CompPath(count, list) : nullptr;
}

bool sameCompPath(const CompPath* a, const CompPath* b)
{
    if (!a || !b)
        return a == b;
    return a->count() == b->count() && std::equal(a->entities(), a->entities() + a->count(), b->entities());
}

int isCurrentCompPath(const CompPath* path)
{
    int list[kMaxLevels];
    const int count = currentChain(list);
    const int n = path ? path->count() : 0;
    return count == n && std::equal(list, list + count, path ? path->entities() : list);
}

int setCurrentCompPath(const CompPath* path, Mot3d* motion)
{
    ObjectModelNeighbours& assy = objectModelNeighbours();
    if (motion) {
        int list[kMaxLevels];
        if (currentChain(list) > 0) {
            Mot3d before;
            assy.assyGetCurrentCompMot(before);
            *motion = inverse(before);
        }
    }
    int code = assy.assySetCurrentComp(0);
    for (int i = 0; code == 0 && path && i < path->count(); ++i)
        code = assy.assySetComp(path->at(i), i > 0 ? path->at(i - 1) : 0);
    if (motion) {
        Mot3d after;
        assy.assyGetCurrentCompMot(after);
        *motion = after(*motion);
    }
    return code;
}

int docContextWorkAreaMode()
{
    return gWorkAreaMode;
}

void setDocContextWorkAreaMode(int mode)
{
    gWorkAreaMode = mode;
}

// ---- KvDocAndPath ------------------------------------------------------------------------
KvDocAndPath::KvDocAndPath(YrDocument* document, const CompPath* path, yrw_area_s* area)
    : document_(document), path_(path ? new CompPath(*path) : nullptr), area_(area)
{
}

KvDocAndPath::KvDocAndPath() : document_(yrDocumentOf(kvCurrentDocument()))
{
    if (gWorkAreaMode == 1)
        area_ = yrw_area_inquire();
    else
        path_ = makeCurrentCompPath();
}

KvDocAndPath::~KvDocAndPath()
{
    delete path_;
}

void KvDocAndPath::dropPath()
{
    delete path_;
    path_ = nullptr;
}

void KvDocAndPath::setWorkArea(yrw_area_s* area)
{
    area_ = area;
    dropPath();
}

int KvDocAndPath::relativePath(std::vector<int>& out) const
{
    KvDocument* active = kvCurrentDocument();
    if (!document_ || !active || kvDocumentOf(document_) != active)
        return -1;
    int list[kMaxLevels];
    const int c = currentChain(list);
    const int p = path_ ? path_->count() : 0;
    if (c == p && std::equal(list, list + c, path_ ? path_->entities() : list))
        return 0;
    if (c < p && std::equal(list, list + c, path_->entities())) {
        out.insert(out.end(), path_->entities() + c, path_->entities() + p);
        return 0;
    }
    if (c > 0)
        if (const int link = objectModelNeighbours().assyWareaCompLink(yrw_area_inquire()))
            out.push_back(link);
    if (path_)
        out.insert(out.end(), path_->entities(), path_->entities() + p);
    return 0;
}

// ---- KvObjLocalizer ----------------------------------------------------------------------
KvObjLocalizer::~KvObjLocalizer()
{
    setDocument(nullptr);
    dropPath();
}

void KvObjLocalizer::dropPath()
{
    if (path_)
        path_->release();
    path_ = nullptr;
}

void KvObjLocalizer::setWorkArea(yrw_area_s* area)
{
    area_ = area;
    dropPath();
}

void KvObjLocalizer::setDocument(YrDocument* document)
{
    if (document)
        document->AddRef();
    if (document_)
        document_->Release();
    document_ = document;
}

void KvObjLocalizer::setPath(CompPath* path)
{
    if (path)
        path->retain();
    dropPath();
    path_ = path;
}

void KvObjLocalizer::copyFrom(const KvObjLocalizer& other)
{
    setDocument(other.document_);
    setPath(other.path_);
}

KvObj* kvObjectOf(YrObj* object)
{
    auto* holder = dynamic_cast<KvObjHolder*>(object);
    return holder ? holder->internalObject() : nullptr;
}

YrObj* kvObjectForEntity(YrDocument* document, int handle)
{
    KvDocument* kv = kvDocumentOf(document);
    return kv && handle ? kv->objectForEntity(handle) : nullptr;
}

// ---- KvObj -------------------------------------------------------------------------------
KvObj::KvObj() : localizer_(new KvObjLocalizer)
{
}

KvObj::~KvObj()
{
    delete localizer_;
    signature_[0] = nullptr;
}

void KvObj::bind(YrDocument* document)
{
    localizer_->setDocument(document);
    if (gWorkAreaMode == 1) {
        localizer_->setWorkArea(yrw_area_inquire());
    } else {
        localizer_->setWorkArea(nullptr);
        localizer_->setPath(makeCurrentCompPath());
    }
    signature_[0] = kKvObjSignature;
    signature_[1] = kKvObjSignature;
}

void KvObj::bind(YrDocument* document, yrw_area_s* area)
{
    bind(document);
    if (area)
        setWorkArea(area);
}

void KvObj::copyContext(const KvObj& other)
{
    localizer_->copyFrom(*other.localizer_);
}

int KvObj::isValid() const
{
    if (!signature_[0] || !signature_[1])
        return 0;
    const std::size_t n = std::min(std::strlen(signature_[0]), std::strlen(signature_[1]));
    return std::strncmp(signature_[0], signature_[1], n) == 0;
}

int KvObj::displayFlag() const
{
    YrDocument* d = getDocument();
    return d ? d->displayFlag() : 0;
}

int KvObj::isCurrent(YrStatus* status) const
{
    yrStatusClear(status);
    YrDocument* d = getDocument();
    if (!d || kvDocumentOf(d) != kvCurrentDocument() || !kvCurrentDocument())
        return 0;
    if (getWorkArea())
        return getWorkArea() == yrw_area_inquire();
    return isCurrentCompPath(getCompPath());
}

void KvObj::checkContext(std::vector<int>& relative, YrStatus* status) const
{
    yrStatusClear(status);
    relative.clear();
    if (localizer_->relativePath(relative) < 0)
        yrStatusSet(status, YR_NOT_AVAILABLE);
}

int KvObj::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_OBJECT;
}

objType KvObj::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_OBJECT;
}

// The global parameter operations run on the object's document alone.
int KvObj::getInt(int id, YrStatus* status)
{
    int value = 0;
    return kvLowerCall(getDocument(), status, [&] { return yrp_get_giv(id, &value); }) ? value : 0;
}

void KvObj::setInt(int id, int value, YrStatus* status)
{
    kvLowerCall(getDocument(), status, [&] { return yrp_set_giv(id, value); });
}

double KvObj::getDouble(int id, YrStatus* status)
{
    double value = 0.0;
    return kvLowerCall(getDocument(), status, [&] { return yrp_get_gdv(id, &value); }) ? value : 0.0;
}

void KvObj::setDouble(int id, double value, YrStatus* status)
{
    kvLowerCall(getDocument(), status, [&] { return yrp_set_gdv(id, value); });
}

YrString KvObj::getString(int id, YrStatus* status)
{
    char buffer[512] = "";
    if (!kvLowerCall(getDocument(), status, [&] { return yrp_get_gcv(id, sizeof buffer, buffer); }))
        return YrString();
    buffer[sizeof buffer - 1] = 0;
    return YrString(buffer);
}

void KvObj::setString(int id, const YrString& value, YrStatus* status)
{
    const std::string text(value.c_str());
    kvLowerCall(getDocument(), status, [&] { return yrp_set_gcv(id, text.c_str()); });
}

Gpoint KvObj::getPoint(int, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_SUPPORTED);
    return Gpoint(0, 0, 0, defError());
}

void KvObj::setPoint(int, const Gpoint&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_SUPPORTED);
}

Gvector KvObj::getVector(int, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_SUPPORTED);
    return Gvector(0, 0, 0, defError());
}

void KvObj::setVector(int, const Gvector&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_SUPPORTED);
}

YrEntityP KvObj::getEntity(int, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_SUPPORTED);
    return YrEntityP();
}

void KvObj::setEntity(int, YrEntityP value, YrStatus* status)
{
    value = nullptr;
    yrStatusSet(status, YR_NOT_SUPPORTED);
}

void KvObj::getChildren(YrArray<YrObjP>&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_AVAILABLE);
}

void KvObj::getParents(YrArray<YrObjP>&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_AVAILABLE);
}
