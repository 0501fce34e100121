#include "automation/document/ckv_document.h"

#include "automation/document/document_events.h"
#include "automation/document/document_support.h"
#include "automation/document/documents.h"
#include "automation/document/parameter_values.h"
#include "automation/document/trace_output.h"
#include "core/app/kv_appl_module.h"
#include "core/app/main_initialization.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/geom.h"
#include "model/params/yrp_store.h"
#include "model/seams/application_services.h"
#include "model/undo/undo.h"
#include "model/undo/undo_manager.h"
#include "ui/views/save_document.h"

#include "com/bstr.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <utility>

namespace {

using kvdoc::setStatus;
using kvdoc::text;

constexpr yrParameterCode kNoWarning = 4673;
constexpr yrParameterCode kMruAct = 4246;

CKVDocument* currentDoc()
{
    return CKVDocument::fromKv(kvCurrentDocument());
}

// Makes a document current for the length of a call and brings the
// previous one back afterwards.
class ContextSwitch {
public:
    ContextSwitch(CKVDocument* document, int display) : previous_(currentDoc())
    {
        document->makeCurrent(display);
    }
    ~ContextSwitch()
    {
        if (previous_)
            previous_->makeCurrent(0);
    }
    ContextSwitch(const ContextSwitch&) = delete;
    ContextSwitch& operator=(const ContextSwitch&) = delete;

private:
    CKVDocument* previous_;
};

// Holds an integer parameter at a value and restores it; the first error
// of reading, setting or restoring is kept.
class ForcedParameter {
public:
    ForcedParameter(yrParameterCode code, int value) : code_(code)
    {
        error_ = yrp_get_giv(code, &saved_);
        if (!error_)
            error_ = yrp_set_giv(code, value);
        held_ = error_ == 0;
    }
    int restore()
    {
        if (held_) {
            held_ = false;
            if (const int e = yrp_set_giv(code_, saved_); e && !error_)
                error_ = e;
        }
        return error_;
    }
    ~ForcedParameter() { restore(); }
    int error() const { return error_; }

private:
    yrParameterCode code_;
    int saved_ = 0;
    int error_ = 0;
    bool held_ = false;
};

// Plug-in integer parameter identifiers and the internal codes for writing
// and for reading (0: not translated).
struct IntParameterCode {
    int write;
    int read;
};

const std::map<int, IntParameterCode>& intParameterCodes()
{
    static const std::map<int, IntParameterCode> table = [] {
        std::map<int, IntParameterCode> t;
        auto same = [&t](int id, int code) { t[id] = {code, code}; };
        auto run = [&same](int first, std::initializer_list<int> codes) {
            int id = first;
            for (int c : codes)
                same(id++, c);
        };
        same(100003, 20642);
        run(100004, {20506, 20507, 20508, 20510, 20511, 20512, 20513, 20514});
        run(100015, {20518, 20519, 20558, 20516});
        run(100020, {20559, 20517, 20617, 20629});
        same(100026, 20487);
        t[100033] = {36885, 0};
        t[100034] = {36886, 0};
        t[100035] = {36887, 0};
        t[100036] = {4300, 0};
        run(100038, {20645, 20646, 20647, 20543, 20544});
        t[100043] = {0, 20545};
        same(100044, 20546);
        t[100045] = {0, 20691};
        run(100046, {20692, 20693, 20694, 20535, 20648, 20530, 20531, 20524, 20541, 20538, 20539, 20540,
                     20684, 20687, 20570});
        t[100061] = {20657, 20570};
        t[100062] = {20657, 20570};
        t[100063] = {20659, 20570};
        run(100064, {20667, 20576, 20555, 20696, 20697, 20698, 20699, 20701, 20702, 20703, 20520, 20526,
                     20527, 20525, 20536});
        t[100180] = {0, 20739};
        same(100206, 5265);
        return t;
    }();
    return table;
}

int intParameterCode(int id, bool writing)
{
    const auto& table = intParameterCodes();
    const auto it = table.find(id);
    if (it == table.end())
        return id;
    const int code = writing ? it->second.write : it->second.read;
    return code ? code : id;
}

int doubleParameterCode(int id)
{
    static const std::map<int, int> table = {
        {100012, 57369}, {100013, 57344}, {100014, 57350}, {100019, 24602},
        {100024, 57352}, {100027, 90218}, {100028, 90219}, {100029, 90240},
        {100030, 8380},  {100031, 8197},  {100032, 8196},  {100037, 40998},
    };
    const auto it = table.find(id);
    return it == table.end() ? id : it->second;
}

// The work-area layer has no compression of a work area yet.
int compressCurrentArea()
{
    return -1;
}

} // namespace

