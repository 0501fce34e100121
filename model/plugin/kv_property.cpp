#include "model/plugin/kv_property.h"

#include "automation/document_model/kv_document.h"
#include "model/edb/edb.h"
#include "model/entparams/yrp_entity.h"
#include "model/plugin/doc_context_switch.h"
#include "model/seams/object_model_neighbours.h"
#include "model/undo/undo.h"
#include "model/undo/undo_record.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr char kSeparator = 1;
constexpr int kNoOwner = 1;
// Undo kinds and codes.
constexpr int kOpCreate = 1;
constexpr int kOpChange = 6;
constexpr int kEntProperty = 88;
constexpr int kEntPropClass = 89;
constexpr int kRecClassCreated = 126;
constexpr int kRecClassChanged = 128;
constexpr int kRecPropertyChanged = 133;

int classIntCode(int id)
{
    switch (id) {
    case 100111:
        return 69645;
    case 100112:
        return 69646;
    case 100113:
        return 69648;
    case 100114:
        return 69649;
    case 100178:
        return 69667;
    case 100179:
        return 69668;
    default:
        return id;
    }
}

int propertyIntCode(int id)
{
    switch (id) {
    case 100108:
        return PROP_FIRST_INT;
    case 100113:
        return 69648;
    case 100114:
        return 69649;
    default:
        return id;
    }
}

void lowerLayer(YrStatus* status, int code)
{
    yrStatusSet(status, YR_LOWER_LAYER, code);
}

bool failed(const YrStatus* status)
{
    return status && status->value() != 0;
}

// Discards the step just opened for a failed write; inside an undo group
// nothing is dropped, the group's step holds earlier work.
void discardStep()
{
    if (yr_undo_cur_group() == 0)
        yr_undo_drop(1);
}

// Entity-parameter reads and writes of a class or property, by code.
int readInt(int handle, int code, int* value, YrStatus* status)
{
    *value = 0;
    const int rc = yrp_get_eiv(handle, code, value);
    if (rc)
        lowerLayer(status, rc);
    return rc;
}

// A text attribute through a 512-byte buffer, inside a switch on the object.
YrString readText512(const KvObj& object, int handle, int code, YrStatus* status)
{
    char buffer[512] = "";
    if (!kvLowerCall(object, status, [&] { return yrp_get_ecv(handle, code, sizeof buffer, buffer); }))
        return YrString();
    buffer[sizeof buffer - 1] = 0;
    return YrString(buffer);
}
}

// ---- property class ----------------------------------------------------------------------
void KvPropClass::init(YrDocument* document, int handle)
{
    bind(document);
    handle_ = handle;
}

int KvPropClass::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_PROPCLASS || KvObj::isA(type, status);
}

objType KvPropClass::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_PROPCLASS;
}

template <class Write>
void KvPropClass::change(YrStatus* status, Write&& write)
{
    if (KvDocument* document = kvDocumentOf(getDocument())) {
        document->beginUndoStep(kOpChange, kEntPropClass, status);
        if (failed(status))
            return;
    }
    yr_undo_rec(kRecClassChanged, handle_);
    if (const int rc = write()) {
        lowerLayer(status, rc);
        discardStep();
    }
}

int KvPropClass::getInt(int id, YrStatus* status)
{
    int value = 0;
    return kvLowerCall(*this, status, [&] { return yrp_get_eiv(handle_, classIntCode(id), &value); }) ? value : 0;
}

void KvPropClass::setInt(int id, int value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (sw.entered(status))
        change(status, [&] { return yrp_set_eiv(handle_, classIntCode(id), value); });
}

double KvPropClass::getDouble(int id, YrStatus* status)
{
    double value = 0.0;
    return kvLowerCall(*this, status, [&] { return yrp_get_edv(handle_, id, &value); }) ? value : 0.0;
}

void KvPropClass::setDouble(int id, double value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (sw.entered(status))
        change(status, [&] { return yrp_set_edv(handle_, id, value); });
}

YrString KvPropClass::getString(int id, YrStatus* status)
{
    return readText512(*this, handle_, id == 100177 ? PCL_DESCRIPTION : id, status);
}

void KvPropClass::setString(int id, const YrString& value, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    const std::string text(value.c_str());
    change(status, [&] { return yrp_set_ecv(handle_, id == 100177 ? PCL_DESCRIPTION : id, text.c_str()); });
}

void KvPropClass::getProperties(YrArray<YrPropertyP>&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_APPLICABLE);
}

