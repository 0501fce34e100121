#include "model/plugin/kv_entity.h"

#include "automation/document_model/kv_document.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/entparams/yrp_entity.h"
#include "model/plugin/doc_context_switch.h"
#include "model/plugin/kv_feature.h"
#include "model/plugin/kv_property.h"
#include "model/seams/assembly_neighbours.h"
#include "model/seams/display_neighbours.h"
#include "model/seams/object_model_neighbours.h"
#include "model/seams/undo_neighbours.h"
#include "model/undo/undo_record.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kRelProperty = 22;
constexpr int kAliasValid = 100083;
constexpr int kMaxLayer = 1023;

int entityParameterCode(int id)
{
    return id == kAliasValid ? EP_ENT_VALID : id;
}

void lowerLayer(YrStatus* status, int code)
{
    yrStatusSet(status, YR_LOWER_LAYER, code);
}

}

KvDocument* kvDocumentOfObject(const KvObj& object)
{
    return kvDocumentOf(object.getDocument());
}

// ---- slots of KvObj ----------------------------------------------------------------------
int KvEntity::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_ENTITY || KvObj::isA(type, status);
}

objType KvEntity::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_ENTITY;
}

int KvEntity::getInt(int id, YrStatus* status)
{
    int value = 0;
    return kvLowerCall(*this, status, [&] { return yrp_get_eiv(handle_, entityParameterCode(id), &value); }) ? value
                                                                                                           : 0;
}

void KvEntity::setInt(int id, int value, YrStatus* status)
{
    kvLowerCall(*this, status, [&] { return yrp_set_eiv(handle_, entityParameterCode(id), value); });
}

double KvEntity::getDouble(int id, YrStatus* status)
{
    double value = 0.0;
    return kvLowerCall(*this, status, [&] { return yrp_get_edv(handle_, id, &value); }) ? value : 0.0;
}

void KvEntity::setDouble(int id, double value, YrStatus* status)
{
    kvLowerCall(*this, status, [&] { return yrp_set_edv(handle_, id, value); });
}

YrString KvEntity::getString(int id, YrStatus* status)
{
    char buffer[512] = "";
    if (!kvLowerCall(*this, status, [&] { return yrp_get_ecv(handle_, id, sizeof buffer, buffer); }))
        return YrString();
    buffer[sizeof buffer - 1] = 0;
    return YrString(buffer);
}

void KvEntity::setString(int id, const YrString& value, YrStatus* status)
{
    const std::string text(value.c_str());
    kvLowerCall(*this, status, [&] { return yrp_set_ecv(handle_, id, text.c_str()); });
}

void KvEntity::getProperties(YrArray<YrPropertyP>& out, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    int n = 0;
    int* related = nullptr;
    char* types = nullptr;
    if (const int code = edb_relationt_read(handle_, &n, &related, &types)) {
        lowerLayer(status, code);
        return;
    }
    std::vector<int> kept;
    for (int i = 0; i < n; ++i) {
        if (types[i] != kRelProperty)
            continue;
        int size = 0;
        void* content = nullptr;
        if (edb_str_inq_data(related[i], &size, &content) != 0 || size < 8 || !content)
            continue;
        int property = 0;
        std::memcpy(&property, static_cast<const char*>(content) + 4, sizeof property);
        short mask = 0;
        if (edb_str_inq_mask(property, &mask) == 0 && mask > 0)
            kept.push_back(property);
    }
    out.resize(static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        YrPropertyP object = kvInterfaceOf<YrPropertyP>(kvObjectForEntity(getDocument(), kept[i]));
        if (!object) {
            yrStatusSet(status, YR_FAILED);
            out.resize(0);
            return;
        }
        out[static_cast<int>(i)] = object;
    }
}

