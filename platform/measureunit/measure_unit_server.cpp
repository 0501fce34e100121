#include "measureunit/measure_unit.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/class_factory.h"
#include "com/com_object.h"
#include "com/connection_point.h"
#include "ole/ole.h"
#include "win32/standin.h"

namespace {

constexpr char kComponent[] = "MeasureUnit.MeasureUnitManager";
constexpr char16_t kAutoSystem[] = u"AutoSystem";
constexpr double kPi = 3.14159265358979323846;

// The order of the catalogue for managers made from now on.
bool gReversedCatalogue = false;

// The settings a manager keeps for every dimension changed since it was
// loaded or saved.
struct Dirty {
    bool on = false;
};

std::u16string key(const char* tail)
{
    return kvUtf8ToUtf16(std::string("Q8MeasureUnit.") + tail);
}

HRESULT giveText(const std::u16string& text, BSTR* out)
{
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::u16string keyOf(BSTR text)
{
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

template <class I, class Impl>
HRESULT giveObject(Impl* object, I** out)
{
    if (!out) return E_POINTER;
    *out = object;
    object->AddRef();
    return S_OK;
}

// ---- units ----------------------------------------------------------------------------------

// One unit: 1 unit = factor base units of its dimension.
class Unit : public KvDispatchStub<IMuUnitItem>, public IMuUnit {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IMuUnitItem>, KvEntryVia<IDispatch, IMuUnitItem>, KvEntry<IMuUnit>>;

    Unit(std::u16string key, std::string symbol, double factor, int system)
        : key_(std::move(key)), symbol_(std::move(symbol)), factor_(factor), system_(system)
    {
    }

    HRESULT name(BSTR* out) override { return giveText(key_, out); }
    HRESULT toBase(double value, double* out) override
    {
        if (!out) return E_POINTER;
        *out = value * factor_;
        return S_OK;
    }
    HRESULT fromBase(double baseValue, double* out) override
    {
        if (!out) return E_POINTER;
        *out = baseValue / factor_;
        return S_OK;
    }
    HRESULT format(double baseValue, BSTR* out) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g %s", baseValue / factor_, symbol_.c_str());
        return giveText(kvUtf8ToUtf16(text), out);
    }
    HRESULT system(LONG* out) override
    {
        if (!out) return E_POINTER;
        *out = system_;
        return S_OK;
    }

    const std::u16string& key() const { return key_; }
    const std::string& symbol() const { return symbol_; }

private:
    std::u16string key_;
    std::string symbol_;
    double factor_;
    int system_;
};

using UnitRef = KvComPtr<KvComObject<Unit>>;

// A value of one unit in another unit of the same dimension.
HRESULT convert(Unit* from, Unit* to, double value, double* out)
{
    if (!out) return E_POINTER;
    if (!from || !to) return E_FAIL;
    double base = 0;
    from->toBase(value, &base);
    return to->fromBase(base, out);
}

// ---- collections ------------------------------------------------------------------------------

class Collection : public KvDispatchStub<IMuCollection> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuCollection>, KvEntryVia<IDispatch, IMuCollection>>;

    explicit Collection(std::vector<KvComPtr<IDispatch>> items) : items_(std::move(items)) {}

    HRESULT count(LONG* out) override
    {
        if (!out) return E_POINTER;
        *out = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT item(LONG position, IDispatch** out) override
    {
        if (!out) return E_POINTER;
        if (position < 1 || position > static_cast<LONG>(items_.size())) return E_INVALIDARG;
        return items_[position - 1].copyTo(out);
    }

private:
    std::vector<KvComPtr<IDispatch>> items_;
};

HRESULT giveCollection(std::vector<KvComPtr<IDispatch>> items, IMuCollection** out)
{
    if (!out) return E_POINTER;
    return KvComObject<Collection>::createInstance(kv_iid_of<IMuCollection>, reinterpret_cast<void**>(out),
                                                   std::move(items));
}

// ---- dimensions -------------------------------------------------------------------------------

class Dimension : public KvDispatchStub<IMuDimension>, public IConnectionPointContainer {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuDimension>, KvEntryVia<IDispatch, IMuDimension>,
                                            KvEntry<IConnectionPointContainer>>;

    Dimension(std::u16string key, std::vector<UnitRef> units, std::u16string metricModel,
              std::u16string imperialModel, std::shared_ptr<Dirty> dirty)
        : key_(std::move(key)), units_(std::move(units)), display_(metricModel), model_(metricModel),
          metricModel_(std::move(metricModel)), imperialModel_(std::move(imperialModel)), dirty_(std::move(dirty))
    {
    }
    Dimension(const Dimension&) = delete;
    Dimension& operator=(const Dimension&) = delete;

    void finalRelease() { events_.unadviseAll(); }

    HRESULT name(BSTR* out) override { return giveText(key_, out); }
    HRESULT units(IMuCollection** out) override;
    HRESULT unitByName(BSTR k, IMuUnitItem** out) override
    {
        if (!out) return E_POINTER;
        Unit* u = unit(keyOf(k));
        if (!u) return E_INVALIDARG;
        return giveObject<IMuUnitItem>(static_cast<IMuUnitItem*>(u), out);
    }
    HRESULT converter(IMuConverter** out) override;
    HRESULT setDisplayUnit(BSTR k) override
    {
        if (!unit(keyOf(k))) return E_INVALIDARG;
        changed(display_, keyOf(k));
        return S_OK;
    }
    HRESULT displayUnit(BSTR* out) override { return giveText(display_, out); }
    HRESULT setModelUnit(BSTR k) override
    {
        const std::u16string wanted = keyOf(k);
        if (wanted != kAutoSystem && !unit(wanted)) return E_INVALIDARG;
        changed(model_, wanted);
        return S_OK;
    }
    HRESULT modelUnit(BSTR* out) override
    {
        Unit* u = modelUnitRef();
        if (!u) return E_FAIL;
        return giveText(u->key(), out);
    }
    HRESULT setUnitSystem(LONG system) override
    {
        if (system != 1 && system != 2) return E_INVALIDARG;
        changed(system_, static_cast<int>(system));
        return S_OK;
    }
    // The subscribers' answers do not stop the refresh: each is asked.
    HRESULT refresh() override
    {
        events_.fire<_IDimensionEvents>(
            [this](_IDimensionEvents* sink) { return sink->unitsRequest(static_cast<IMuDimension*>(this)); });
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        return kvEnumConnectionPoints({&events_}, out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        if (!out) return E_POINTER;
        if (iid != kv_iid_of<_IDimensionEvents>) return kvFindConnectionPoint({&events_}, iid, out);
        *out = &traced_;
        traced_.AddRef();
        return S_OK;
    }

    // The settings as one line: key, display unit, model unit, system.
    std::u16string settings() const
    {
        return key_ + u'\t' + display_ + u'\t' + model_ + u'\t' + (system_ == 2 ? u'2' : u'1');
    }
    // Takes the settings of a line written by settings(); a unit this
    // dimension does not have leaves that setting as it is.
    void restore(const std::u16string& display, const std::u16string& model, int system)
    {
        if (unit(display)) display_ = display;
        if (model == kAutoSystem || unit(model)) model_ = model;
        if (system == 1 || system == 2) system_ = system;
    }

    Unit* unit(const std::u16string& k) const
    {
        for (const UnitRef& u : units_)
            if (u->key() == k) return u.get();
        return nullptr;
    }
    Unit* displayUnitRef() const { return unit(display_); }
    Unit* modelUnitRef() const
    {
        if (model_ == kAutoSystem) return unit(system_ == 2 ? imperialModel_ : metricModel_);
        return unit(model_);
    }
    const std::vector<UnitRef>& unitList() const { return units_; }
    const std::u16string& key() const { return key_; }

private:
    template <class T>
    void changed(T& field, const T& value)
    {
        if (field != value) dirty_->on = true;
        field = value;
    }

    // The subscriptions of _IDimensionEvents as clients see them: each
    // subscription and its end are traced.
    class TracedPoint final : public IConnectionPoint {
    public:
        TracedPoint(Dimension* owner, KvConnectionPoint* inner) : owner_(owner), inner_(inner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            if (!ppv) return E_POINTER;
            *ppv = nullptr;
            if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
            *ppv = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return inner_->AddRef(); }
        ULONG Release() override { return inner_->Release(); }
        HRESULT GetConnectionInterface(IID* iid) override { return inner_->GetConnectionInterface(iid); }
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override
        {
            return inner_->GetConnectionPointContainer(out);
        }
        HRESULT Advise(IUnknown* sink, DWORD* cookie) override
        {
            kvStandinTrace(kComponent, "advise", kvUtf16ToUtf8(owner_->key()));
            return inner_->Advise(sink, cookie);
        }
        HRESULT Unadvise(DWORD cookie) override
        {
            kvStandinTrace(kComponent, "unadvise", kvUtf16ToUtf8(owner_->key()));
            return inner_->Unadvise(cookie);
        }
        HRESULT EnumConnections(IEnumConnections** out) override { return inner_->EnumConnections(out); }

    private:
        Dimension* owner_;
        KvConnectionPoint* inner_;
    };

    std::u16string key_;
    std::vector<UnitRef> units_;
    std::u16string display_;
    std::u16string model_;
    std::u16string metricModel_;
    std::u16string imperialModel_;
    int system_ = 1;
    std::shared_ptr<Dirty> dirty_;
    KvConnectionPoint events_{this, kv_iid_of<_IDimensionEvents>};
    TracedPoint traced_{this, &events_};
};

HRESULT Dimension::units(IMuCollection** out)
{
    if (!out) return E_POINTER;
    std::vector<KvComPtr<IDispatch>> list;
    list.reserve(units_.size());
    for (const UnitRef& u : units_) list.emplace_back(static_cast<IMuUnitItem*>(u.get()));
    return giveCollection(std::move(list), out);
}

// ---- converter --------------------------------------------------------------------------------

// Holds its dimension, whose current display and model units it converts
// between.
class Converter : public KvDispatchStub<IMuConverter> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuConverter>, KvEntryVia<IDispatch, IMuConverter>>;

    explicit Converter(KvComObject<Dimension>* d) : dim_(d) {}

    HRESULT toBase(double displayValue, double* out) override
    {
        return convert(dim_->displayUnitRef(), dim_->modelUnitRef(), displayValue, out);
    }
    HRESULT fromBase(double modelValue, double* out) override
    {
        return convert(dim_->modelUnitRef(), dim_->displayUnitRef(), modelValue, out);
    }
    HRESULT format(double modelValue, BSTR* out) override
    {
        if (!out) return E_POINTER;
        Unit* display = dim_->displayUnitRef();
        Unit* model = dim_->modelUnitRef();
        if (!display || !model) return E_FAIL;
        double base = 0;
        model->toBase(modelValue, &base);
        return display->format(base, out);
    }
    HRESULT parse(BSTR text, double* out) override
    {
        if (!out) return E_POINTER;
        const std::string narrow = kvBstrToUtf8(text);
        const char* begin = narrow.c_str();
        char* end = nullptr;
        const double v = std::strtod(begin, &end);
        if (end == begin || !std::isfinite(v)) return E_INVALIDARG;
        while (*end == ' ') ++end;
        Unit* unit = dim_->displayUnitRef();
        if (*end) {
            // A trailing symbol names the unit the value is written in.
            unit = nullptr;
            for (const UnitRef& u : dim_->unitList())
                if (!unit && u->symbol() == end) unit = u.get();
            if (!unit) return E_INVALIDARG;
        }
        return convert(unit, dim_->modelUnitRef(), v, out);
    }

private:
    KvComPtr<KvComObject<Dimension>> dim_;
};

HRESULT Dimension::converter(IMuConverter** out)
{
    if (!out) return E_POINTER;
    return KvComObject<Converter>::createInstance(kv_iid_of<IMuConverter>, reinterpret_cast<void**>(out),
                                                  static_cast<KvComObject<Dimension>*>(this));
}

// ---- manager ----------------------------------------------------------------------------------

// The manager keeps the settings of its dimensions in a stream of its own
// format: one line per dimension, "key TAB display TAB model TAB system",
// in UTF-8.
class Manager : public KvDispatchStub<IMuManager>, public IPersistStream {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuManager>, KvEntryVia<IDispatch, IMuManager>,
                                            KvEntry<IPersistStream>, KvEntryVia<IPersist, IPersistStream>>;

    HRESULT finalConstruct();
    void finalRelease()
    {
        dims_.clear();
        kvStandinTrace(kComponent, "release");
    }

    HRESULT dimensions(IMuCollection** out) override
    {
        if (!out) return E_POINTER;
        std::vector<KvComPtr<IDispatch>> list;
        list.reserve(dims_.size());
        for (const auto& d : dims_) list.emplace_back(static_cast<IMuDimension*>(d.get()));
        return giveCollection(std::move(list), out);
    }
    HRESULT dimensionByName(BSTR k, IMuDimension** out) override
    {
        if (!out) return E_POINTER;
        const std::u16string wanted = keyOf(k);
        for (const auto& d : dims_)
            if (d->key() == wanted) return giveObject<IMuDimension>(static_cast<IMuDimension*>(d.get()), out);
        return E_INVALIDARG;
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_MeasureUnitManager;
        return S_OK;
    }
    HRESULT IsDirty() override { return dirty_->on ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, int clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        if (!size) return E_POINTER;
        size->QuadPart = kvUtf16ToUtf8(allSettings()).size();
        return S_OK;
    }

private:
    std::u16string allSettings() const
    {
        std::u16string text;
        for (const auto& d : dims_) text += d->settings() + u'\n';
        return text;
    }

    std::vector<KvComPtr<KvComObject<Dimension>>> dims_;
    std::shared_ptr<Dirty> dirty_ = std::make_shared<Dirty>();
};

// Settings streams are small; a longer one is not ours.
constexpr ULONG kMaxSettings = 1 << 20;

HRESULT Manager::Save(IStream* stream, int clearDirty)
{
    if (!stream) return E_POINTER;
    kvStandinTrace(kComponent, "save");
    const std::string text = kvUtf16ToUtf8(allSettings());
    ULONG written = 0;
    const HRESULT hr = stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    if (FAILED(hr)) return hr;
    if (written != text.size()) return STG_E_MEDIUMFULL;
    if (clearDirty) dirty_->on = false;
    return S_OK;
}

HRESULT Manager::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    kvStandinTrace(kComponent, "load");
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
        if (FAILED(hr)) return hr;
        if (got == 0) break;
        bytes.append(buffer, std::min<ULONG>(got, sizeof buffer));
        if (bytes.size() > kMaxSettings) return STG_E_READFAULT;
    }
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::u16string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(kvUtf8ToUtf16(line.substr(start, tab == std::string::npos ? tab : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != 4 || fields[3].size() != 1) continue;
        for (const auto& d : dims_)
            if (d->key() == fields[0]) d->restore(fields[1], fields[2], fields[3][0] - u'0');
    }
    dirty_->on = false;
    return S_OK;
}

struct UnitRow {
    const char* key;
    const char* symbol;
    double factor;
    int system;
};

HRESULT Manager::finalConstruct()
{
    kvStandinTrace(kComponent, "create");
    HRESULT failed = S_OK;
    auto add = [&](const char* dim, std::initializer_list<UnitRow> rows, const char* metric, const char* imperial) {
        std::vector<UnitRef> units;
        std::vector<UnitRow> ordered(rows);
        if (gReversedCatalogue) std::reverse(ordered.begin(), ordered.end());
        for (const UnitRow& r : ordered) {
            KvComObject<Unit>* u = nullptr;
            const HRESULT hr = KvComObject<Unit>::createInstance(&u, key(r.key), r.symbol, r.factor, r.system);
            if (FAILED(hr)) {
                failed = hr;
                return;
            }
            units.emplace_back(u);
        }
        KvComObject<Dimension>* d = nullptr;
        const HRESULT hr =
            KvComObject<Dimension>::createInstance(&d, key(dim), std::move(units), key(metric), key(imperial), dirty_);
        if (FAILED(hr))
            failed = hr;
        else
            dims_.emplace_back(d);
    };
    // The linear units in the order of the linear unit codes 0-12.
    add("Linear",
        {{"Millimeter", "mm", 1.0, 1},
         {"Inch", "in", 25.4, 2},
         {"Micron", "um", 0.001, 1},
         {"Centimeter", "cm", 10.0, 1},
         {"Meter", "m", 1000.0, 1},
         {"Microinch", "uin", 0.0000254, 2},
         {"Mil", "mil", 0.0254, 2},
         {"Foot", "ft", 304.8, 2},
         {"Kilometer", "km", 1e6, 1},
         {"Mile", "mi", 1609344.0, 2},
         {"Yard", "yd", 914.4, 2},
         {"Angstrom", "A", 1e-7, 1},
         {"Nanometer", "nm", 1e-6, 1}},
        "Millimeter", "Inch");
    add("Angle", {{"Degree", "deg", 1.0, 1}, {"Radian", "rad", 180.0 / kPi, 1}, {"Grad", "grad", 0.9, 1}}, "Degree",
        "Degree");
    add("Area",
        {{"SquareMillimeter", "mm2", 1.0, 1},
         {"SquareCentimeter", "cm2", 100.0, 1},
         {"SquareDecimeter", "dm2", 10000.0, 1},
         {"SquareMeter", "m2", 1e6, 1},
         {"SquareInch", "in2", 645.16, 2}},
        "SquareMillimeter", "SquareInch");
    add("Volume",
        {{"CubeMillimeter", "mm3", 1.0, 1},
         {"CubeCentimeter", "cm3", 1000.0, 1},
         {"CubeDecimeter", "dm3", 1e6, 1},
         {"CubeMeter", "m3", 1e9, 1},
         {"CubeInch", "in3", 16387.064, 2}},
        "CubeMillimeter", "CubeInch");
    add("Mass", {{"Gram", "g", 1.0, 1}, {"Kilogram", "kg", 1000.0, 1}, {"Pound", "lb", 453.59237, 2}}, "Gram",
        "Pound");
    add("Time", {{"Second", "s", 1.0, 1}, {"Minute", "min", 60.0, 1}, {"Hour", "h", 3600.0, 1}}, "Second", "Second");
    add("InertiaMoment", {{"GramSquareMillimeter", "g*mm2", 1.0, 1}, {"KilogramSquareMeter", "kg*m2", 1e9, 1}},
        "GramSquareMillimeter", "GramSquareMillimeter");
    add("Dimension.Mlll",
        {{"GramOnCubeMillimeter", "g/mm3", 1.0, 1},
         {"GramOnCubeCentimeter", "g/cm3", 0.001, 1},
         {"KilogramOnCubeMeter", "kg/m3", 1e-6, 1},
         {"PoundOnCubeInch", "lb/in3", 453.59237 / 16387.064, 2}},
        "GramOnCubeMillimeter", "PoundOnCubeInch");
    add("Dimension.l", {{"PerMillimeter", "1/mm", 1.0, 1}, {"PerInch", "1/in", 1.0 / 25.4, 2}}, "PerMillimeter",
        "PerInch");
    add("Dimension.ll", {{"PerSquareMillimeter", "1/mm2", 1.0, 1}, {"PerSquareInch", "1/in2", 1.0 / 645.16, 2}},
        "PerSquareMillimeter", "PerSquareInch");
    if (gReversedCatalogue) std::reverse(dims_.begin(), dims_.end());
    return failed;
}

} // namespace

HRESULT kvRegisterMeasureUnitClasses()
{
    static const HRESULT registered = kvRegisterStdClass<Manager>(CLSID_MeasureUnitManager, kComponent);
    return registered;
}

void kvMeasureUnitReverseCatalogue(bool reversed)
{
    gReversedCatalogue = reversed;
}
