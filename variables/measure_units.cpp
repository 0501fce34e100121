#include "variables/measure_units.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include "model/params/yrp_store.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/measureunit/measure_unit.h"
#include "variables/seams/document_units.h"

const char* const linearUnitCodes[kLinearUnitCodeCount] = {
    "Q8MeasureUnit.Millimeter", "Q8MeasureUnit.Inch",      "Q8MeasureUnit.Micron",
    "Q8MeasureUnit.Centimeter", "Q8MeasureUnit.Meter",     "Q8MeasureUnit.Microinch",
    "Q8MeasureUnit.Mil",        "Q8MeasureUnit.Foot",      "Q8MeasureUnit.Kilometer",
    "Q8MeasureUnit.Mile",       "Q8MeasureUnit.Yard",      "Q8MeasureUnit.Angstrom",
    "Q8MeasureUnit.Nanometer"};
const char16_t* const linearUnitCodesW[kLinearUnitCodeCount] = {
    u"Q8MeasureUnit.Millimeter", u"Q8MeasureUnit.Inch",      u"Q8MeasureUnit.Micron",
    u"Q8MeasureUnit.Centimeter", u"Q8MeasureUnit.Meter",     u"Q8MeasureUnit.Microinch",
    u"Q8MeasureUnit.Mil",        u"Q8MeasureUnit.Foot",      u"Q8MeasureUnit.Kilometer",
    u"Q8MeasureUnit.Mile",       u"Q8MeasureUnit.Yard",      u"Q8MeasureUnit.Angstrom",
    u"Q8MeasureUnit.Nanometer"};

namespace {

constexpr char16_t kLinear[] = u"Q8MeasureUnit.Linear";
constexpr char16_t kDensity[] = u"Q8MeasureUnit.Dimension.Mlll";
constexpr char kDefaultUnit[] = "Q8MeasureUnit.Millimeter";
constexpr char kDefaultDimension[] = "Q8MeasureUnit.Linear";

using UnitPair = std::pair<int, int>; // (unit index, dimension index)

struct Caches {
    std::map<std::u16string, int> dimByKeyW;
    std::map<int, std::u16string> dimKeyW;
    std::map<std::string, int> dimByKey;
    std::map<int, std::string> dimKey;
    std::map<std::u16string, UnitPair> unitByKeyW;
    std::map<UnitPair, std::u16string> unitKeyW;
    std::map<std::string, UnitPair> unitByKey;
    std::map<UnitPair, std::string> unitKey;
    std::map<std::string, int> imperial;
    std::map<std::u16string, int> imperialW;
    std::map<int, int> linearImperial;
    std::map<std::string, int> linearCode;