std::string forceExtension(const std::string& path, int format, YrStatus* status)
{
    setStatus(status, 0);
    static const char* const extensions[] = {".j5", ".igs", ".vda", ".stp"};
    if (format >= 4 && format <= 6)
        return path;
    if (format < 0 || format > 6) {
        setStatus(status, YR_NOT_SUPPORTED);
        return path;
    }
    const std::string ext = extensions[format];
    const auto at = path.find(ext);
    if (at == std::string::npos || path.size() - at != ext.size())
        return path + ext;
    return path;
}

// ---- construction, attachment and final release ------------------------------------------------

CKVDocument::CKVDocument()
{
    kvApplModule().lock();
}

CKVDocument::~CKVDocument()
{
    kvApplModule().unlock();
}

HRESULT CKVDocument::createInstance(CKVDocument** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CKVDocumentObject* object = nullptr;
    const HRESULT hr = CKVDocumentObject::createInstance(&object);
    if (FAILED(hr))
        return E_OUTOFMEMORY;
    *out = object;
    return S_OK;
}

void CKVDocument::makeWorkAreas(int kind, const char* path)
{
    int error = 0;
    auto* record = new YrWarea(static_cast<IDocument*>(this), kind == 1 ? 1 : 0, path, &error);
    if (!record->valid()) {
        delete record;
        throw error ? error : 1;
    }
    areaRecords_.add(record, true);
    yrw_area_set_top(record->area());
    yrw_area_make_current(record->area());
    topAreaRecord_ = record;
}

int CKVDocument::attachToDocuments(CDocuments* collection, int kind, const char* path)
{
    collection_ = collection;
    if (CKVDocument* current = currentDoc())
        for (auto& m : current->globalsManagers_)
            m->save();
    documentNumber_ = collection->nextDocumentNumber();
    kvSetCurrentDocument(nullptr);
    kind_ = kind == 1 ? 1 : 0;
    try {
        makeWorkAreas(kind, path);
    } catch (int error) {
        return error;
    }
    wrapperFlag_ = 1;
    undoManager_ = std::make_unique<UndoManager>(this);
    makeGlobalsManagers(globalsManagers_);
    for (auto& m : globalsManagers_)
        m->restore();
    displaySwitch_ = 1;
    name_ = kDocumentNamePlaceholder + std::to_string(documentNumber_);
    collection->setChanged();
    closed_ = 0;
    if (kind == 4)
        return applFirstDocumentInit();
    return 0;
}

void CKVDocument::areaGoes(YrWarea* record)
{
    if (record == topAreaRecord_)
        topAreaRecord_ = nullptr;
    if (record->area()) {
        wrapperCache_.eraseArea(record->area());
        wrapperCache2_.eraseArea(record->area());
    }
}

void CKVDocument::disposeWorkAreas()
{
    areaRecords_.clear(this);
    topAreaRecord_ = nullptr;
}

void CKVDocument::dropTemporaryWrappers()
{
    std::vector<IUnknown*> wrappers;
    wrappers.swap(temporaryWrappers_);
    for (IUnknown* w : wrappers)
        if (w)
            w->Release();
}

void CKVDocument::releaseWrappers()
{
    dropTemporaryWrappers();
    wrapperCache_.clear();
    wrapperCache2_.clear();
}