YrString KvPropClass::getName(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return YrString();
    char name[256] = "";
    int type = 0, v1 = 0, v2 = 0;
    if (const int rc = objectModelNeighbours().yrb_get_pcl(handle_, name, &type, &v1, &v2)) {
        lowerLayer(status, rc);
        return YrString();
    }
    name[255] = 0;
    return YrString(name);
}

int KvPropClass::getValueType(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return 0;
    char name[256] = "";
    int type = 0, v1 = 0, v2 = 0;
    if (const int rc = objectModelNeighbours().yrb_get_pcl(handle_, name, &type, &v1, &v2)) {
        lowerLayer(status, rc);
        return 0;
    }
    if (type < 1 || type > 3) {
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return 0;
    }
    return type - 1;
}

void KvPropClass::setValueType(int type, YrStatus* status)
{
    const int current = getValueType(status);
    if (failed(status) || current == type)
        return;
    if (type < 0 || type > 2) {
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return;
    }
    DocContextSwitch sw(*this, 0);
    if (sw.entered(status))
        change(status, [&] { return yrp_set_eiv(handle_, PCL_VALUE_TYPE, type + 1); });
}

void KvPropClass::getUsedBy(YrArray<YrPropertyP>& out, YrStatus* status)
{
    yrStatusClear(status);
    out.resize(0);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return;
    int count = 0;
    std::vector<int> chain;
    if (const int rc = objectModelNeighbours().yrb_pcl_properties(handle_, &count, chain)) {
        lowerLayer(status, rc);
        return;
    }
    out.resize(count);
    int n = 0;
    for (int property : chain) {
        short mask = 0;
        if (edb_str_inq_mask(property, &mask) != 0 || mask <= 0)
            continue;
        if (n >= count) {
            yrStatusSet(status, YR_NOT_SUPPORTED);
            break;
        }
        YrPropertyP object = kvInterfaceOf<YrPropertyP>(kvObjectForEntity(getDocument(), property));
        if (!object) {
            yrStatusSet(status, YR_FAILED);
            break;
        }
        out[n++] = object;
    }
    out.resize(failed(status) ? 0 : n);
}

KvObj* KvPropClass::clone(YrDocument* target, YrStatus* status)
{
    yrStatusClear(status);
    if (!target) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    char name[256] = "";
    int type = 0, v1 = 0, v2 = 0;
    YrString description;
    {
        DocContextSwitch sw(*this, displayFlag());
        if (!sw.entered(status))
            return nullptr;
        if (const int rc = objectModelNeighbours().yrb_get_pcl(handle_, name, &type, &v1, &v2)) {
            lowerLayer(status, rc);
            return nullptr;
        }
        name[255] = 0;
        description = getString(100177, status);
        if (failed(status))
            return nullptr;
    }
    std::string newName(name);
    if (target == getDocument())
        newName += "_";
    DocContextSwitch onTarget(target, target->displayFlag());
    if (!onTarget.entered(status))
        return nullptr;
    ObjectModelNeighbours& store = objectModelNeighbours();
    int existing = 0;
    if (store.yrb_src_pcl(newName.c_str(), &existing) == 0 && existing) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    if (KvDocument* document = kvDocumentOf(target)) {
        document->beginUndoStep(kOpCreate, kEntPropClass, status);
        if (failed(status))
            return nullptr;
    }
    int handle = 0;
    if (const int rc = store.yrb_add_pcl(newName.c_str(), type, v1, v2, &handle)) {
        lowerLayer(status, rc);
        discardStep();
        return nullptr;
    }
    yr_undo_rec(kRecClassCreated, handle);
    auto* copy = new KvPropClass;
    copy->init(target, handle);
    if (!description.empty()) {
        const std::string text(description.c_str());
        if (const int rc = yrp_set_ecv(handle, PCL_DESCRIPTION, text.c_str()))
            lowerLayer(status, rc);
    }
    return copy;
}

YrPropClassP yrPropClassGetByName(KvComPtr<YrDocument> document, const YrString& name, YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(document.get(), 0);
    if (!document || !sw.entered(status)) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return YrPropClassP();
    }
    int handle = 0;
    const std::string text(name.c_str());
    if (const int rc = objectModelNeighbours().yrb_src_pcl(text.c_str(), &handle)) {
        lowerLayer(status, rc);
        return YrPropClassP();
    }
    YrPropClassP found = kvInterfaceOf<YrPropClassP>(kvObjectForEntity(document.get(), handle));
    if (!found)
        yrStatusSet(status, YR_FAILED);
    return found;
}

// ---- property ----------------------------------------------------------------------------
void KvProperty::init(YrDocument* document, int handle)
{
    bind(document);
    handle_ = handle;
}

