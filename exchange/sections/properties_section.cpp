// Section 5 of the work-area archive.
#include "exchange/sections/properties_section.h"

#include "exchange/sections/stream_items.h"

#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"
#include "model/entparams/yrp_entity.h"
#include "model/storage/archive_stream.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <type_traits>

namespace {

constexpr int kCodeClass = 80;
constexpr int kCodeProperty = 81;
constexpr int kNoRecord = 0x1000B;
constexpr int kRelProperty = 22;
constexpr int kEntityType = 20494;
constexpr int kNameLengthBefore908 = 17;
// Longest name, extra block or text value accepted; a longer length word
// is taken as damage, not as an allocation to try.
constexpr int kMaxText = 1 << 20;
constexpr char kTextureClass[] = "YR_TXT_INT";

std::map<yrw_area_s*, std::unique_ptr<PropStore>>& stores()
{
    static std::map<yrw_area_s*, std::unique_ptr<PropStore>> all;
    return all;
}

PropEntities& defaultEntities()
{
    static PropEntities entities;
    return entities;
}

PropEntities* current = nullptr;

PropEntities& entities()
{
    return current ? *current : defaultEntities();
}

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

// A text of the given capacity; lengths beyond the limit set 0x1000B.
bool readText(yr_save_load& s, int capacity, std::string& out)
{
    out.clear();
    if (capacity <= 0)
        return s.errorWord() == 0;
    if (capacity > kMaxText) {
        s.setError(kNoRecord);
        return false;
    }
    std::vector<char> buffer(size_t(capacity) + 1, 0);
    s.read_text(capacity, buffer.data());
    if (s.errorWord())
        return false;
    out = buffer.data();
    return true;
}

bool readBlock(yr_save_load& s, std::string& out)
{
    int n = 0;
    s >> n;
    if (s.errorWord())
        return false;
    if (n < 0) {
        s.setError(kArcErrBadCode);
        return false;
    }
    return readText(s, n, out);
}

template <class T> void storeValues(PropRecord& r, const std::vector<T>& values)
{
    r.inlineValue = false;
    r.block.resize(values.size() * sizeof(T));
    if (!values.empty())
        std::memcpy(r.block.data(), values.data(), r.block.size());
}

template <class T> void storeInline(PropRecord& r, T value)
{
    static_assert(sizeof(T) <= sizeof r.slot);
    r.inlineValue = true;
    std::memset(r.slot, 0, sizeof r.slot);
    std::memcpy(r.slot, &value, sizeof value);
}

// More than one element into a block (read in chunks, so a count beyond
// the stream ends in its read error), else one element inline.
template <class T> void readNumbers(yr_save_load& s, PropRecord& r)
{
    if (r.count > 1) {
        std::vector<T> values;
        if (wa_items::readCounted(s, r.count, values, [&](int k, T* p) {
                if constexpr (std::is_same_v<T, int>)
                    s.read_ints(k, p);
                else
                    s.read_doubles(k, p);
            }))
            storeValues(r, values);
        return;
    }
    T value = 0;
    s >> value;
    storeInline(r, value);
}

void printHeaderOnce(bool& printed)
{
    if (!printed)
        std::printf("\n\n***WARNIG. User defined class and/or properties lost\n\n");
    printed = true;
}

void eraseObject(PropStore& store, std::list<PropRecord>& list, std::list<PropRecord>::iterator at)
{
    store.dropObject(&*at);
    list.erase(at);
}

// The texture id at byte 8 of the value block; resolved, it is kept by the
// record.
bool resolveTexture(PropRecord& r)
{
    if (r.inlineValue || r.block.size() < 12)
        return false;
    std::int32_t id = 0;
    std::memcpy(&id, r.block.data() + 8, sizeof id);
    r.texture = entities().resolveTexture(id);
    return r.texture != nullptr;
}

} // namespace

std::int32_t PropStore::addObject(const void* record)
{
    objects.push_back(record);
    return std::int32_t(objects.size());
}

void PropStore::dropObject(const void* record)
{
    for (const void*& o : objects)
        if (o == record)
            o = nullptr;
}

const void* PropStore::object(std::int32_t handle) const
{
    if (handle <= 0 || size_t(handle) > objects.size())
        return nullptr;
    return objects[size_t(handle - 1)];
}

PropStore& propStoreOf(yrw_area_s* area)
{
    std::unique_ptr<PropStore>& s = stores()[area];
    if (!s)
        s = std::make_unique<PropStore>();
    return *s;
}

void propStoreRemoveArea(yrw_area_s* area)
{
    stores().erase(area);
}