    void clear() { *this = Caches{}; }
};

struct Server {
    KvComPtr<IMuManager> manager;
    KvComPtr<IMuConverter> linearConverter;
    KvComPtr<IMuUnit> inchUnit;
};

Server server;

struct State {
    Caches caches;
    int globalUserUnitIndex = 1;
    int unitSystemFlag = -1;
    bool docUnitConversion = true;
    int inheritance = 0;
} g;

// Looks a key up; rebuilds the caches once when it is missing.
template <class Map, class Key>
const typename Map::mapped_type* lookup(Map Caches::*map, const Key& key)
{
    auto it = (g.caches.*map).find(key);
    if (it != (g.caches.*map).end()) return &it->second;
    muBuildCaches();
    it = (g.caches.*map).find(key);
    return it != (g.caches.*map).end() ? &it->second : nullptr;
}

std::u16string wide(const char* text)
{
    return text ? kvUtf8ToUtf16(text) : std::u16string();
}

std::u16string text(BSTR b)
{
    return b ? std::u16string(b, SysStringLen(b)) : std::u16string();
}

KvComPtr<IMuDimension> dimension(const char16_t* key)
{
    KvComPtr<IMuDimension> d;
    if (!server.manager || !key) return d;
    const KvBstr k(key);
    server.manager->dimensionByName(k, d.put());
    return d;
}

KvComPtr<IMuConverter> converterOf(IMuDimension* d)
{
    KvComPtr<IMuConverter> c;
    if (d) d->converter(c.put());
    return c;
}

KvComPtr<IMuConverter> converterOf(const char16_t* key)
{
    return converterOf(dimension(key).get());
}

// A unit's unit interface; null when the dimension lacks the unit or the
// unit lacks the interface.
KvComPtr<IMuUnit> unitOf(IMuDimension* d, const std::u16string& key)
{
    KvComPtr<IMuUnitItem> item;
    if (!d || FAILED(d->unitByName(KvBstr(key.c_str()), item.put())) || !item) return {};
    return item.as<IMuUnit>();
}

// A key read from the server ("" on failure).
template <class Obj>
bool readKey(Obj* object, HRESULT (Obj::*get)(BSTR*), std::u16string& out, HRESULT* failure = nullptr)
{
    KvBstr b;
    const HRESULT hr = object ? (object->*get)(b.out()) : E_POINTER;
    if (failure) *failure = hr;
    if (FAILED(hr)) return false;
    out = text(b);
    return true;
}

double unitCall(double x, HRESULT (IMuUnit::*op)(double, double*))
{
    double out = 0;
    return server.inchUnit && SUCCEEDED((server.inchUnit.get()->*op)(x, &out)) ? out : x;
}

double converterCall(IMuConverter* c, double x, HRESULT (IMuConverter::*op)(double, double*))
{
    double out = 0;
    return c && SUCCEEDED((c->*op)(x, &out)) ? out : x;
}

std::u16string formatWith(IMuConverter* c, double x)
{
    KvBstr out;
    return c && SUCCEEDED(c->format(x, out.out())) ? text(out) : std::u16string();
}

bool inchBasedCode(int code)
{
    return code == 1 || code > 4;
}

bool documentInInches()
{
    int code = 0;
    return muDocumentUnitCode(&code) && inchBasedCode(code);
}

// Runs fn with the density dimension shown in g/cm3 and modelled in the
// unit system's unit, restoring both afterwards.
template <class Fn>
double inGcc(double x, Fn fn)
{
    KvComPtr<IMuDimension> d = dimension(kDensity);
    if (!d) return x;
    std::u16string display;
    std::u16string model;
    readKey(d.get(), &IMuDimension::displayUnit, display);
    readKey(d.get(), &IMuDimension::modelUnit, model);
    d->setDisplayUnit(KvBstr(u"Q8MeasureUnit.GramOnCubeCentimeter"));
    d->setModelUnit(KvBstr(u"AutoSystem"));
    const double r = fn(converterOf(d.get()).get(), x);
    d->setDisplayUnit(KvBstr(display.c_str()));
    d->setModelUnit(KvBstr(model.c_str()));
    return r;
}

} // namespace

HRESULT muSetManager(IMuManager* manager)
{
    server = Server{};
    g.caches.clear();
    if (!manager) return S_OK;
    server.manager = manager;
    KvComPtr<IMuDimension> linear = dimension(kLinear);
    if (!linear) return E_INVALIDARG;
    HRESULT hr = linear->converter(server.linearConverter.put());
    if (FAILED(hr)) return hr;
    KvComPtr<IMuUnitItem> inch;
    hr = linear->unitByName(KvBstr(u"Q8MeasureUnit.Inch"), inch.put());
    if (FAILED(hr)) return hr;
    return inch.queryInterface(server.inchUnit.put());
}

IMuManager* muManager()
{
    return server.manager.get();
}