int KvProperty::isA(objType type, YrStatus* status)
{
    yrStatusClear(status);
    return type == KV_PROPERTY || KvObj::isA(type, status);
}

objType KvProperty::getDesc(YrStatus* status)
{
    yrStatusClear(status);
    return KV_PROPERTY;
}

int KvProperty::getInt(int id, YrStatus* status)
{
    int value = 0;
    return kvLowerCall(*this, status, [&] { return yrp_get_eiv(handle_, propertyIntCode(id), &value); }) ? value
                                                                                                        : 0;
}

void KvProperty::setInt(int id, int value, YrStatus* status)
{
    yrStatusClear(status);
    if (id == 100113 || id == 100114) {
        yrStatusSet(status, YR_READ_ONLY);
        return;
    }
    kvLowerCall(*this, status, [&] { return yrp_set_eiv(handle_, propertyIntCode(id), value); });
}

double KvProperty::getDouble(int id, YrStatus* status)
{
    const int code = id == 100109 ? PROP_FIRST_DOUBLE : id;
    double value = 0.0;
    return kvLowerCall(*this, status, [&] { return yrp_get_edv(handle_, code, &value); }) ? value : 0.0;
}

void KvProperty::setDouble(int id, double value, YrStatus* status)
{
    const int code = id == 100109 ? PROP_FIRST_DOUBLE : id;
    kvLowerCall(*this, status, [&] { return yrp_set_edv(handle_, code, value); });
}

bool KvProperty::wholeText(std::string& text, YrStatus* status)
{
    text.clear();
    int size = 0;
    if (const int rc = yrp_get_eiv(handle_, PROP_TEXT_SIZE, &size)) {
        lowerLayer(status, rc);
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0);
    if (const int rc = yrp_get_ecv(handle_, PROP_TEXT, static_cast<int>(buffer.size()), buffer.data())) {
        lowerLayer(status, rc);
        return false;
    }
    buffer.back() = 0;
    text = buffer.data();
    return true;
}

YrString KvProperty::getString(int id, YrStatus* status)
{
    if (id != 100110)
        return readText512(*this, handle_, id, status);
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    if (!sw.entered(status))
        return YrString();
    std::string text;
    if (!wholeText(text, status))
        return YrString();
    return YrString(text.c_str(), text.size());
}

void KvProperty::setString(int id, const YrString& value, YrStatus* status)
{
    const std::string text(value.c_str());
    const int code = id == 100110 ? PROP_TEXT : id;
    kvLowerCall(*this, status, [&] { return yrp_set_ecv(handle_, code, text.c_str()); });
}

void KvProperty::getProperties(YrArray<YrPropertyP>&, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_APPLICABLE);
}

KvObj* KvProperty::clone(YrDocument*, YrStatus* status)
{
    yrStatusSet(status, YR_NOT_AVAILABLE);
    return nullptr;
}

bool KvProperty::readHead(int* type, int* propClass, int* owner, YrStatus* status)
{
    return readInt(handle_, PCL_VALUE_TYPE, type, status) == 0 &&
           (!propClass || readInt(handle_, PROP_CLASS, propClass, status) == 0) &&
           (!owner || readInt(handle_, PROP_OWNER, owner, status) == 0);
}

int KvProperty::countOf(int type, YrStatus* status)
{
    if (type < 1 || type > 3) {
        yrStatusSet(status, YR_NOT_SUPPORTED);
        return 0;
    }
    if (type != 3) {
        int count = 0;
        return readInt(handle_, PROP_COUNT, &count, status) == 0 ? count : 0;
    }
    std::string text;
    if (!wholeText(text, status))
        return 0;
    int separators = 0;
    for (char c : text)
        separators += c == kSeparator;
    return separators + 1;
}

int KvProperty::getCount(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    int type = 0;
    if (!sw.entered(status) || !readHead(&type, nullptr, nullptr, status))
        return 0;
    return countOf(type, status);
}

template <class T>
void KvProperty::getNumbers(int wanted, YrArray<T>& out, YrStatus* status)
{
    yrStatusClear(status);
    out.resize(0);
    DocContextSwitch sw(*this, 0);
    int type = 0, propClass = 0, owner = 0;
    if (!sw.entered(status) || !readHead(&type, &propClass, &owner, status))
        return;
    if (type != wanted) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    int count = countOf(type, status);
    if (failed(status) || count < 1)
        return;
    std::vector<T> values(static_cast<std::size_t>(count));
    if (const int rc = objectModelNeighbours().yrb_get_prop(propClass, owner, &count, values.data())) {
        lowerLayer(status, rc);
        return;
    }
    count = std::min(count, static_cast<int>(values.size()));
    out.resize(count);
    for (int i = 0; i < count; ++i)
        out[i] = values[static_cast<std::size_t>(i)];
}

