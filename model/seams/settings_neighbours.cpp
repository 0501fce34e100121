// Seam bodies of the layers the settings and drafting parameters call (see
// settings_neighbours.h).
#include "model/seams/settings_neighbours.h"

#include "exchange/workareas/work_area.h"
#include "model/seams/application_services.h"
#include "model/seams/undo_neighbours.h"
#include "platform/win32/modules.h"

#include <cstring>

// ---- drawing layer -----------------------------------------------------------------------
int* drwParamInt(int)
{
    return nullptr;
}

double* drwParamReal(int)
{
    return nullptr;
}

char* drwParamText(int, int* capacity)
{
    if (capacity)
        *capacity = 0;
    return nullptr;
}

int (*drwScaleFormatHook)(double, int, char*) = nullptr;
int (*drwScaleParseHook)(const char*, double*) = nullptr;

int drwScaleFormat(double scale, int length, char* buffer)
{
    if (drwScaleFormatHook)
        return drwScaleFormatHook(scale, length, buffer);
    return 0x10002; // no formatter
}

int drwScaleParse(const char* text, double* scale)
{
    if (drwScaleParseHook)
        return drwScaleParseHook(text, scale);
    return 0x10004; // no parser: the text cannot be read
}

DrwViewSession& drwViewSession()
{
    static DrwViewSession session;
    return session;
}

void (*drwWarnSink)(const char*) = [](const char* text) { yr_warn_msgv(1, &text); };

void drwWarnMsg(int number)
{
    const char* text = msgText("_YR_DRF_", number);
    drwWarnSink(text ? text : "");
}

int drwPrefixCheck(const char* prefix)
{
    if (prefix && std::strlen(prefix) >= 32) {
        drwWarnMsg(112);
        return 0x10004;
    }
    return 0;
}

void (*drwParamChangedHook)(int) = nullptr;

void drwParamChanged(int code)
{
    if (drwParamChangedHook)
        drwParamChangedHook(code);
}

int drwWorkingViewId()
{
    return 0;
}

DrwViewSettings* (*drwViewSettingsFindHook)(const char*) = nullptr;

DrwViewSettings* drwViewSettingsFind(const char* name)
{
    return drwViewSettingsFindHook && name ? drwViewSettingsFindHook(name) : nullptr;
}

void viewNameRefresh(DrwViewSettings*, int)
{
}

int agGetInt(int, int, int*)
{
    return 1;
}

int agSetInt(int, int, int)
{
    return 1;
}

int agGetReal(int, int, double*)
{
    return 1;
}

int agSetReal(int, int, double)
{
    return 1;
}

int agGetText(int, int, int, char*)
{
    return 1;
}

int agSetText(int, int, const char*)
{
    return 1;
}

// ---- group module ----------------------------------------------------------------------------
const GroupModule* groupModule = nullptr;

int yr_group_get_kind(int handle, int* type, int* status, int* flag)
{
    if (groupModule)
        return groupModule->getKind(handle, type, status, flag);
    for (int* out : {type, status, flag})
        if (out)
            *out = 0;
    return 1;
}

int yr_group_set_kind(int handle, int type, int status, int flag)
{
    return groupModule ? groupModule->setKind(handle, type, status, flag) : 1;
}

int yr_group_get_orig(int handle, double orig[3])
{
    return groupModule ? groupModule->getOrig(handle, orig) : 1;
}

int yr_group_set_orig(int handle, const double orig[3])
{
    return groupModule ? groupModule->setOrig(handle, orig) : 1;
}

int yr_group_get_name(int handle, char* buffer, int capacity)
{
    return groupModule ? groupModule->getName(handle, buffer, capacity) : 1;
}

int yr_group_set_name(int handle, const char* text, int notify)
{
    return groupModule ? groupModule->setName(handle, text, notify) : 1;
}

int ly_group_get_tipo(int handle, int* out)
{
    int type = 0, status = 0, flag = 0;
    if (yr_group_get_kind(handle, &type, &status, &flag))
        return 1;
    *out = type == 2 ? 0 : 1;
    return 0;
}

int ly_group_get_name(int handle, char* buffer, int capacity)
{
    return yr_group_get_name(handle, buffer, capacity);
}

// ---- drafting settings -------------------------------------------------------------------------
DrfSettings& drfCurrentSettings()
{
    static DrfSettings current;
    return current;
}

void dimSettingsPack(DrfSettings* packed)
{
    *packed = drfCurrentSettings();
}

void dimSettingsUnpack(const DrfSettings* packed)
{
    drfCurrentSettings() = *packed;
}

void lyDrfSettingsLoad(const DrfSettings* record)
{
    drfCurrentSettings() = *record;
}

const DrfEntityStore* drfEntityStore = nullptr;

int ly_drf_symb_get(int handle, char viewName[256], DrfSettings* settings)
{
    return drfEntityStore ? drfEntityStore->symbolGet(handle, viewName, settings) : 1;
}

int ly_drf_symb_rewrite(const char viewName[256], int handle, int)
{
    return drfEntityStore ? drfEntityStore->symbolRewrite(viewName, handle) : 1;
}

int ly_2dsect_get(int handle, DrfSectionRecord* section, DrfSettings* settings)
{
    return drfEntityStore ? drfEntityStore->sectionGet(handle, section, settings) : 1;
}

int ly_2dsect_rewrite(const DrfSectionRecord* section, int handle, int)
{
    return drfEntityStore ? drfEntityStore->sectionRewrite(section, handle) : 1;
}

// ---- dimension, style and colour layers ------------------------------------------------------------
void dimPenWordUpdate()
{
}

void dimRefLineUpdate()
{
}

void dimRefLineSet()
{
}

void dimArrowAlignRefresh()
{
}

bool (*styleEditSessionOpenHook)() = nullptr;

bool styleEditSessionOpen()
{
    return styleEditSessionOpenHook ? styleEditSessionOpenHook() : false;
}

void styleUnitChanging()
{
}

bool styleOfferTextStyle(const char*)
{
    return false;
}

bool styleOfferDimStyle(const char*)
{
    return false;
}

bool (*colorSetAddColorHook)(int, int) = nullptr;

bool colorSetAddColor(int flag, int mode)
{
    return colorSetAddColorHook ? colorSetAddColorHook(flag, mode) : false;
}

void colorSetSelect(int)
{
}

void colorSetReapply()
{
}

// ---- memory library --------------------------------------------------------------------------------
int procMemoryFigure()
{
    using GetMemory = int (*)();
    static GetMemory entry = [] {
        void* module = LoadLibraryA("quantifymemory.dll");
        return module ? reinterpret_cast<GetMemory>(GetProcAddress(module, "GetMemory")) : nullptr;
    }();
    return entry ? entry() : 0;
}

// ---- user interface ------------------------------------------------------------------------------------
int (*unitMeasureEnabledHook)() = nullptr;

int unitMeasureEnabled()
{
    return unitMeasureEnabledHook ? unitMeasureEnabledHook() : 0;
}