HRESULT muBuildCaches()
{
    Caches& c = g.caches;
    c.clear();
    if (!server.manager) return E_FAIL;
    KvComPtr<IMuCollection> dims;
    LONG n = 0;
    HRESULT hr = server.manager->dimensions(dims.put());
    if (FAILED(hr) || FAILED(hr = dims->count(&n))) return hr;
    for (LONG w = n; w >= 1; --w) {
        KvComPtr<IDispatch> item;
        KvComPtr<IMuDimension> d;
        std::u16string dkey;
        if (FAILED(hr = dims->item(w, item.put())) || FAILED(hr = item.queryInterface(d.put())) ||
            !readKey(d.get(), &IMuDimension::name, dkey, &hr))
            return hr;
        const std::string dnarrow = kvUtf16ToUtf8(dkey);
        const bool linear = dkey == kLinear;
        c.dimByKeyW[dkey] = w;
        c.dimKeyW[w] = dkey;
        c.dimByKey[dnarrow] = w;
        c.dimKey[w] = dnarrow;
        KvComPtr<IMuCollection> units;
        LONG m = 0;
        if (FAILED(hr = d->units(units.put())) || FAILED(hr = units->count(&m))) return hr;
        for (LONG x = m; x >= 1; --x) {
            KvComPtr<IDispatch> unitItem;
            KvComPtr<IMuUnitItem> u;
            std::u16string ukey;
            if (FAILED(hr = units->item(x, unitItem.put())) || FAILED(hr = unitItem.queryInterface(u.put())) ||
                !readKey(u.get(), &IMuUnitItem::name, ukey, &hr))
                return hr;
            const std::string unarrow = kvUtf16ToUtf8(ukey);
            const std::pair<int, int> pair{static_cast<int>(x), static_cast<int>(w)};
            c.unitByKeyW[ukey] = pair;
            c.unitKeyW[pair] = ukey;
            c.unitByKey[unarrow] = pair;
            c.unitKey[pair] = unarrow;
            // A unit without the unit interface counts as metric.
            LONG system = 1;
            const KvComPtr<IMuUnit> face = u.as<IMuUnit>();
            if (face && FAILED(hr = face->system(&system))) return hr;
            const int flag = system != 1 ? 1 : 0;
            c.imperial[unarrow] = flag;
            c.imperialW[ukey] = flag;
            if (linear) c.linearImperial[static_cast<int>(x)] = flag;
        }
    }
    c.dimByKeyW[u""] = 0;
    c.dimKeyW[0] = u"";
    c.dimByKey[""] = 0;
    c.dimKey[0] = "";
    c.unitByKeyW[u""] = {0, 0};
    c.unitKeyW[{0, 0}] = u"";
    c.unitByKey[""] = {0, 0};
    c.unitKey[{0, 0}] = "";
    c.linearImperial[0] = 0;
    c.imperial[""] = 1;
    c.imperialW[u""] = 1;
    for (int i = 0; i < kLinearUnitCodeCount; ++i) c.linearCode[linearUnitCodes[i]] = i;
    return S_OK;
}

// ---- lookups ------------------------------------------------------------------------------

int muDimensionIndex(const char* key)
{
    const int* v = lookup(&Caches::dimByKey, std::string(key ? key : ""));
    return v ? *v : 1;
}

int muDimensionIndex(const char16_t* key)
{
    const int* v = lookup(&Caches::dimByKeyW, std::u16string(key ? key : u""));
    return v ? *v : 1;
}

int muUnitIndex(const char* key)
{
    const UnitPair* v = lookup(&Caches::unitByKey, std::string(key ? key : ""));
    return v ? v->first : 1;
}

int muUnitIndex(const char16_t* key)
{
    const UnitPair* v = lookup(&Caches::unitByKeyW, std::u16string(key ? key : u""));
    return v ? v->first : 1;
}

int muUnitDimensionIndex(const char* key)
{
    const UnitPair* v = lookup(&Caches::unitByKey, std::string(key ? key : ""));
    return v ? v->second : 1;
}

int muUnitDimensionIndex(const char16_t* key)
{
    const UnitPair* v = lookup(&Caches::unitByKeyW, std::u16string(key ? key : u""));
    return v ? v->second : 1;
}

std::string muDimensionName(int dimension)
{
    const std::string* v = lookup(&Caches::dimKey, dimension);
    return v ? *v : kDefaultDimension;
}

std::u16string muDimensionNameW(int dimension)
{
    const std::u16string* v = lookup(&Caches::dimKeyW, dimension);
    return v ? *v : kLinear;
}

std::string muUnitName(int unit, int dimension)
{
    const std::string* v = lookup(&Caches::unitKey, UnitPair{unit, dimension});
    return v ? *v : kDefaultUnit;
}

std::u16string muUnitNameW(int unit, int dimension)
{
    const std::u16string* v = lookup(&Caches::unitKeyW, UnitPair{unit, dimension});
    return v ? *v : wide(kDefaultUnit);
}

int muUnitIsImperial(const char* key)
{
    const int* v = lookup(&Caches::imperial, std::string(key ? key : ""));
    return v ? *v : 0;
}

int muUnitIsImperial(const char16_t* key)
{
    const int* v = lookup(&Caches::imperialW, std::u16string(key ? key : u""));
    return v ? *v : 1;
}

int muUnitIsImperialAt(int unit, int dimension)
{
    return muUnitIsImperial(muUnitName(unit, dimension).c_str());
}

int muUnitIsImperialAtW(int unit, int dimension)
{
    return muUnitIsImperial(muUnitNameW(unit, dimension).c_str());
}