bool CKVDocument::holdsOnlyCacheReferences()
{
    const ULONG count = static_cast<CKVDocumentObject*>(this)->refCount();
    std::size_t held = wrapperCache_.size() + wrapperCache2_.size();
    for (IUnknown* w : temporaryWrappers_)
        held += w != nullptr;
    return count > 0 && count == held;
}

void CKVDocument::releaseWrapperCaches()
{
    if (!holdsOnlyCacheReferences())
        return;
    // The wrappers let go of the document as they go: the guard keeps it
    // whole until they are all gone, and its release may end it.
    AddRef();
    releaseWrappers();
    Release();
}

void CKVDocument::addTemporaryWrapper(IUnknown* object)
{
    if (!object)
        return;
    object->AddRef();
    temporaryWrappers_.push_back(object);
}

void CKVDocument::finalRelease()
{
    kvtrace::setTag("~YrDocument");
    printStatusLine("");
    if (collection_)
        collection_->removeFromList(this);
    if (kvActiveDocument() == this)
        kvSetActiveDocument(nullptr);
    const bool wasCurrent = kvCurrentDocument() == this;
    if (wasCurrent)
        kvSetCurrentDocument(nullptr);
    if (currentUiDocument() == this)
        setCurrentUiDocument(nullptr);
    for (YrViewport*& v : viewports_) {
        if (v)
            v->Release();
        v = nullptr;
    }
    releaseWrappers();
    undoManager_.reset();
    CKVDocument* current = currentDoc();
    if (current)
        for (auto& m : current->globalsManagers_)
            m->save();
    if (!wasCurrent)
        for (auto& m : globalsManagers_)
            m->restore();
    disposeWorkAreas();
    globalsManagers_.clear();
    if (current)
        for (auto& m : current->globalsManagers_)
            m->restore();
    if (linkedObject_) {
        linkedObject_->Release();
        linkedObject_ = nullptr;
    }
    kvtrace::setTag("");
}

// ---- title and status line -------------------------------------------------------------

