#include "exchange/workareas/scaling_events.h"

#include "exchange/workareas/work_area.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "platform/eventmanager/kem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

ScalingDocument* scaling_seam_no_document();
HRESULT scaling_seam_fire(const char* name, const VARIANT& args);
void scaling_seam_rescale(double);
bool scaling_seam_scale_variables(double, int);
yrw_area_s* scaling_seam_find_area(const char*);
void scaling_seam_convert_history();

namespace {

const scaling_services kDefaults = {scaling_seam_no_document, scaling_seam_fire,      scaling_seam_rescale,
                                    scaling_seam_scale_variables, scaling_seam_find_area, scaling_seam_convert_history};
scaling_services gServices = kDefaults;

// Argument 0 of the event as the elements of a VARIANT array, or false.
bool arrayArgument(Kem::IEvent* event, std::vector<VARIANT>& out, bool needSource)
{
    out.clear();
    if (!event)
        return false;
    if (needSource) {
        IUnknown* source = nullptr;
        if (FAILED(event->GetSource(&source)) || !source)
            return false;
        source->Release();
    }
    VARIANT arg;
    VariantInit(&arg);
    if (FAILED(event->GetArg(0, &arg)))
        return false;
    bool ok = false;
    if (arg.vt == (VT_ARRAY | VT_VARIANT) && arg.parray) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(arg.parray, 1, &lo);
        SafeArrayGetUBound(arg.parray, 1, &hi);
        for (LONG i = lo; i <= hi; ++i) {
            VARIANT v;
            VariantInit(&v);
            SafeArrayGetElement(arg.parray, &i, &v);
            out.push_back(v);
        }
        ok = true;
    }
    VariantClear(&arg);
    return ok;
}

void clearAll(std::vector<VARIANT>& items)
{
    for (VARIANT& v : items)
        VariantClear(&v);
    items.clear();
}

// The value of v converted to the type of out (VT_R8 or VT_I4).
template <class T>
bool convert(const VARIANT& v, T& out)
{
    constexpr VARTYPE vt = std::is_same_v<T, double> ? VT_R8 : VT_I4;
    VARIANT c;
    VariantInit(&c);
    const bool ok = SUCCEEDED(VariantChangeType(&c, const_cast<VARIANT*>(&v), 0, vt));
    if (ok) {
        if constexpr (std::is_same_v<T, double>)
            out = c.dblVal;
        else
            out = c.lVal;
    }
    VariantClear(&c);
    return ok;
}

} // namespace

scaling_services& scaling_neighbours()
{
    return gServices;
}

void scaling_neighbours_reset()
{
    gServices = kDefaults;
}

int ScalingEventListener::onWAScaled(Kem::IEvent* event)
{
    std::vector<VARIANT> items;
    if (!arrayArgument(event, items, true) || items.size() < 3) {
        clearAll(items);
        return 1;
    }
    double factor = 0;
    int unit = 0;
    const bool ok = items[0].vt == VT_BSTR && convert(items[1], factor) && convert(items[2], unit);
    if (ok) {
        const BSTR name = items[0].bstrVal;
        names.emplace_back(name ? std::u16string(name, SysStringLen(name)) : std::u16string());
        factors.push_back(factor);
        units.push_back(unit);
    }
    clearAll(items);
    return ok ? 0 : 1;
}

int ScalingEventListener::onScalingOccurred(Kem::IEvent* event)
{
    std::vector<VARIANT> items;
    double factor = 0;
    int unit = 0;
    const bool ok = arrayArgument(event, items, false) && items.size() >= 2 && convert(items[0], factor) &&
                    convert(items[1], unit);
    clearAll(items);
    if (!ok)
        return 1;
    if (std::fabs(factor - 1.0) > 2.220446049250313e-12)
        gServices.rescaleItems(factor);
    if (gServices.scaleVariables(factor, unit))
        std::printf("All existing variables were correctly scaled.\n");
    else
        std::printf("One or more variables were not scaled because they cannot be classified or they are "
                    "associated with dimensions inconsistently!\n");
    return 0;
}

HRESULT ScalingEventListener::replay()
{
    ScalingDocument* doc = gServices.activeDocument();
    if (!doc)
        return E_FAIL;
    const std::u16string remembered = doc->active();
    const int setting = doc->lookupSetting();
    doc->setLookupSetting(0);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (factors[i] == 1.0)
            continue;
        if (names[i].empty())
            doc->activate(u"");
        else if (!doc->activate(names[i]))
            continue;
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
        if (!array)
            continue;
        VARIANT v;
        LONG index = 0;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = factors[i];
        SafeArrayPutElement(array, &index, &v);
        index = 1;
        v.vt = VT_I4;
        v.lVal = units[i];
        SafeArrayPutElement(array, &index, &v);
        VARIANT args;
        VariantInit(&args);
        args.vt = VT_ARRAY | VT_VARIANT;
        args.parray = array;
        gServices.fire("ScalingOccurred", args);
        VariantClear(&args);
    }
    doc->activate(remembered);
    doc->setLookupSetting(setting);
    return 0;
}

HRESULT WADataConvertionEventListener::onDataConversion(Kem::IEvent* event)
{
    if (!event)
        return E_POINTER;
    VARIANT arg, text;
    VariantInit(&arg);
    VariantInit(&text);
    HRESULT hr = event->GetArg(0, &arg);
    if (SUCCEEDED(hr))
        hr = VariantChangeType(&text, &arg, 0, VT_BSTR);
    if (SUCCEEDED(hr))
        identities.emplace_back(text.bstrVal ? std::u16string(text.bstrVal, SysStringLen(text.bstrVal))
                                             : std::u16string());
    VariantClear(&arg);
    VariantClear(&text);
    return FAILED(hr) ? hr : 0;
}

HRESULT WADataConvertionEventListener::replay()
{
    yrw_area_s* current = yrw_area_inquire();
    if (!current || current->kind != 0)
        return 0;
    for (const std::u16string& id : identities) {
        yrw_area_s* area = nullptr;
        if (id.empty()) {
            area = yrw_area_top();
        } else {
            const std::string text = kvBstrToUtf8(KvBstr(id.c_str()));
            area = gServices.findArea(text.substr(0, 36).c_str());
        }
        if (!area)
            return E_FAIL;
        yrw_area_s* previous = yrw_area_inquire();
        if (area != previous)
            yrw_area_select(area);
        gServices.convertHistory();
        yrw_area_select(previous);
    }
    return 0;
}

void ScalingEventListener::initHandlers()
{
    addOneHandler<&ScalingEventListener::onWAScaled>("WAScaledHandler");
    addOneHandler<&ScalingEventListener::onScalingOccurred>("ScalingOccurredHandler");
}

void WADataConvertionEventListener::initHandlers()
{
    addOneHandler<&WADataConvertionEventListener::onDataConversion>("WADataConvertionHandler");
}
