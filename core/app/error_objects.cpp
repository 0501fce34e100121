#include "model/seams/error_objects.h"

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/app/command_line.h"
#include "model/seams/error_system.h"
#include "core/seams/application_neighbours.h"

#include <cstdio>
#include <cstring>

// ---- CErrorBasic ----------------------------------------------------------------

CErrorBasic::~CErrorBasic()
{
    if (next_)
        next_->Release();
}

HRESULT CErrorBasic::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == kv_iid_of<Iq8error> || riid == kv_iid_of<IErrorInfo>) {
        *ppv = static_cast<Iq8error*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CErrorBasic::AddRef()
{
    return static_cast<ULONG>(++count_);
}

ULONG CErrorBasic::Release()
{
    const LONG n = --count_;
    if (n == 0)
        finalRelease();
    return static_cast<ULONG>(n);
}

HRESULT CErrorBasic::GetGUID(GUID*)
{
    return E_NOTIMPL;
}

HRESULT CErrorBasic::GetSource(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT CErrorBasic::GetDescription(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT CErrorBasic::GetHelpFile(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT CErrorBasic::GetHelpContext(DWORD*)
{
    return E_NOTIMPL;
}

HRESULT CErrorBasic::HandleError(HANDLE_ERROR_OPT, IUnknown*)
{
    return S_OK;
}

HRESULT CErrorBasic::Highlight(LONG)
{
    return S_OK;
}

HRESULT CErrorBasic::get_Severity(LONG* severity)
{
    if (!severity)
        return E_POINTER;
    *severity = 0;
    return S_OK;
}

HRESULT CErrorBasic::GetNextError(IErrorInfo** next)
{
    if (!next)
        return E_POINTER;
    *next = next_;
    if (next_)
        next_->AddRef();
    return S_OK;
}

HRESULT CErrorBasic::SetNextError(IErrorInfo* next)
{
    if (next_)
        next_->Release();
    next_ = next; // the caller's reference is taken over
    return S_OK;
}

HRESULT CWarningBasic::get_Severity(LONG* severity)
{
    if (!severity)
        return E_POINTER;
    *severity = -1;
    return S_OK;
}

// ---- code texts -----------------------------------------------------------------

namespace {

const char* const kTableA[] = {
    ":ydl file not open", ":ydl file cannot open", ":ydl eof", ":ydl str not found", ":ydl index out of range",
    ":ydl str already open", ":ydl str not open", ":ydl cannot allocate", ":ydl element does not match",
    ":ydl file not found", ":ydl text bad length", ":ydl font out of range", ":ydl not initilized",
    ":ydl already initilized", ":ydl bad data", ":ydl no font hdw", ":ydl fail", ":ydl not found",
    ":ydl tml error", ":ydl tml load error"};

const char* const kTableB[] = {
    ":edb file not open", ":edb file cannot open", ":edb eof", ":edb odd file", ":edb str not found",
    ":edb cannot allocate", ":edb already init", ":edb bad offset or length of data", ":edb cannot save file",
    ":edb cannot load file", ":edb too many open files", ":edb bad file id", ":edb property not found",
    ":edb bad file version", ":edb bad endian", ":edb rel not found", ":edb str undefined bbox",
    ":edb obj not found", ":edb max int exceeds"};

const char* const kTableC[] = {
    ":eph bad viewport id", ":eph too many viewports, cannot create", ":eph cannot allocate memory for viewport",
    ":eph NULL vector", ":eph pick list emtpy", ":eph bad value for hither distance",
    ":eph bad value for yon distance", ":eph bad value for view plane distance", ":eph matrix singular"};

std::string gTableD[] = {
    ":ecl cannot allocate", ":ecl cell not found", ":ecl bound not found", ":ecl star not found", ":ecl bad star",
    ":ecl cannot merge", ":ecl nothing to split", ":ecl geom error", ":ecl too many bounds", ":ecl too many stars",
    ":ecl cannot add branch", ":ecl cannot split", ":ecl split bad loop", ":ecl newer cell", ":ecl tab not open",
    ":ecl hist event not found", ":ecl hist event rollback end", ":ecl hist event rollforw end",
    ":ecl hev already undone", ":ecl hev not undone", ":ecl hev replay failed", ":ecl hev already seen",
    ":ecl ars error", ":ecl hev deleted", ":ecl hev parent dead", ":ecl hev cannot undo", ":ecl hev cannot unlink",
    ":ecl hev rel not found", ":ecl dtm pln no ext", ":ecl cannot mark", ":ecl notmf solid", ":ecl open solid",
    ":ecl multishell solid", ":ecl too long", ":ecl hev not updated", ":ecl hev loop", ":ecl hev feat failed",
    ":ecl hev prof not conv", ":ecl hev ref not found", ":ecl hev ref is used", ":ecl norms not consist",
    ":ecl hev bad data", ":ecl hev par not found", ":ecl unlink possible", ":ecl hev undef dir",
    ":ecl hev undef axis", ":ecl ars ref not found", ":ecl dangling reference", ":ecl hev sf part",
    ":ecl unloaded comp", ":ecl hev fxc part", ":ecl simplified comp", ":ecl edge overlap",
    ":ecl hev drvfrm different n", ":ecl not replayable", ":ecl AM replay failed", ":ecl hev cannot reorder",
    ":ecl hev cyclic dependence", ":ecl_hev_replay_serioualy_failed"};
static_assert(sizeof kTableA / sizeof kTableA[0] == 20);
static_assert(sizeof kTableB / sizeof kTableB[0] == 19);
static_assert(sizeof kTableC / sizeof kTableC[0] == 9);
static_assert(sizeof gTableD / sizeof gTableD[0] == 59);

struct CatalogueEntry {
    int code;
    const char* group;
    int number;
};

const CatalogueEntry kTableDCatalogue[] = {
    {1040, "_YR_ALL_", 1436}, {1045, "_YR_SGC_", 72},  {1047, "_YR_ALL_", 908},    {1052, "_YR_SGC_", 78},
    {1055, "_YR_SGC_", 16},   {1056, "_YR_SGC_", 17},  {1057, "_YR_SGC_", 15},     {1060, "_YR_ALL_", 994},
    {1062, "_YR_SGC_", 129},  {1063, "_YR_ALL_", 1436}, {1065, "_YR_SGC_", 171},   {1069, "_YR_SGC_", 181},
    {1070, "_YR_SGC_", 182},  {1071, "_YR_ALL_", 1477}, {1072, "_YR_ALL_", 1435},  {1073, "_SF_PROMPT_", 26},
    {1075, "_SF_PROMPT_", 37}, {1078, "_YR_SGC_", 209}, {1080, "_YR_SGC_", 215},   {1081, "_YR_SGC_", 103},
    {1082, "_YR_ALL_", 994},  {1083, "_YR_SGC_", 72}};

bool gTableDFilled = false;

void fillTableD()
{
    if (gTableDFilled)
        return;
    gTableDFilled = true;
    for (const CatalogueEntry& e : kTableDCatalogue) {
        const char* text = nullptr;
        if (std::strcmp(e.group, "_SF_PROMPT_") == 0) {
            const int base = io_msg_group_base(e.group);
            text = base >= 0 ? io_msg_code(base + e.number) : nullptr;
        } else {
            text = msgText(e.group, e.number);
        }
        // A catalogue without the entry keeps the internal name.
        if (text)
            gTableD[e.code - 1025] = text;
    }
}

// The texts the system gives for the failure codes of this platform.
const char* systemText(LONG code)
{
    switch (static_cast<std::uint32_t>(code)) {
    case 0x80004001u: return "Not implemented";
    case 0x80004002u: return "No such interface supported";
    case 0x80004003u: return "Invalid pointer";
    case 0x80004004u: return "Operation aborted";
    case 0x80004005u: return "Unspecified error";
    case 0x8000FFFFu: return "Catastrophic failure";
    case 0x80070005u: return "Access is denied";
    case 0x8007000Eu: return "Not enough memory resources are available to complete this operation";
    case 0x80070057u: return "The parameter is incorrect";
    default: return nullptr;
    }
}

std::string genericText(LONG code)
{
    const char* format = msgText("_YR_ALL_", 1155);
    if (!format)
        return "Error " + std::to_string(code);
    if (!catalogueFormatMatches(format, "d"))
        return format;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(code));
    return buffer;
}

} // namespace

bool catalogueFormatMatches(const char* text, const char* conversions)
{
    if (!text || !conversions)
        return false;
    const char* want = conversions;
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        if (*p == '\0' || *p != *want)
            return false; // flags, widths, other conversions or too many
        ++want;
    }
    return *want == '\0';
}

const char* errorCodeSource(LONG code)
{
    if (code >= 256 && code <= 276)
        return "ydl";
    if (code >= 512 && code <= 531)
        return "edb";
    if (code >= 768 && code <= 777)
        return "eph";
    if (code >= 1024 && code <= 1083)
        return "ecl";
    return "unknown";
}

std::string errorCodeText(LONG code)
{
    fillTableD();
    std::string text;
    bool chosen = true;
    if (code >= 257 && code <= 276)
        text = kTableA[code - 257];
    else if (code >= 513 && code <= 531)
        text = kTableB[code - 513];
    else if (code >= 769 && code <= 777)
        text = kTableC[code - 769];
    else if (code >= 1025 && code <= 1083)
        text = gTableD[code - 1025];
    else if (code >= 65537 && code <= 66376) {
        const char* m = msgText("_YR_ERR_", code - 65536);
        chosen = m != nullptr;
        if (m)
            text = m;
    } else if (code < 0) {
        const char* m = systemText(code);
        chosen = m != nullptr;
        if (m)
            text = m;
    } else {
        chosen = false;
    }
    if (!chosen || (!text.empty() && text[0] == ':' && !yrDebugOption))
        text = genericText(code);
    return text;
}

void errorCodeText(LONG code, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    std::snprintf(buffer, size, "%s", errorCodeText(code).c_str());
}

HRESULT CErrorInt::GetSource(BSTR* source)
{
    if (!source)
        return E_POINTER;
    *source = kvBstrFromUtf8(errorCodeSource(code_));
    return *source ? S_OK : E_OUTOFMEMORY;
}

HRESULT CErrorInt::GetDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = kvBstrFromUtf8(errorCodeText(code_));
    return *description ? S_OK : E_OUTOFMEMORY;
}

HRESULT CErrorString::GetDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = null_ ? nullptr : kvBstrFromUtf8(text_);
    return S_OK;
}

// ---- reporting operations -----------------------------------------------------------

namespace {

KvComPtr<IErrorSystem> currentErrorSystem()
{
    KvComPtr<IErrorSystem> system;
    KvComPtr<IApplError> applError = theApplError();
    if (applError)
        applError->getSysError(system.put());
    return system;
}

void addToCurrent(IErrorInfo* error, bool closesLevel)
{
    KvComPtr<IErrorInfo> hold(error); // freed here when no system takes it
    KvComPtr<IErrorSystem> system = currentErrorSystem();
    if (!system)
        return;
    system->addError(error);
    if (closesLevel)
        system->prevErrorsHandled();
}

} // namespace

void addSysError(LONG code)
{
    addToCurrent(new CErrorInt(code), false);
}

void addSysErrorText(const char* text)
{
    addToCurrent(new CErrorString(text), true);
}

void addSysErrorInfo(IErrorInfo* error)
{
    if (error)
        addToCurrent(error, false);
}

void errorStateReset()
{
    KvComPtr<IApplError> applError = theApplError();
    if (applError)
        applError->clearAll();
}