namespace {

const char* evaluationText()
{
    const char* t = msgText("_YR_ALL_", 1397);
    return t ? t : "";
}

// The file part of a path: behind the last backslash, else the last slash.
std::string filePart(const std::string& path)
{
    auto at = path.rfind('\\');
    if (at == std::string::npos)
        at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The folder part of a path ("" when it has none).
std::string folderPart(const std::string& path)
{
    auto at = path.rfind('\\');
    if (at == std::string::npos)
        at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

HRESULT handOutText(const std::string& value, BSTR* out)
{
    *out = kvBstrFromUtf8(value.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

YrString CKVDocument::storedTitle(YrStatus* status)
{
    setStatus(status, 0);
    if (name_ != evaluationText()) {
        YrStatus st;
        const std::string file = text(fileName(&st));
        if (!file.empty())
            return YrString(file.c_str());
    }
    return YrString(name_.c_str());
}

void CKVDocument::printStatusLine(const char* given)
{
    const int flags = kvtrace::debugFlags();
    if (!(flags & 1))
        return;
    if ((flags & 2) && kvActiveDocument() != this)
        return;
    const int window = windowStatus_;
    if (((flags & 4) && !window) || ((flags & 8) && window))
        return;
    YrStatus st;
    std::string name = given && *given ? std::string(given) : text(fileName(&st));
    name = filePart(name);

    PrintedState now;
    now.printed = true;
    now.name = name;
    now.tag = kvtrace::tag();
    now.active = kvActiveDocument();
    now.current = kvCurrentDocument();
    now.mainRecord = areaRecords_.current();
    now.currentArea = yrw_area_inquire();
    now.window = window;
    now.closed = closed_;
    if (!(flags & 2048) && now == printed_)
        return;

    char buffer[160];
    int n = 0;
    if (name.empty())
        n = std::snprintf(buffer, sizeof buffer, "doc %-3d             ", documentNumber_);
    else
        n = std::snprintf(buffer, sizeof buffer, "%-20s", name.c_str());
    std::string line(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const bool active = now.active == static_cast<const KvDocument*>(this);
    const bool current = now.current == static_cast<const KvDocument*>(this);
    const char* role = active && current ? "attivo e corrente" : active ? "attivo" : current ? "corrente" : "";
    const YrWarea* main = areaRecords_.current();
    const bool mainIsCurrent = main && main->area() && main->area() == yrw_area_inquire();
    std::snprintf(buffer, sizeof buffer, "%-20s%-14s%-10s%-8s", role, mainIsCurrent ? "wa corrente" : "",
                  window ? "visibile" : "", closed_ ? "chiuso" : "");
    line += buffer;
    kvtrace::line(line);
    areaRecords_.dump();
    printed_ = now;
}

// ---- automation members: names, save-as and close -------------------------------------------

HRESULT CKVDocument::get_FullName(BSTR* out)
{
    if (!out)
        return E_POINTER;
    YrStatus st;
    return handOutText(text(fileName(&st)), out);
}

HRESULT CKVDocument::get_Name(BSTR* out)
{
    if (!out)
        return E_POINTER;
    YrStatus st;
    return handOutText(filePart(text(fileName(&st))), out);
}

HRESULT CKVDocument::get_Path(BSTR* out)
{
    if (!out)
        return E_POINTER;
    YrStatus st;
    return handOutText(folderPart(text(fileName(&st))), out);
}

HRESULT CKVDocument::SaveAs(BSTR path)
{
    YrStatus st;
    save(YrString(kvBstrToUtf8(path).c_str()), 0, 6, &st);
    return st.ok() ? S_OK : E_FAIL;
}

HRESULT CKVDocument::Close(VARIANT_BOOL saveChanges, BSTR fileName)
{
    if (saveChanges) {
        YrStatus st;
        const std::string target = fileName ? kvBstrToUtf8(fileName) : text(this->fileName(&st));
        save(YrString(target.c_str()), 0, 6, &st);
        if (!st.ok())
            return E_FAIL;
    }
    // The collection may drop its reference: keep the object alive until
    // the close is over.
    AddRef();
    if (collection_) {
        YrStatus st;
        collection_->close(this, &st);
    }
    Release();
    return S_OK;
}

HRESULT CKVDocument::GetParameters(SAFEARRAY* codes, SAFEARRAY** values)
{
    return kvGetParameters(*this, codes, values, false);
}

// ---- KvDocument -------------------------------------------------------------------------

void CKVDocument::setModified(int, int)
{
    if (yrw_area_s* area = workArea())
        ++area->modifiedCount;
}

yrw_area_s* CKVDocument::workArea()
{
    if (kvCurrentDocument() == this)
        return yrw_area_inquire();
    YrWarea* record = areaRecords_.current();
    return record ? record->area() : nullptr;
}

yrw_area_s* CKVDocument::topArea() const
{
    if (kvCurrentDocument() == this && yrw_area_top())
        return yrw_area_top();
    return topAreaRecord_ ? topAreaRecord_->area() : nullptr;
}

// ---- roles -----------------------------------------------------------------------------

void CKVDocument::makeCurrent(int display)
{
    CKVDocument* current = currentDoc();
    if (current != this) {
        if (current) {
            for (auto& m : current->globalsManagers_)
                m->save();
            YrWarea* main = current->areaRecords_.current();
            if (main && main->area() == yrw_area_top())
                current->topAreaRecord_ = main;
            else if (YrWarea* top = current->areaRecords_.recordOf(yrw_area_top()))
                current->topAreaRecord_ = top;
        }
        kvSetCurrentDocument(this);
        for (auto& m : globalsManagers_)
            m->restore();
    }
    // Without a document window there is no display to make current.
    (void)display;
}

// The role queries leave the status alone.
int CKVDocument::isActive(int& displayCurrent, YrStatus*)
{
    displayCurrent = currentUiDocument() == this ? 1 : 0;
    return kvCurrentDocument() == this ? 1 : 0;
}

void CKVDocument::activateDocument(YrStatus* status)
{
    setStatus(status, 0);
    makeCurrent(1);
    if (yrw_area_s* area = yrw_area_inquire(); area && area->tolerances)
        Geom::tol(static_cast<double>(area->tolerances->tolerance));
    const bool wasActive = kvActiveDocument() == this;
    kvSetActiveDocument(this);
    if (collection_) {
        activationNumber_ = collection_->nextActivation();
        collection_->setChanged();
    }
    if (!windowStatus_)
        setStatus(status, YR_NOT_ACTIVE);
    if (!wasActive)
        fireDocumentEvent("MakeActiveDocument", asIDocument());
}

int CKVDocument::isActivated(YrStatus*)
{
    return kvActiveDocument() == this ? 1 : 0;
}

int CKVDocument::isEmptyDocument(YrStatus* status)
{
    setStatus(status, 0);
    if (areaRecords_.otherCount() != 0)
        return 0;
    const yrw_area_s* area = topArea();
    return area && area->modifiedCount == 0 ? 1 : 0;
}

void CKVDocument::showDocument(YrStatus* status)
{
    setStatus(status, 0);
    ForcedParameter mru(kMruAct, 0);
    makeCurrent(0);
    YrStatus ignored;
    if (!windowStatus_) {
        if (closed_) {
            setClosed(0);
            AddRef(); // the collection's reference again
        }
        if (currentUiDocument() == this)
            setCurrentUiDocument(nullptr);
    }
    activateDocument(&ignored);
}

int CKVDocument::isVisible(YrStatus* status)
{
    setStatus(status, 0);
    return windowStatus_;
}

void CKVDocument::refreshTree(YrStatus* status)
{
    setStatus(status, 0);
    ContextSwitch context(this, 0);
}

// ---- names, kind, viewports ----------------------------------------------------------------

YrString CKVDocument::fileName(YrStatus* status)
{
    setStatus(status, 0);
    const yrw_area_s* area = topArea();
    return YrString(area ? area->name : "");
}

int CKVDocument::documentKind(YrStatus* status)
{
    setStatus(status, 0);
    const YrWarea* main = areaRecords_.current();
    const int kind = main && main->area() ? main->area()->kind : 0;
    if (kind == 0 || kind == 1)
        return kind;
    setStatus(status, YR_NOT_SUPPORTED);
    return 0;
}

void CKVDocument::boundingBox(double box[6], YrStatus* status)
{
    if (box)
        std::fill(box, box + 6, 0.0);
    notBuilt(status);
}

void CKVDocument::redisplay(YrStatus* status)
{
    setStatus(status, windowStatus_ ? 0 : YR_NOT_ACTIVE);
}

void* CKVDocument::windowHandle(YrStatus* status)
{
    setStatus(status, YR_FAILED); // no document window
    return nullptr;
}

int CKVDocument::currentViewport(YrStatus* status)
{
    return notBuilt<int>(status);
}

YrViewport* CKVDocument::viewport(int index, YrStatus* status)
{
    setStatus(status, 0);
    if (index < 1 || index > 4) {
        setStatus(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    YrViewport* v = viewports_[static_cast<std::size_t>(index - 1)];
    if (v)
        v->AddRef();
    return v;
}

void CKVDocument::singleViewport(int, YrStatus* status)
{
    notBuilt(status);
}

int CKVDocument::isSingleViewport(YrStatus* status)
{
    return notBuilt<int>(status);
}

void CKVDocument::manyViewports(int, YrStatus* status)
{
    notBuilt(status);
}

int CKVDocument::colourCount(YrStatus* status)
{
    return notBuilt<int>(status); // no colour sets yet: no colours
}

void CKVDocument::selectColourSet(int index, YrStatus* status)
{
    YrStatus count;
    if (index < 0 || index >= colourCount(&count)) {
        setStatus(status, YR_NOT_AVAILABLE);
        return;
    }
    setStatus(status, YR_FAILED); // no colour-set factory
}

// ---- history, parameters, markers, undo ------------------------------------------------------

void CKVDocument::regenerate(YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::profileOperation(YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::profileOperation2(YrStatus* status)
{
    notBuilt(status);
}

int CKVDocument::getInt(int code, YrStatus* status)
{
    setStatus(status, 0);
    int value = 0;
    if (const int e = yrp_get_giv(intParameterCode(code, false), &value)) {
        setStatus(status, YR_LOWER_LAYER, e);
        return 0;
    }
    return value;
}

void CKVDocument::setInt(int code, int value, YrStatus* status)
{
    setStatus(status, 0);
    if (const int e = yrp_set_giv(intParameterCode(code, true), value))
        setStatus(status, YR_LOWER_LAYER, e);
}

double CKVDocument::getDouble(int code, YrStatus* status)
{
    setStatus(status, 0);
    double value = 0;
    if (const int e = yrp_get_gdv(doubleParameterCode(code), &value)) {
        setStatus(status, YR_LOWER_LAYER, e);
        return 0.0;
    }
    return value;
}

void CKVDocument::setDouble(int code, double value, YrStatus* status)
{
    setStatus(status, 0);
    if (const int e = yrp_set_gdv(doubleParameterCode(code), value))
        setStatus(status, YR_LOWER_LAYER, e);
}

YrString CKVDocument::getString(int code, YrStatus* status)
{
    setStatus(status, 0);
    if (code == 100181) {
        const yrw_area_s* area = yrw_area_inquire();
        return YrString(area ? std::string(area->identity, strnlen(area->identity, kYrwIdentitySize)).c_str()
                             : "");
    }
    if (code == 100182)
        return YrString(name_.c_str());
    // The store keeps texts of up to 4095 bytes: read them whole.
    std::vector<char> buffer(4096);
    if (const int e = yrp_get_gcv(code, static_cast<unsigned>(buffer.size()), buffer.data())) {
        setStatus(status, YR_LOWER_LAYER, e);
        return YrString("");
    }
    return YrString(buffer.data());
}

void CKVDocument::setString(int code, const YrString& value, YrStatus* status)
{
    setStatus(status, 0);
    if (code == 100182) {
        name_ = text(value);
        return;
    }
    if (const int e = yrp_set_gcv(code, text(value).c_str()))
        setStatus(status, YR_LOWER_LAYER, e);
}

Gpoint CKVDocument::getPoint(int, YrStatus* status)
{
    setStatus(status, YR_NOT_SUPPORTED);
    return Gpoint(0, 0, 0, Geom::tol());
}

void CKVDocument::setPoint(int, const Gpoint&, YrStatus* status)
{
    setStatus(status, YR_NOT_SUPPORTED);
}

Gvector CKVDocument::getVector(int, YrStatus* status)
{
    setStatus(status, YR_NOT_SUPPORTED);
    return Gvector();
}

void CKVDocument::setVector(int, const Gvector&, YrStatus* status)
{
    setStatus(status, YR_NOT_SUPPORTED);
}

YrObj* CKVDocument::getEntity(int, YrStatus* status)
{
    setStatus(status, YR_NOT_SUPPORTED);
    return nullptr;
}

void CKVDocument::setEntity(int, YrObj*, YrStatus* status)
{
    // The argument is borrowed for the call: it is not released here.
    setStatus(status, YR_NOT_SUPPORTED);
}

void CKVDocument::markVector(const Gpoint&, const Gvector&, int, YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::markPoint(const Gpoint&, int kind, int, YrStatus* status)
{
    if (kind == -1) {
        setStatus(status, YR_NOT_AVAILABLE);
        return;
    }
    notBuilt(status);
}

void CKVDocument::markText(const YrString&, const Gpoint&, int, int, YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::eraseVectorMark(const Gpoint&, const Gvector&, YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::erasePointMark(const Gpoint&, YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::eraseMarks(YrStatus* status)
{
    notBuilt(status);
}

int CKVDocument::beginUndoGroup(int kind, YrStatus* status)
{
    setStatus(status, 0);
    const int op = kind == 2 ? 1 : kind == 3 ? 2 : kind == 4 ? 6 : 18;
    const int handle = yr_undo_begin_group(op, 0);
    if (handle == -1)
        setStatus(status, YR_LOWER_LAYER, -1);
    return handle;
}

void CKVDocument::forgetUndo(int, YrStatus* status)
{
    setStatus(status, 0);
}

YrComponent* CKVDocument::getActiveComponent(YrStatus* status)
{
    return notBuilt<YrComponent*>(status);
}

void CKVDocument::setActiveComponent(YrComponent*, YrStatus* status)
{
    notBuilt(status);
}

YrSymbol* CKVDocument::getActiveSymbol(YrStatus* status)
{
    return notBuilt<YrSymbol*>(status);
}

void CKVDocument::setActiveSymbol(YrSymbol*, YrStatus* status)
{
    notBuilt(status);
}

YrArs* CKVDocument::arsByName(const YrString&, YrStatus* status)
{
    // No automation wrapper carries a name yet: nothing is found.
    setStatus(status, YR_FAILED);
    return nullptr;
}

void CKVDocument::compress(YrStatus* status)
{
    setStatus(status, 0);
    ContextSwitch context(this, 0);
    ForcedParameter quiet(kNoWarning, 1);
    if (quiet.error()) {
        setStatus(status, YR_LOWER_LAYER, quiet.error());
        return;
    }
    const int error = compressCurrentArea();
    if (const int e = quiet.restore()) {
        setStatus(status, YR_LOWER_LAYER, e);
        return;
    }
    if (error)
        setStatus(status, YR_LOWER_LAYER, error);
}

// ---- save, load and clear --------------------------------------------------------------------

void CKVDocument::load(const YrString&, int, YrStatus* status)
{
    notBuilt(status);
}

void CKVDocument::save(const YrString& given, int interactive, int format, YrStatus* status)
{
    setStatus(status, 0);
    if (text(given).empty()) {
        setStatus(status, YR_NOT_AVAILABLE);
        return;
    }
    const std::string path = forceExtension(text(given), format, status);
    if (status && !status->ok())
        return;
    if (collection_) {
        CKVDocument* holder = collection_->find(path);
        if (holder && holder != this) {
            setStatus(status, YR_ALREADY_OPEN);
            return;
        }
    }
    ContextSwitch context(this, 0);
    int error = 0;
    yr_save_document(interactive, path.c_str(), 0, &error);
    if (error) {
        setStatus(status, YR_LOWER_LAYER, error);
        return;
    }
    if (collection_)
        collection_->setChanged();
}

void CKVDocument::saveAs(const YrString& path, int format, YrStatus* status)
{
    save(path, 1, format, status);
}

void CKVDocument::saveInPlace(YrStatus* status)
{
    setStatus(status, 0);
    YrStatus st;
    const std::string target = text(fileName(&st));
    if (target.empty()) {
        setStatus(status, YR_NOT_AVAILABLE);
        return;
    }
    ContextSwitch context(this, 0);
    int error = 0;
    yr_save_document(1, target.c_str(), 0, &error);
    if (error)
        setStatus(status, YR_LOWER_LAYER, error);
}

void CKVDocument::clear(int redisplay, YrStatus* status)
{
    fireDocumentEvent("PreClearDocument", asIDocument());
    if (linkedObject_) {
        linkedObject_->Release();
        linkedObject_ = nullptr;
    }
    ContextSwitch context(this, redisplay);
    setStatus(status, 0);
    releaseWrappers();
    scanPosition_ = 0;
    scanRestart_ = 1;
    disposeWorkAreas();
    try {
        makeWorkAreas(kind_, "");
    } catch (int error) {
        setStatus(status, YR_LOWER_LAYER, error);
    }
    if (undoManager_)
        undoManager_->clearAll();
    name_ = std::string(kDocumentNamePlaceholder) + "0";
    if (collection_)
        collection_->setChanged();
}