int PropEntities::setAttribute(int entity, std::int32_t handle)
{
    return edb_str_set_attrs(entity, &handle, int(sizeof handle));
}

void PropEntities::dropProperty(int owner, int property)
{
    edb_relationt_remove(owner, property, kRelProperty);
    short mask = 0;
    if (edb_str_inq_mask(property, &mask) == 0 && mask > 0)
        edb_str_set_mask(property, -mask);
}

int PropEntities::entityType(int entity)
{
    int type = -1;
    if (yrp_get_eiv(entity, kEntityType, &type) != 0)
        return -1;
    return type;
}

std::shared_ptr<void> PropEntities::resolveTexture(int)
{
    return nullptr;
}

void wa_set_prop_entities(PropEntities* e)
{
    current = e;
}

int wa_read_pcl_record(yr_save_load& s, PropClassRecord& r)
{
    const int v = version();
    int length = kNameLengthBefore908;
    if (v >= 908)
        s >> length;
    if (s.errorWord())
        return s.errorWord();
    if (length < 0)
        return kArcErrBadCode;
    if (!readText(s, length, r.name) || !readBlock(s, r.extra1) || !readBlock(s, r.extra2))
        return s.errorWord() ? s.errorWord() : kArcErrBadCode;
    s >> r.entity >> r.kind >> r.elementSize >> r.count;
    s >> r.flags >> r.word1 >> r.word2;
    if (r.kind == 1)
        s >> r.intMin >> r.intMax;
    else if (r.kind == 2)
        s >> r.realMin >> r.realMax;
    else if (r.kind == 3)
        s >> r.blockLimit;
    char terminator = 0;
    s.get(terminator);
    if (s.errorWord())
        return s.errorWord();
    if (v <= 909 && (r.name == "YR_COMP_NAME" || r.name == "YR_COMP_SECT"))
        r.flags |= kPropCompNameFlag;
    return 0;
}

int wa_read_prop_record(yr_save_load& s, PropRecord& r)
{
    s >> r.first >> r.entity >> r.owner >> r.kind >> r.size >> r.count >> r.word1 >> r.word2;
    if (s.errorWord())
        return s.errorWord();
    if (r.kind == 1)
        readNumbers<int>(s, r);
    else if (r.kind == 2)
        readNumbers<double>(s, r);
    else if (r.kind == 3) {
        std::string text;
        if (r.size > 8) {
            if (readText(s, r.size, text)) {
                r.inlineValue = false;
                r.block.assign(size_t(r.size), 0);
                std::memcpy(r.block.data(), text.data(), text.size());
            }
        } else if (readText(s, 8, text)) {
            r.inlineValue = true;
            std::memset(r.slot, 0, sizeof r.slot);
            std::memcpy(r.slot, text.data(), std::min<size_t>(text.size(), sizeof r.slot));
            r.size = 8;
        }
    }
    char terminator = 0;
    s.get(terminator);
    return s.errorWord();
}

int wa_read_props_section(yr_save_load& s)
{
    PropStore& store = propStoreOf(yrw_area_inquire());
    PropEntities& db = entities();
    auto cls = store.classes.end();
    bool classDropped = false;
    bool printed = false;
    int classesLost = 0, deleted = 0, propertiesLost = 0;
    int status = 0;
    std::list<PropRecord>::iterator previous;
    bool havePrevious = false;

    for (;;) {
        const unsigned code = s.read_code_value();
        if (s.errorWord() || code == 0) {
            status = s.errorWord() ? s.errorWord() : kArcErrBadCode;
            break;
        }
        if (code == kArcSectionEnd)
            break;
        if (code == kCodeClass) {
            if (classDropped && cls != store.classes.end()) {
                store.dropObject(&*cls);
                store.classes.erase(cls);
            }
            classDropped = false;
            havePrevious = false;
            cls = store.classes.emplace(store.classes.end());
            const int rc = wa_read_pcl_record(s, *cls);
            const std::int32_t handle = store.addObject(&*cls);
            if (rc == 0 && db.setAttribute(cls->entity, handle) == EDB_ERR_HANDLE) {
                printHeaderOnce(printed);
                std::printf("Lost user defined class %s\n", cls->name.c_str());
                store.dropObject(&*cls);
                ++classesLost;
                // The record stays until the next class so that its
                // properties can still be deleted in order.
                classDropped = true;
            }
            if (rc != 0) {
                // An incomplete class is not kept.
                if (!classDropped)
                    store.dropObject(&*cls);
                store.classes.erase(cls);
                cls = store.classes.end();
                classDropped = false;
                status = rc;
                break;
            }
            continue;
        }
        if (code == kCodeProperty) {
            if (cls == store.classes.end())
                return kNoRecord;
            auto at = cls->properties.emplace(havePrevious ? std::next(previous) : cls->properties.end());
            const int rc = wa_read_prop_record(s, *at);
            if (rc != 0) {
                cls->properties.erase(at);
                status = rc;
                break;
            }
            bool resolved = true;
            if (cls->name == kTextureClass)
                resolved = resolveTexture(*at);
            const std::int32_t handle = store.addObject(&*at);
            const int attr = db.setAttribute(at->entity, handle);
            if (classDropped || !resolved) {
                db.dropProperty(at->owner, at->entity);
                eraseObject(store, cls->properties, at);
                --cls->count;
                ++deleted;
                continue;
            }
            if (attr == EDB_ERR_HANDLE) {
                printHeaderOnce(printed);
                std::printf("Lost user defined property (class %s, property id %d, entity id %d, entity type %d)\n",
                            cls->name.c_str(), at->entity, at->owner, db.entityType(at->owner));
                eraseObject(store, cls->properties, at);
                --cls->count;
                ++propertiesLost;
                continue;
            }
            previous = at;
            havePrevious = true;
            continue;
        }
        status = kArcErrBadCode;
        break;
    }
    if (classDropped && cls != store.classes.end())
        store.classes.erase(cls);
    if (printed) {
        std::printf("\n");
        std::printf("Total class lost        : %d\n", classesLost);
        std::printf("Total properties deleted: %d\n", deleted);
        std::printf("Total properties lost   : %d\n", propertiesLost);
    }
    std::fflush(stdout);
    return status;
}