namespace {
// Stores one item's object at out[n]; false with the status set on failure.
bool storeItemObject(YrDocument* document, int item, YrArray<YrObjP>& out, int& n, YrStatus* status)
{
    KvDocument* kv = kvDocumentOf(document);
    if (isFeatureItem(item)) {
        YrFeature* feature = kv ? kv->objectForHistItem(item) : nullptr;
        if (!feature) {
            yrStatusSet(status, YR_FAILED);
            return false;
        }
        out[n++] = feature;
        feature->Release();
        return true;
    }
    ObjectModelNeighbours& history = objectModelNeighbours();
    int entity = 0;
    int inactive = 0;
    int code = history.HistGetValue(item, 100, &entity);
    if (code == 0)
        code = history.HistGetValue(item, 9, &inactive);
    if (code) {
        lowerLayer(status, code);
        return false;
    }
    short mask = 0;
    if (!entity || inactive || edb_str_inq_mask(entity, &mask) != 0 || mask < 0)
        return true;
    YrObjP object = kvInterfaceOf<YrObjP>(kvObjectForEntity(document, entity));
    if (!object) {
        yrStatusSet(status, YR_FAILED);
        return false;
    }
    out[n++] = object;
    return true;
}
}

void kvItemObjects(YrDocument* document, const std::vector<int>& items, YrArray<YrObjP>& out, YrStatus* status)
{
    out.resize(static_cast<int>(items.size()));
    int n = 0;
    for (int item : items)
        if (!storeItemObject(document, item, out, n, status)) {
            n = 0;
            break;
        }
    out.resize(n);
}

void KvEntity::collectRelated(bool children, YrArray<YrObjP>& out, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status)) {
        out.resize(0);
        return;
    }
    ObjectModelNeighbours& history = objectModelNeighbours();
    const int item = history.sget_rel_hev(handle_);
    if (!item) {
        yrStatusSet(status, YR_FAILED);
        out.resize(0);
        return;
    }
    std::vector<int> items;
    const int code = children ? history.HistCollectDependentOwnersAll(item, -1, items)
                              : history.HistCollectRefOwners(item, items);
    if (code) {
        lowerLayer(status, code);
        out.resize(0);
        return;
    }
    kvItemObjects(getDocument(), items, out, status);
}

void KvEntity::getChildren(YrArray<YrObjP>& out, YrStatus* status)
{
    collectRelated(true, out, status);
}

void KvEntity::getParents(YrArray<YrObjP>& out, YrStatus* status)
{
    collectRelated(false, out, status);
}

// ---- own slots ---------------------------------------------------------------------------
int KvEntity::isStatic(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    return objectModelNeighbours().sget_rel_hev(handle_) == 0;
}

void KvEntity::getDrivingDimensions(YrArray<YrDimensionP>& out, YrStatus* status)
{
    yrStatusClear(status);
    out.resize(0);
}

void KvEntity::update(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    short mask = 0;
    edb_str_inq_mask(handle_, &mask);
    dimUpdateRelated(handle_, mask < 1);
    ObjectModelNeighbours& layers = objectModelNeighbours();
    if (const int code = layers.refreshRelatedObjects(handle_)) {
        lowerLayer(status, code);
        return;
    }
    if (const int item = layers.sget_rel_hev(handle_))
        if (const int code = layers.HistRegenerate(item, item))
            lowerLayer(status, code);
}

void KvEntity::getBbox(double box[6], YrStatus* status)
{
    yrStatusClear(status);
    for (int i = 0; i < 6; ++i)
        box[i] = 0.0;
    DocContextSwitch sw(*this, 0);
    if (!ready(sw, status))
        return;
    float stored[6] = {0, 0, 0, 0, 0, 0};
    int code = edb_str_inq_bbox(handle_, stored);
    if (code == 529)
        code = entGetBox3d(handle_, edb_inq_type(handle_), stored);
    for (int i = 0; i < 6; ++i)
        box[i] = stored[i];
    if (code)
        lowerLayer(status, code);
}

int KvEntity::getId(YrStatus* status)
{
    yrStatusClear(status);
    return handle_;
}

