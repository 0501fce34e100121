#include "variables/measure_unit_server.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/com/bstr.h"

namespace {

constexpr char16_t kAutoSystem[] = u"AutoSystem";
constexpr double kPi = 3.14159265358979323846;

std::u16string key(const char* tail)
{
    return kvUtf8ToUtf16(std::string("Q8MeasureUnit.") + tail);
}

} // namespace

// ---- units ------------------------------------------------------------------------------

HRESULT MuUnit::name(std::u16string& out) const
{
    out = key_;
    return S_OK;
}

HRESULT MuUnit::toBase(double value, double& out) const
{
    out = value * factor_;
    return S_OK;
}

HRESULT MuUnit::fromBase(double baseValue, double& out) const
{
    out = baseValue / factor_;
    return S_OK;
}

HRESULT MuUnit::format(double baseValue, std::u16string& out) const
{
    double v = 0;
    fromBase(baseValue, v);
    char text[64];
    std::snprintf(text, sizeof text, "%g %s", v, symbol_.c_str());
    out = kvUtf8ToUtf16(text);
    return S_OK;
}

HRESULT MuUnit::system(int& out) const
{
    out = system_;
    return S_OK;
}

// ---- converter ----------------------------------------------------------------------------

namespace {

// A value of one unit in another unit of the same dimension.
HRESULT convert(const MuUnit* from, const MuUnit* to, double value, double& out)
{
    if (!from || !to) return E_FAIL;
    double base = 0;
    from->toBase(value, base);
    return to->fromBase(base, out);
}

} // namespace

HRESULT MuConverter::toBase(double displayValue, double& out) const
{
    return convert(dim_.displayUnitRef(), dim_.modelUnitRef(), displayValue, out);
}

HRESULT MuConverter::fromBase(double modelValue, double& out) const
{
    return convert(dim_.modelUnitRef(), dim_.displayUnitRef(), modelValue, out);
}

HRESULT MuConverter::format(double modelValue, std::u16string& out) const
{
    const MuUnit* display = dim_.displayUnitRef();
    const MuUnit* model = dim_.modelUnitRef();
    if (!display || !model) return E_FAIL;
    double base = 0;
    model->toBase(modelValue, base);
    return display->format(base, out);
}

HRESULT MuConverter::parse(const std::u16string& text, double& out) const
{
    const std::string narrow = kvUtf16ToUtf8(text);
    const char* begin = narrow.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return E_INVALIDARG;
    while (*end == ' ') ++end;
    const MuUnit* unit = dim_.displayUnitRef();
    if (*end) {
        // A trailing symbol names the unit the value is written in.
        unit = nullptr;
        int count = 0;
        dim_.unitCount(count);
        for (int i = 1; i <= count && !unit; ++i) {
            const MuUnit* u = nullptr;
            dim_.unitItem(i, u);
            if (u->symbol() == end) unit = u;
        }
        if (!unit) return E_INVALIDARG;
    }
    return convert(unit, dim_.modelUnitRef(), v, out);
}

// ---- dimensions ---------------------------------------------------------------------------

MuDimension::MuDimension(std::u16string key, std::vector<MuUnit> units, std::u16string metricModel,
                         std::u16string imperialModel)
    : key_(std::move(key)), units_(std::move(units)), display_(metricModel), model_(metricModel),
      metricModel_(std::move(metricModel)), imperialModel_(std::move(imperialModel)), converter_(*this)
{
}

HRESULT MuDimension::name(std::u16string& out) const
{
    out = key_;
    return S_OK;
}

HRESULT MuDimension::unitCount(int& out) const
{
    out = static_cast<int>(units_.size());
    return S_OK;
}

HRESULT MuDimension::unitItem(int position, const MuUnit*& out) const
{
    if (position < 1 || position > static_cast<int>(units_.size())) return E_INVALIDARG;
    out = &units_[position - 1];
    return S_OK;
}

const MuUnit* MuDimension::unit(const std::u16string& k) const
{
    for (const MuUnit& u : units_) {
        std::u16string n;
        u.name(n);
        if (n == k) return &u;
    }
    return nullptr;
}

HRESULT MuDimension::unitByName(const std::u16string& k, const MuUnit*& out) const
{
    const MuUnit* u = unit(k);
    if (!u) return E_INVALIDARG;
    out = u;
    return S_OK;
}

HRESULT MuDimension::converter(const MuConverter*& out) const
{
    out = &converter_;
    return S_OK;
}

HRESULT MuDimension::setDisplayUnit(const std::u16string& k)
{
    if (!unit(k)) return E_INVALIDARG;
    display_ = k;
    return S_OK;
}

HRESULT MuDimension::displayUnit(std::u16string& out) const
{
    out = display_;
    return S_OK;
}

HRESULT MuDimension::setModelUnit(const std::u16string& k)
{
    if (k != kAutoSystem && !unit(k)) return E_INVALIDARG;
    model_ = k;
    return S_OK;
}

const MuUnit* MuDimension::modelUnitRef() const
{
    if (model_ == kAutoSystem) return unit(system_ == 2 ? imperialModel_ : metricModel_);
    return unit(model_);
}

