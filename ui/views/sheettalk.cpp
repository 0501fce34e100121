#include "ui/views/sheettalk.h"

#include "exchange/files/file_kinds.h"
#include "model/params/yrp_store.h"
#include "platform/com/class_registry.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr yrParameterCode kVports = 5024;    // YRPMX_ACAD_VPORTS
constexpr yrParameterCode kNSpaces = 5028;   // YRPMX_ACAD_NSPACES
constexpr yrParameterCode kNPSpace = 4851;   // YRPMX_ACAD_NPSPACE
constexpr yrParameterCode kLPhase = 4733;    // YRPMX_ACAD_LPHASE
constexpr yrParameterCode kUnit = 20642;     // UNIT
constexpr yrParameterCode kUnitName = 28745; // the document's measure-unit name
constexpr yrParameterCode kLyOption = 5679;  // LY_OPTION
constexpr yrParameterCode kDlgOut = 4316;    // DLG_OUT
constexpr yrParameterCode kLpScale = 40998;  // LP_SCALE

ISheetTalkFile* gConnection = nullptr;

bool unitFromParameters()
{
    char name[64] = {};
    yrp_get_gcv(kUnitName, sizeof name, name);
    return yrp_giv(kUnit) == 0 && std::strcmp(name, "Q8MeasureUnit.Inch") == 0;
}

void noPreparation(const char*)
{
}

int noDrawingViews(const double*, const float*, double, const double*)
{
    return 1;
}

yr_layout_services gLayout{unitFromParameters, noPreparation, noDrawingViews};

// The view-creation parameters of one layout view.
void setViewParameters(double scale)
{
    struct {
        yrParameterCode code;
        int value;
    } const values[] = {{kLyOption, 2}, {36930, 0}, {36980, 1}, {36979, 1}, {36984, 1}, {36985, 1},
                        {36957, 1},     {37059, 1}, {37058, 1}, {36986, 1}, {36987, 0}, {36981, 0},
                        {36982, 0},     {36993, 0}, {37047, 1}, {36910, 1}};
    for (const auto& v : values)
        yrp_set_giv(v.code, v.value);
    yrp_set_gdv(kLpScale, scale);
}

} // namespace

yr_layout_services& yrLayoutServices()
{
    return gLayout;
}

void yrLayoutServicesReset()
{
    gLayout = yr_layout_services{unitFromParameters, noPreparation, noDrawingViews};
}

int yr_sheettalk_active()
{
    return gConnection ? 1 : 0;
}

void yr_sheettalk_release()
{
    if (gConnection)
        gConnection->Release();
    gConnection = nullptr;
}

int yr_sheettalk_open(const char* path)
{
    yrp_set_giv(kVports, 0);
    char configuration[260] = {};
    if (!path || !yr_cerca_file("bin/odwg_ini.dat", configuration))
        return 1;
    yr_sheettalk_release();
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"SheetTalk.SheetTalkPlugin", &clsid);
    if (FAILED(hr))
        return hr;
    ISheetTalkPlugin* plugin = nullptr;
    hr = CoCreateInstance(clsid, nullptr, 7, kv_iid_of<ISheetTalkPlugin>, reinterpret_cast<void**>(&plugin));
    if (FAILED(hr) || !plugin)
        return FAILED(hr) ? hr : E_FAIL;
    ISheetTalkLine* line = nullptr;
    hr = plugin->Line(&line);
    if (SUCCEEDED(hr) && line) {
        BSTR file = kvBstrFromUtf8(path);
        BSTR config = kvBstrFromUtf8(configuration);
        ISheetTalkFile* connection = nullptr;
        hr = line->Open(file, config, &connection);
        SysFreeString(file);
        SysFreeString(config);
        if (SUCCEEDED(hr) && connection)
            gConnection = connection;
        else if (SUCCEEDED(hr))
            hr = E_FAIL;
    } else if (SUCCEEDED(hr)) {
        hr = E_FAIL;
    }
    if (line)
        line->Release();
    plugin->Release();
    if (FAILED(hr))
        return hr;

    int paper = 0, model = 0;
    if (FAILED(hr = gConnection->PaperSpaceCount(&paper)) || FAILED(hr = gConnection->HasModelSpace(&model))) {
        yr_sheettalk_release();
        return hr;
    }
    if (paper < 0) {
        yr_sheettalk_release();
        return E_INVALIDARG;
    }
    const int spaces = paper + (model ? 1 : 0);
    yrp_set_giv(kNSpaces, spaces);
    yrp_set_giv(kNPSpace, paper);
    if (spaces < 2) {
        yr_sheettalk_release();
        return 1;
    }
    int viewports = 0;
    if (FAILED(hr = gConnection->HasViewports(&viewports))) {
        yr_sheettalk_release();
        return hr;
    }
    if (viewports)
        yrp_set_giv(kVports, 1);
    return 0;
}

int yr_sheettalk_import_layouts(const char* name)
{
    if (!gConnection)
        return 0;
    const double factor = gLayout.unitIsInch() ? 25.4 : 1.0;
    const int layout = yrp_giv(kLPhase) - 2;
    int count = 0;
    HRESULT hr = gConnection->ViewportCount(layout, &count);
    if (FAILED(hr))
        return hr;
    if (count < 0)
        return E_INVALIDARG;
    // Everything is read and checked before any view exists.
    struct View {
        double v[7];
    };
    std::vector<View> views(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double* v = views[std::size_t(i)].v;
        hr = gConnection->ViewportData(layout, i + 1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        if (FAILED(hr))
            return hr;
        for (double x : views[std::size_t(i)].v)
            if (!std::isfinite(x))
                return E_INVALIDARG;
        if (v[4] <= 0 || v[2] < 0 || v[3] < 0)
            return E_INVALIDARG;
        for (int k : {0, 1, 2, 3, 5, 6})
            v[k] *= factor; // lengths only: the scale is a ratio
    }
    const int lyOption = yrp_giv(kLyOption);
    const int dlgOut = yrp_giv(kDlgOut);
    yrp_set_giv(kDlgOut, 0);
    gLayout.prepareLayout(name);
    int result = 0;
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const View& view : views) {
        const double* v = view.v;
        setViewParameters(v[4]);
        const float window[4] = {float(v[0] - v[2] * 0.5 / v[4]), float(v[0] + v[2] * 0.5 / v[4]),
                                 float(v[1] - v[3] * 0.5 / v[4]), float(v[1] + v[3] * 0.5 / v[4])};
        const double placement[3] = {v[5], v[6], 0};
        if (gLayout.createView(identity, window, v[4], placement) != 0 && result == 0)
            result = 1;
    }
    yrp_set_giv(kDlgOut, dlgOut);
    yrp_set_giv(kLyOption, lyOption);
    return result;
}