namespace {
// Attaches the values of one property of the source to the target entity
// under the class found for it in the target's document; a class without a
// counterpart there is skipped. False (status set) stops the copy.
bool copyProperty(YrProperty* property, bool sameDocument, YrDocument* target, YrEntity* owner, YrStatus* status)
{
    YrStatus st;
    YrPropClassP propClass = property->getPropClass(&st);
    if (!propClass)
        return true;
    const int kind = propClass->getValueType(&st);
    if (!sameDocument) {
        propClass = yrPropClassGetByName(KvComPtr<YrDocument>(target), propClass->getName(&st), &st);
        if (!propClass)
            return true;
    }
    YrProperty* made = nullptr;
    switch (kind) {
    case 0: {
        YrArray<int> values;
        property->getIntValues(values, &st);
        made = target->setIntPropertyValues(propClass.get(), values, owner, status);
        break;
    }
    case 1: {
        YrArray<double> values;
        property->getDoubleValues(values, &st);
        made = target->setDoublePropertyValues(propClass.get(), values, owner, status);
        break;
    }
    case 2: {
        YrArray<YrString> values;
        property->getStringValues(values, &st);
        made = target->setStringPropertyValues(propClass.get(), values, owner, status);
        break;
    }
    default:
        yrStatusSet(status, YR_FAILED);
        return false;
    }
    if (made)
        made->Release();
    return !status || status->value() == 0;
}
}

void KvEntity::copyAttributes(KvObj* source, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!sw.entered(status))
        return;
    auto* from = dynamic_cast<KvEntity*>(source);
    if (!from) {
        yrStatusSet(status, YR_MISSING);
        return;
    }
    short mask = 0;
    int value = 0;
    YrArray<YrPropertyP> properties;
    {
        DocContextSwitch onSource(*from, 0);
        if (!onSource.entered(status))
            return;
        if (const int code = edb_str_inq_value_mask(from->handle_, &mask, &value)) {
            lowerLayer(status, code);
            return;
        }
        from->getProperties(properties, status);
        if (status && status->value())
            return;
    }
    const std::uint32_t word = static_cast<std::uint32_t>(value) & 0x7fffffffu;
    if (const int code = edb_str_set_value_mask(handle_, mask, word)) {
        lowerLayer(status, code);
        return;
    }
    YrDocument* target = getDocument();
    YrEntityP owner = kvInterfaceOf<YrEntityP>(kvObjectForEntity(target, handle_));
    const bool sameDocument = from->getDocument() == target;
    for (int i = 0; i < properties.size(); ++i)
        if (properties[i] && !copyProperty(properties[i].get(), sameDocument, target, owner.get(), status))
            return;
    if (displayFlag())
        draw(status);
}

int KvEntity::getRelId(YrStatus* status)
{
    yrStatusClear(status);
    if (getWorkArea())
        return handle_;
    std::vector<int> path;
    checkContext(path, status);
    if (status && status->value())
        return 0;
    if (path.empty())
        return handle_;
    path.push_back(handle_);
    int temp = 0;
    if (const int code = assyMakeTempEnt(path, &temp)) {
        lowerLayer(status, code);
        return 0;
    }
    return temp;
}

bool KvEntity::ready(const DocContextSwitch& sw, YrStatus* status) const
{
    if (!sw.entered(status))
        return false;
    if (!handle_)
        yrStatusSet(status, YR_NOT_AVAILABLE);
    return handle_ != 0;
}

// ---- non-virtual -------------------------------------------------------------------------
void KvEntity::init(YrDocument* document, int handle)
{
    bind(document);
    setHandle(handle);
}

void KvEntity::rebind(YrDocument* document, YrStatus* status)
{
    yrStatusClear(status);
    if (!document) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    localizer().setDocument(document);
    localizer().setWorkArea(nullptr);
    localizer().setPath(makeCurrentCompPath());
}

void KvEntity::setId(int handle, YrStatus* status)
{
    yrStatusClear(status);
    if (handle < 0) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    if (handle != handle_)
        if (KvDocument* document = kvDocumentOfObject(*this))
            document->rekeyObject(handle_, handle);
    handle_ = handle;
}

void KvEntity::draw(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 1);
    if (!ready(sw, status))
        return;
    YrStatus ignored;
    if (getDocument()->isVisible(&ignored))
        yr_view_draw_ents(1, &handle_);
}

void KvEntity::highlight(int on, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!ready(sw, status))
        return;
    objectModelNeighbours().yr_highlight_ents_lev0(1, &handle_, on != 0);
}

