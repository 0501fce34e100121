#include "variables/measure_units.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include "model/params/yrp_store.h"
#include "platform/com/bstr.h"
#include "variables/measure_unit_server.h"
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
// EP_USERUNIT: module 1, text row 73.
constexpr yrParameterCode kEpUserUnit = (1 << 14) | (3 << 12) | 73;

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

struct State {
    MuManager* manager = nullptr;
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

MuDimension* dimension(const char16_t* key)
{
    MuDimension* d = nullptr;
    if (!g.manager || !key || g.manager->dimensionByName(key, d) != S_OK) return nullptr;
    return d;
}

const MuConverter* converterOf(const char16_t* key)
{
    MuDimension* d = dimension(key);
    const MuConverter* c = nullptr;
    if (!d || d->converter(c) != S_OK) return nullptr;
    return c;
}

const MuUnit* inchUnit()
{
    MuDimension* d = dimension(kLinear);
    const MuUnit* u = nullptr;
    if (!d || d->unitByName(u"Q8MeasureUnit.Inch", u) != S_OK || !u->hasUnitInterface()) return nullptr;
    return u;
}

double unitCall(double x, HRESULT (MuUnit::*op)(double, double&) const)
{
    const MuUnit* u = inchUnit();
    double out = 0;
    return u && (u->*op)(x, out) == S_OK ? out : x;
}

double converterCall(const char16_t* dim, double x, HRESULT (MuConverter::*op)(double, double&) const)
{
    const MuConverter* c = converterOf(dim);
    double out = 0;
    return c && (c->*op)(x, out) == S_OK ? out : x;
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
    MuDimension* d = dimension(kDensity);
    if (!d) return x;
    std::u16string display;
    std::u16string model;
    d->displayUnit(display);
    d->modelUnit(model);
    d->setDisplayUnit(u"Q8MeasureUnit.GramOnCubeCentimeter");
    d->setModelUnit(u"AutoSystem");
    const double r = fn(x);
    d->setDisplayUnit(display);
    d->setModelUnit(model);
    return r;
}

} // namespace

void muSetManager(MuManager* manager)
{
    g.manager = manager;
    g.caches.clear();
}

MuManager* muManager()
{
    return g.manager;
}