namespace {

void writeTextField(yr_save_load& s, const std::string& text)
{
    if (text.empty()) {
        s << 0;
        return;
    }
    s << int(text.size() + 1);
    s.write_text(text.c_str());
}

void writeClassRecord(yr_save_load& s, const PropClassRecord& c, int count)
{
    s.write_code(kCodeClass);
    s << int(c.name.size() + 1);
    s.write_text(c.name.c_str());
    writeTextField(s, c.extra1);
    writeTextField(s, c.extra2);
    s << c.entity << c.kind << c.elementSize << count << c.flags << c.word1 << c.word2;
    if (c.kind == 1)
        s << c.intMin << c.intMax;
    else if (c.kind == 2)
        s << c.realMin << c.realMax;
    else if (c.kind == 3)
        s << c.blockLimit;
    s.put(char(0));
}

// The value as the reader takes it back: arrays and long texts from the
// block, single values and short texts from the inline slot.
void writePropRecord(yr_save_load& s, const PropRecord& p)
{
    s.write_code(kCodeProperty);
    s << p.first << p.entity << p.owner << p.kind << p.size << p.count << p.word1 << p.word2;
    const unsigned char* value = p.inlineValue ? p.slot : p.block.data();
    const size_t held = p.inlineValue ? sizeof p.slot : p.block.size();
    if (p.kind == 1 || p.kind == 2) {
        const size_t element = p.kind == 1 ? sizeof(int) : sizeof(double);
        const size_t n = p.count > 1 ? size_t(p.count) : 1;
        std::vector<unsigned char> bytes(n * element, 0);
        std::memcpy(bytes.data(), value, std::min(held, bytes.size()));
        if (p.kind == 1)
            s.write_ints(int(n), reinterpret_cast<const int*>(bytes.data()));
        else
            s.write_doubles(int(n), reinterpret_cast<const double*>(bytes.data()));
    } else if (p.kind == 3) {
        std::string text(reinterpret_cast<const char*>(value), held);
        text.resize(std::strlen(text.c_str()));
        const size_t capacity = p.size > 8 ? size_t(p.size) : 8;
        if (text.size() >= capacity)
            text.resize(capacity - 1);
        s.write_text(text.c_str());
    }
    s.put(char(0));
}

} // namespace

int wa_write_props_section(yr_save_load& s)
{
    PropStore& store = propStoreOf(yrw_area_inquire());
    s.write_section(5);
    for (PropClassRecord& c : store.classes) {
        if (!(c.marked & kPropMarkBit))
            continue;
        c.marked &= ~kPropMarkBit;
        int count = 0;
        for (const PropRecord& p : c.properties)
            count += (p.marked & kPropMarkBit) ? 1 : 0;
        writeClassRecord(s, c, count);
        for (PropRecord& p : c.properties) {
            if (!(p.marked & kPropMarkBit))
                continue;
            p.marked &= ~kPropMarkBit;
            writePropRecord(s, p);
        }
    }
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