void KvEntity::setHighlightMode(int mode, YrStatus* status)
{
    yrStatusClear(status);
    if (mode < 0 || mode > 2) {
        yrStatusSet(status, YR_FAILED);
        return;
    }
    DocContextSwitch sw(*this, displayFlag());
    if (!ready(sw, status))
        return;
    ObjectModelNeighbours& display = objectModelNeighbours();
    if (mode == 0) {
        display.yr_highlight_ents_lev0(1, &handle_, 0);
        display.yr_highlight_ents_lev1(1, &handle_, 0);
    } else if (mode == 1) {
        display.yr_highlight_ents_lev0(1, &handle_, 1);
    } else {
        display.yr_highlight_ents_lev1(1, &handle_, 1);
    }
}

void KvEntity::setDynamicHighlight(int on, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, displayFlag());
    if (!ready(sw, status))
        return;
    objectModelNeighbours().yr_update_dyn_pick(handle_, on != 0);
}

int KvEntity::isBlanked(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    short mask = 0;
    if (const int code = edb_str_inq_mask(handle_, &mask)) {
        lowerLayer(status, code);
        return 0;
    }
    if (mask < 0) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return 0;
    }
    return mask > 511;
}

void KvEntity::blank(int blank, YrStatus* status)
{
    yrStatusClear(status);
    const int display = displayFlag();
    DocContextSwitch sw(*this, display);
    if (!ready(sw, status))
        return;
    KvDocument* document = kvDocumentOfObject(*this);
    if (document) {
        document->beginUndoStep(blank ? 3 : 4, 0, status);
        if (status && status->value())
            return;
    }
    yr_undo_rec(blank ? 5 : 6, handle_);
    ObjectModelNeighbours& layers = objectModelNeighbours();
    ScopedIntOverride redraw(layers.redrawFlag, display);
    if (const int code = layers.blankEntity(handle_, blank ? 1 : 0))
        lowerLayer(status, code);
}

int KvEntity::getAttribute(int which, YrStatus* status)
{
    yrStatusClear(status);
    if (!handle_) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return 0;
    }
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    short mask = 0;
    int value = 0;
    if (const int code = edb_str_inq_value_mask(handle_, &mask, &value))
        lowerLayer(status, code);
    short fields[4] = {0, 0, 0, 0};
    eco3_attr_from_mask(value, &fields[0], &fields[1], &fields[2], &fields[3]);
    return fields[which];
}

void KvEntity::setAttribute(int which, int value, YrStatus* status)
{
    yrStatusClear(status);
    int high = 0;
    int low = 0;
    switch (which) {
    case 0:
        high = kMaxLayer;
        break;
    case 1: {
        YrStatus ignored;
        YrDocument* document = getDocument();
        high = document ? document->colourCount(&ignored) : 0;
        break;
    }
    case 2:
        low = 1;
        high = 16;
        break;
    default:
        high = 3;
        break;
    }
    if (value < low || value > high) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    const int display = displayFlag();
    DocContextSwitch sw(*this, display);
    if (!ready(sw, status))
        return;
    int word = 0;
    if (const int code = edb_str_inq_value(handle_, &word)) {
        lowerLayer(status, code);
        return;
    }
    std::int32_t packed = word;
    eco3_modify_mask(&packed, which == 0 ? value : -1, which == 1 ? value : -1, which == 2 ? value : -1,
                     which == 3 ? value : -1);
    if (const int code = edb_str_set_value(handle_, static_cast<std::uint32_t>(packed))) {
        lowerLayer(status, code);
        return;
    }
    if (display)
        draw(status);
}

int KvEntity::getColor(YrStatus* status)
{
    return getAttribute(1, status);
}

int KvEntity::getLayer(YrStatus* status)
{
    return getAttribute(0, status);
}

int KvEntity::getLineType(YrStatus* status)
{
    return getAttribute(2, status);
}

int KvEntity::getLineWidth(YrStatus* status)
{
    return getAttribute(3, status);
}

void KvEntity::setColor(int colour, YrStatus* status)
{
    setAttribute(1, colour, status);
}

void KvEntity::setLayer(int layer, YrStatus* status)
{
    setAttribute(0, layer, status);
}

void KvEntity::setLineType(int lineType, YrStatus* status)
{
    setAttribute(2, lineType, status);
}

void KvEntity::setLineWidth(int width, YrStatus* status)
{
    setAttribute(3, width, status);
}