HRESULT muBuildCaches()
{
    Caches& c = g.caches;
    c.clear();
    if (!g.manager) return E_FAIL;
    int n = 0;
    HRESULT hr = g.manager->dimensionCount(n);
    if (hr != S_OK) return hr;
    for (int w = n; w >= 1; --w) {
        MuDimension* d = nullptr;
        std::u16string dkey;
        if ((hr = g.manager->dimensionItem(w, d)) != S_OK || (hr = d->name(dkey)) != S_OK) return hr;
        const std::string dnarrow = kvUtf16ToUtf8(dkey);
        const bool linear = dkey == kLinear;
        c.dimByKeyW[dkey] = w;
        c.dimKeyW[w] = dkey;
        c.dimByKey[dnarrow] = w;
        c.dimKey[w] = dnarrow;
        int m = 0;
        if ((hr = d->unitCount(m)) != S_OK) return hr;
        for (int x = m; x >= 1; --x) {
            const MuUnit* u = nullptr;
            std::u16string ukey;
            if ((hr = d->unitItem(x, u)) != S_OK || (hr = u->name(ukey)) != S_OK) return hr;
            const std::string unarrow = kvUtf16ToUtf8(ukey);
            c.unitByKeyW[ukey] = {x, w};
            c.unitKeyW[{x, w}] = ukey;
            c.unitByKey[unarrow] = {x, w};
            c.unitKey[{x, w}] = unarrow;
            int system = 1;
            if (u->hasUnitInterface() && (hr = u->system(system)) != S_OK) return hr;
            const int flag = u->hasUnitInterface() && system != 1 ? 1 : 0;
            c.imperial[unarrow] = flag;
            c.imperialW[ukey] = flag;
            if (linear) c.linearImperial[x] = flag;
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
    if (!g.manager) return E_FAIL;
    MuDimension* d = nullptr;
    HRESULT hr = g.manager->dimensionByName(wide(muDimensionName(dim).c_str()), d);
    if (hr != S_OK) return hr;
    std::u16string display;
    if ((hr = d->refresh()) != S_OK || (hr = d->displayUnit(display)) != S_OK) return hr;
    *unit = static_cast<short>(muUnitIndex(display.c_str()));
    return S_OK;
}

// ---- conversions --------------------------------------------------------------------------

double muConvertUnits(const char16_t* dim, const char16_t* target, double x, const char16_t* source)
{
    if (!dim || !*dim) return x;
    MuDimension* d = dimension(dim);
    const MuUnit* from = nullptr;
    if (!d || !source || d->unitByName(source, from) != S_OK || !from->hasUnitInterface()) return x;
    std::u16string targetKey = target ? target : u"";
    if (!target && d->displayUnit(targetKey) != S_OK) return x;
    const MuUnit* to = nullptr;
    if (d->unitByName(targetKey, to) != S_OK || !to->hasUnitInterface()) return x;
    double base = 0;
    double out = 0;
    if (from->toBase(x, base) != S_OK || to->fromBase(base, out) != S_OK) return x;
    return out;
}

double muModelToUnit(double x, const char16_t* dim, const char16_t* target)
{
    MuDimension* d = dimension(dim);
    std::u16string model;
    if (!d || d->refresh() != S_OK || d->modelUnit(model) != S_OK) return x;
    return muConvertUnits(dim, target, x, model.c_str());
}

double muUnitToModel(double x, const char16_t* dim, const char16_t* source)
{
    MuDimension* d = dimension(dim);
    std::u16string model;
    if (!d || d->refresh() != S_OK || d->modelUnit(model) != S_OK) return x;
    return muConvertUnits(dim, model.c_str(), x, source);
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
    return converterCall(dim, x, &MuConverter::toBase);
}

double muFromBaseInDimension(double x, const char16_t* dim)
{
    return converterCall(dim, x, &MuConverter::fromBase);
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
    const MuConverter* c = converterOf(dim);
    std::u16string out;
    return c && c->format(x, out) == S_OK ? out : std::u16string();
}

std::u16string muFormatValueInUnit(double x, const char16_t* dim, const char16_t* unit)
{
    MuDimension* d = dimension(dim);
    const MuUnit* target = nullptr;
    const MuUnit* model = d ? d->modelUnitRef() : nullptr;
    if (!model || !unit || d->unitByName(unit, target) != S_OK || !target->hasUnitInterface()) return {};
    double base = 0;
    std::u16string out;
    if (model->toBase(x, base) != S_OK || target->format(base, out) != S_OK) return {};
    return out;
}

double muLinearToDisplay(double x)
{
    return muFromBaseInDimension(x, kLinear);
}

double muLinearToModel(double x)
{
    return muToBaseInDimension(x, kLinear);
}

std::string muLengthToString(double x)
{
    const MuConverter* c = converterOf(kLinear);
    std::u16string out;
    return c && c->format(x, out) == S_OK ? kvUtf16ToUtf8(out) : std::string();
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
    return inGcc(x, muDensityToDisplay);
}

double muDensityFromGcc(double x)
{
    return inGcc(x, muDensityToModel);
}

double muParseDensity(const char* text, HRESULT* failure)
{
    const MuConverter* c = converterOf(kDensity);
    if (!c) {
        if (failure) *failure = E_FAIL;
        return 0;
    }
    double v = 0;
    const HRESULT hr = c->parse(wide(text), v);
    if (failure) *failure = hr;
    return v;
}

std::string muFormatDensity(double x)
{
    const MuConverter* c = converterOf(kDensity);
    std::u16string out;
    return c && c->format(x, out) == S_OK ? kvUtf16ToUtf8(out) : std::string();
}

double muBaseToDocUnit(double x)
{
    return g.docUnitConversion && documentInInches() ? unitCall(x, &MuUnit::fromBase) : x;
}

double muDocUnitToBase(double x)
{
    return g.docUnitConversion && documentInInches() ? unitCall(x, &MuUnit::toBase) : x;
}

double muInchToDocUnit(double x)
{
    return documentInInches() ? x : unitCall(x, &MuUnit::toBase);
}

double muMmToInch(double x)
{
    return unitCall(x, &MuUnit::fromBase);
}

double muInchToMm(double x)
{
    return unitCall(x, &MuUnit::toBase);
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
    return yrp_set_gcv(kEpUserUnit, linearUnitCodes[code]);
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
    MuManager* m = g.manager;
    g = State{};
    g.manager = m;
}