int muLinearUnitIsImperial(int unit)
{
    const auto& m = g.caches.linearImperial;
    if (unit < 0 || unit >= static_cast<int>(m.size())) unit = 0;
    const auto it = m.find(unit);
    return it != m.end() ? it->second : 0;
}

int muLinearUnitCode(const char* key)
{
    if (g.caches.linearCode.empty()) muBuildCaches();
    const auto it = g.caches.linearCode.find(key ? key : "");
    return it != g.caches.linearCode.end() ? it->second : 0;
}

HRESULT muCurrentDisplayUnit(short dim, short* unit)
{
    if (!unit) return E_INVALIDARG;
    if (!server.manager) return E_FAIL;
    KvComPtr<IMuDimension> d;
    HRESULT hr = server.manager->dimensionByName(KvBstr(muDimensionName(dim).c_str()), d.put());
    if (FAILED(hr)) return hr;
    std::u16string display;
    if (FAILED(hr = d->refresh()) || !readKey(d.get(), &IMuDimension::displayUnit, display, &hr)) return hr;
    *unit = static_cast<short>(muUnitIndex(display.c_str()));
    return S_OK;
}

// ---- conversions --------------------------------------------------------------------------

double muConvertUnits(const char16_t* dim, const char16_t* target, double x, const char16_t* source)
{
    if (!dim || !*dim) return x;
    KvComPtr<IMuDimension> d = dimension(dim);
    const KvComPtr<IMuUnit> from = source ? unitOf(d.get(), source) : KvComPtr<IMuUnit>();
    if (!from) return x;
    std::u16string targetKey = target ? target : u"";
    if (!target && !readKey(d.get(), &IMuDimension::displayUnit, targetKey)) return x;
    const KvComPtr<IMuUnit> to = unitOf(d.get(), targetKey);
    double base = 0;
    double out = 0;
    if (!to || FAILED(from->toBase(x, &base)) || FAILED(to->fromBase(base, &out))) return x;
    return out;
}

namespace {

// The model unit of a dimension after its subscribers have set it.
bool refreshedModelUnit(const char16_t* dim, std::u16string& model)
{
    KvComPtr<IMuDimension> d = dimension(dim);
    return d && SUCCEEDED(d->refresh()) && readKey(d.get(), &IMuDimension::modelUnit, model);
}

} // namespace

double muModelToUnit(double x, const char16_t* dim, const char16_t* target)
{
    std::u16string model;
    return refreshedModelUnit(dim, model) ? muConvertUnits(dim, target, x, model.c_str()) : x;
}

double muUnitToModel(double x, const char16_t* dim, const char16_t* source)
{
    std::u16string model;
    return refreshedModelUnit(dim, model) ? muConvertUnits(dim, model.c_str(), x, source) : x;
}

double muModelToUnit(double x, const char* dim, const char* target)
{
    const std::u16string t = wide(target);
    return muModelToUnit(x, wide(dim).c_str(), target ? t.c_str() : nullptr);
}

double muUnitToModel(double x, const char* dim, const char* source)
{
    return muUnitToModel(x, wide(dim).c_str(), wide(source).c_str());
}

double muToBaseInDimension(double x, const char16_t* dim)
{
    return converterCall(converterOf(dim).get(), x, &IMuConverter::toBase);
}

double muFromBaseInDimension(double x, const char16_t* dim)
{
    return converterCall(converterOf(dim).get(), x, &IMuConverter::fromBase);
}

double muToBaseInDimension(double x, const char* dim)
{
    return muToBaseInDimension(x, wide(dim).c_str());
}

double muFromBaseInDimension(double x, const char* dim)
{
    return muFromBaseInDimension(x, wide(dim).c_str());
}

std::u16string muFormatValue(double x, const char16_t* dim)
{
    if (!dim || !*dim) {
        std::ostringstream s;
        s << x;
        return wide(s.str().c_str());
    }
    return formatWith(converterOf(dim).get(), x);
}

std::u16string muFormatValueInUnit(double x, const char16_t* dim, const char16_t* unit)
{
    KvComPtr<IMuDimension> d = dimension(dim);
    std::u16string modelKey;
    if (!unit || !readKey(d.get(), &IMuDimension::modelUnit, modelKey)) return {};
    const KvComPtr<IMuUnit> model = unitOf(d.get(), modelKey);
    const KvComPtr<IMuUnit> target = unitOf(d.get(), unit);
    double base = 0;
    KvBstr out;
    if (!model || !target || FAILED(model->toBase(x, &base)) || FAILED(target->format(base, out.out()))) return {};
    return text(out);
}