HRESULT MuDimension::modelUnit(std::u16string& out) const
{
    const MuUnit* u = modelUnitRef();
    if (!u) return E_FAIL;
    return u->name(out);
}

HRESULT MuDimension::setUnitSystem(int system)
{
    if (system != 1 && system != 2) return E_INVALIDARG;
    system_ = system;
    return S_OK;
}

HRESULT MuDimension::refresh()
{
    // A sink may unadvise while it runs: walk a copy.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) sink(*this);
    return S_OK;
}

int MuDimension::advise(UnitsRequest sink)
{
    sinks_.emplace_back(nextCookie_, std::move(sink));
    return nextCookie_++;
}

void MuDimension::unadvise(int cookie)
{
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first == cookie) {
            sinks_.erase(it);
            return;
        }
    }
}

// ---- manager --------------------------------------------------------------------------------

MuManager::MuManager()
{
    auto add = [this](const char* dim, std::vector<MuUnit> units, const char* metric, const char* imperial) {
        dims_.push_back(std::make_unique<MuDimension>(key(dim), std::move(units), key(metric), key(imperial)));
    };
    // The linear units in the order of the linear unit codes 0-12.
    add("Linear",
        {{key("Millimeter"), "mm", 1.0, 1},     {key("Inch"), "in", 25.4, 2},
         {key("Micron"), "um", 0.001, 1},       {key("Centimeter"), "cm", 10.0, 1},
         {key("Meter"), "m", 1000.0, 1},        {key("Microinch"), "uin", 0.0000254, 2},
         {key("Mil"), "mil", 0.0254, 2},        {key("Foot"), "ft", 304.8, 2},
         {key("Kilometer"), "km", 1e6, 1},      {key("Mile"), "mi", 1609344.0, 2},
         {key("Yard"), "yd", 914.4, 2},         {key("Angstrom"), "A", 1e-7, 1},
         {key("Nanometer"), "nm", 1e-6, 1}},
        "Millimeter", "Inch");
    add("Angle",
        {{key("Degree"), "deg", 1.0, 1}, {key("Radian"), "rad", 180.0 / kPi, 1}, {key("Grad"), "grad", 0.9, 1}},
        "Degree", "Degree");
    add("Area",
        {{key("SquareMillimeter"), "mm2", 1.0, 1},
         {key("SquareCentimeter"), "cm2", 100.0, 1},
         {key("SquareDecimeter"), "dm2", 10000.0, 1},
         {key("SquareMeter"), "m2", 1e6, 1},
         {key("SquareInch"), "in2", 645.16, 2}},
        "SquareMillimeter", "SquareInch");
    add("Volume",
        {{key("CubeMillimeter"), "mm3", 1.0, 1},
         {key("CubeCentimeter"), "cm3", 1000.0, 1},
         {key("CubeDecimeter"), "dm3", 1e6, 1},
         {key("CubeMeter"), "m3", 1e9, 1},
         {key("CubeInch"), "in3", 16387.064, 2}},
        "CubeMillimeter", "CubeInch");
    add("Mass", {{key("Gram"), "g", 1.0, 1}, {key("Kilogram"), "kg", 1000.0, 1}, {key("Pound"), "lb", 453.59237, 2}},
        "Gram", "Pound");
    add("Time", {{key("Second"), "s", 1.0, 1}, {key("Minute"), "min", 60.0, 1}, {key("Hour"), "h", 3600.0, 1}},
        "Second", "Second");
    add("InertiaMoment",
        {{key("GramSquareMillimeter"), "g*mm2", 1.0, 1}, {key("KilogramSquareMeter"), "kg*m2", 1e9, 1}},
        "GramSquareMillimeter", "GramSquareMillimeter");
    add("Dimension.Mlll",
        {{key("GramOnCubeMillimeter"), "g/mm3", 1.0, 1},
         {key("GramOnCubeCentimeter"), "g/cm3", 0.001, 1},
         {key("KilogramOnCubeMeter"), "kg/m3", 1e-6, 1},
         {key("PoundOnCubeInch"), "lb/in3", 453.59237 / 16387.064, 2}},
        "GramOnCubeMillimeter", "PoundOnCubeInch");
    add("Dimension.l", {{key("PerMillimeter"), "1/mm", 1.0, 1}, {key("PerInch"), "1/in", 1.0 / 25.4, 2}},
        "PerMillimeter", "PerInch");
    add("Dimension.ll",
        {{key("PerSquareMillimeter"), "1/mm2", 1.0, 1}, {key("PerSquareInch"), "1/in2", 1.0 / 645.16, 2}},
        "PerSquareMillimeter", "PerSquareInch");
}

HRESULT MuManager::dimensionCount(int& out)
{
    ++collectionCalls_;
    out = static_cast<int>(dims_.size());
    return S_OK;
}

HRESULT MuManager::dimensionItem(int position, MuDimension*& out)
{
    if (position < 1 || position > static_cast<int>(dims_.size())) return E_INVALIDARG;
    out = dims_[position - 1].get();
    return S_OK;
}

HRESULT MuManager::dimensionByName(const std::u16string& k, MuDimension*& out)
{
    for (auto& d : dims_) {
        std::u16string n;
        d->name(n);
        if (n == k) {
            out = d.get();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}