void KvProperty::getIntValues(YrArray<int>& out, YrStatus* status)
{
    getNumbers(1, out, status);
}

void KvProperty::getDoubleValues(YrArray<double>& out, YrStatus* status)
{
    getNumbers(2, out, status);
}

void KvProperty::getStringValues(YrArray<YrString>& out, YrStatus* status)
{
    yrStatusClear(status);
    out.resize(0);
    DocContextSwitch sw(*this, 0);
    int type = 0;
    if (!sw.entered(status) || !readHead(&type, nullptr, nullptr, status))
        return;
    if (type != 3) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    std::string text;
    if (!wholeText(text, status))
        return;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kSeparator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    out.resize(static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
        out[static_cast<int>(i)] = YrString(parts[i].c_str(), parts[i].size());
}

void KvProperty::writeValues(int propClass, int owner, int count, const void* values, YrStatus* status)
{
    ObjectModelNeighbours& store = objectModelNeighbours();
    if (KvDocument* document = kvDocumentOf(getDocument())) {
        document->beginUndoStep(kOpChange, kEntProperty, status);
        if (failed(status))
            return;
    }
    int record = 0;
    if (store.yrb_find_pcl(propClass, owner, &record) == 0)
        yr_undo_rec(kRecPropertyChanged, record);
    if (const int rc = store.yrb_mod_prop(propClass, owner, count, values)) {
        lowerLayer(status, rc);
        discardStep();
    }
}

template <class T>
void KvProperty::setNumbers(int wanted, const YrArray<T>& values, YrStatus* status)
{
    yrStatusClear(status);
    if (values.size() < 1) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    DocContextSwitch sw(*this, 0);
    int type = 0, propClass = 0, owner = 0;
    if (!sw.entered(status) || !readHead(&type, &propClass, &owner, status))
        return;
    if (type != wanted) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    const int current = countOf(type, status);
    if (failed(status))
        return;
    if (values.size() > current) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    writeValues(propClass, owner, values.size(), values.data(), status);
}

void KvProperty::setIntValues(const YrArray<int>& values, YrStatus* status)
{
    setNumbers(1, values, status);
}

void KvProperty::setDoubleValues(const YrArray<double>& values, YrStatus* status)
{
    setNumbers(2, values, status);
}

void KvProperty::setStringValues(const YrArray<YrString>& values, YrStatus* status)
{
    yrStatusClear(status);
    if (values.size() < 1) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    std::string joined;
    for (int i = 0; i < values.size(); ++i) {
        // A value holding the separator would read back split in two.
        if (values[i].find(kSeparator) != YrString::npos) {
            yrStatusSet(status, YR_NOT_AVAILABLE);
            return;
        }
        if (i > 0)
            joined += kSeparator;
        joined.append(values[i].data(), values[i].size());
    }
    DocContextSwitch sw(*this, 0);
    int type = 0, propClass = 0, owner = 0;
    if (!sw.entered(status) || !readHead(&type, &propClass, &owner, status))
        return;
    if (type != 3) {
        yrStatusSet(status, YR_NOT_AVAILABLE);
        return;
    }
    writeValues(propClass, owner, values.size(), joined.c_str(), status);
}

YrPropClassP KvProperty::getPropClass(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    int propClass = 0;
    if (!sw.entered(status) || readInt(handle_, PROP_CLASS, &propClass, status) != 0)
        return YrPropClassP();
    YrPropClassP found = kvInterfaceOf<YrPropClassP>(kvObjectForEntity(getDocument(), propClass));
    if (!found)
        lowerLayer(status, 0);
    return found;
}

YrObjP KvProperty::getOwner(YrStatus* status)
{
    yrStatusClear(status);
    DocContextSwitch sw(*this, 0);
    int owner = 0;
    if (!sw.entered(status) || readInt(handle_, PROP_OWNER, &owner, status) != 0)
        return YrObjP();
    if (owner == kNoOwner)
        return YrObjP();
    short mask = 0;
    if (edb_str_inq_mask(owner, &mask) != 0 || mask < 1) {
        yrStatusSet(status, YR_NOT_FOUND);
        return YrObjP();
    }
    YrObjP held = kvInterfaceOf<YrObjP>(kvObjectForEntity(getDocument(), owner));
    if (!held)
        yrStatusSet(status, YR_FAILED);
    return held;
}