double muLinearToDisplay(double x)
{
    return converterCall(server.linearConverter.get(), x, &IMuConverter::fromBase);
}

double muLinearToModel(double x)
{
    return converterCall(server.linearConverter.get(), x, &IMuConverter::toBase);
}

std::string muLengthToString(double x)
{
    return kvUtf16ToUtf8(formatWith(server.linearConverter.get(), x));
}

char* muLengthToText(double x, char* buffer, int size)
{
    if (!buffer || size <= 0) return buffer;
    const std::string text = muLengthToString(x);
    const std::size_t n = text.size() < static_cast<std::size_t>(size) ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

double muDensityToDisplay(double x)
{
    return muFromBaseInDimension(x, kDensity);
}

double muDensityToModel(double x)
{
    return muToBaseInDimension(x, kDensity);
}

double muDensityToGcc(double x)
{
    return inGcc(x, [](IMuConverter* c, double v) { return converterCall(c, v, &IMuConverter::fromBase); });
}

double muDensityFromGcc(double x)
{
    return inGcc(x, [](IMuConverter* c, double v) { return converterCall(c, v, &IMuConverter::toBase); });
}

double muParseDensity(const char* text, HRESULT* failure)
{
    const KvComPtr<IMuConverter> c = converterOf(kDensity);
    if (!c) {
        if (failure) *failure = E_FAIL;
        return 0;
    }
    double v = 0;
    const HRESULT hr = c->parse(KvBstr(text ? text : ""), &v);
    if (failure) *failure = hr;
    return v;
}

std::string muFormatDensity(double x)
{
    return kvUtf16ToUtf8(formatWith(converterOf(kDensity).get(), x));
}

double muBaseToDocUnit(double x)
{
    return g.docUnitConversion && documentInInches() ? unitCall(x, &IMuUnit::fromBase) : x;
}

double muDocUnitToBase(double x)
{
    return g.docUnitConversion && documentInInches() ? unitCall(x, &IMuUnit::toBase) : x;
}

double muInchToDocUnit(double x)
{
    return documentInInches() ? x : unitCall(x, &IMuUnit::toBase);
}

double muMmToInch(double x)
{
    return unitCall(x, &IMuUnit::fromBase);
}

double muInchToMm(double x)
{
    return unitCall(x, &IMuUnit::toBase);
}

// ---- unit state ---------------------------------------------------------------------------

int muUserUnitIndexGlobal()
{
    return g.globalUserUnitIndex;
}

void muSetUserUnitIndexGlobal(int index)
{
    g.globalUserUnitIndex = index;
}

int muSetUserUnitByCode(int code)
{
    if (code < 0 || code >= kLinearUnitCodeCount) return YRP_ERR_OUT_OF_RANGE;
    g.unitSystemFlag = -1;
    return muUserUnitSet(linearUnitCodes[code]);
}

int muCurrentLinearUnitIsImperial()
{
    const int own = muWorkAreaUserUnitIndex();
    return muLinearUnitIsImperial(own >= 0 ? own : g.globalUserUnitIndex);
}

int muUnitSystemFlag()
{
    return g.unitSystemFlag == -1 ? muCurrentLinearUnitIsImperial() : g.unitSystemFlag;
}

void muSetUnitSystemMetric()
{
    g.unitSystemFlag = 0;
}

void muSetUnitSystemImperial()
{
    g.unitSystemFlag = 1;
}

void muSetUnitSystemFollow()
{
    g.unitSystemFlag = -1;
}

void muSelectOtherUnitSystem()
{
    g.unitSystemFlag = muCurrentLinearUnitIsImperial() ? 0 : 1;
}

int muSetDocUnitConversion(int flag)
{
    const int previous = g.docUnitConversion ? 1 : 0;
    g.docUnitConversion = flag != 0;
    return previous;
}

void muSuspendUnitInheritance()
{
    ++g.inheritance;
}

void muResumeUnitInheritance()
{
    if (g.inheritance > 0) --g.inheritance;
}

bool muUnitInheritanceActive()
{
    return g.inheritance <= 0;
}

void muResetState()
{
    g = State{};
}
