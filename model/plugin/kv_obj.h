// The root of the internal API objects: the context every object carries
// (document, component path or work area), the component path of an
// assembly context, and KvObj with its default operations. Every internal
// class derives from KvObj and keeps its operation order.
#pragma once

#include "model/plugin/yr_application.h"

#include <vector>

class Mot3d;
struct yrw_area_s;

// The chain of component entities from the top model down to the component
// whose work area is current, top first. Reference counted: a new path (a
// copy too) starts at 0; release deletes it when the count was 1 or less.
class CompPath {
public:
    CompPath(int count, const int* entities);
    CompPath(const CompPath& other);
    CompPath& operator=(const CompPath&) = delete;

    int count() const { return static_cast<int>(entities_.size()); }
    const int* entities() const { return entities_.data(); }
    int at(int i) const { return entities_[static_cast<std::size_t>(i)]; }

    void retain() { ++refs_; }
    void release();
    // How many paths were made so far (tests count the copies of a call).
    static long madeCount();

private:
    std::vector<int> entities_;
    int refs_ = 0;
};

// A new path of the current component chain; null at the top model.
CompPath* makeCurrentCompPath();
// Both null, or the same handles in order.
bool sameCompPath(const CompPath* a, const CompPath* b);
// Whether the path is the current chain (null matches the top model).
int isCurrentCompPath(const CompPath* path);
// Returns to the top model and enters each component of the path in order,
// stopping at the first failure (its code; 0 when all are entered). With a
// motion: it relates the placement before the call to the one after it.
int setCurrentCompPath(const CompPath* path, Mot3d* motion);

// The work-area-context flag: 1 while the innermost open context switch
// entered by an explicit work area, 0 otherwise.
int docContextWorkAreaMode();
void setDocContextWorkAreaMode(int mode);

// A context: document (not counted here), component path (owned) or work
// area. A context names a work area (path null) or a path (work area null).
class KvDocAndPath {
public:
    KvDocAndPath(YrDocument* document, const CompPath* path, yrw_area_s* area);
    // The current context: the active document and, by the work-area-
    // context flag, the current work area or a fresh current path.
    KvDocAndPath();
    KvDocAndPath(const KvDocAndPath&) = delete;
    KvDocAndPath& operator=(const KvDocAndPath&) = delete;
    virtual ~KvDocAndPath();

    YrDocument* document() const { return document_; }
    const CompPath* path() const { return path_; }
    yrw_area_s* workArea() const { return area_; }

    // Stores the work area and drops the path.
    virtual void setWorkArea(yrw_area_s* area);
    // The component handles that lead from the current component to this
    // context's; 0, or -1 when the context's document is not active.
    int relativePath(std::vector<int>& out) const;

protected:
    virtual void dropPath();

    YrDocument* document_ = nullptr;
    CompPath* path_ = nullptr;
    yrw_area_s* area_ = nullptr;
};

// The context of one internal object: the document with a counted
// reference, the path retained.
class KvObjLocalizer : public KvDocAndPath {
public:
    KvObjLocalizer() : KvDocAndPath(nullptr, nullptr, nullptr) {}
    ~KvObjLocalizer() override;

    void setWorkArea(yrw_area_s* area) override;
    // Takes a document (counted; null allowed), releasing the previous one.
    void setDocument(YrDocument* document);
    // Takes a path (retained), releasing the previous one.
    void setPath(CompPath* path);
    // The other's document and path; the own work area stays.
    void copyFrom(const KvObjLocalizer& other);

protected:
    void dropPath() override;
};

// The identification text of the API objects.
extern const char kKvObjSignature[];

class KvObj {
public:
    KvObj();
    KvObj(const KvObj&) = delete;
    KvObj& operator=(const KvObj&) = delete;
    virtual ~KvObj();

    // ---- operations in slot order ----
    virtual int isA(objType type, YrStatus* status);
    virtual objType getDesc(YrStatus* status);
    virtual int getInt(int id, YrStatus* status);
    virtual void setInt(int id, int value, YrStatus* status);
    virtual double getDouble(int id, YrStatus* status);
    virtual void setDouble(int id, double value, YrStatus* status);
    virtual YrString getString(int id, YrStatus* status);
    virtual void setString(int id, const YrString& value, YrStatus* status);
    virtual Gpoint getPoint(int id, YrStatus* status);
    virtual void setPoint(int id, const Gpoint& value, YrStatus* status);
    virtual Gvector getVector(int id, YrStatus* status);
    virtual void setVector(int id, const Gvector& value, YrStatus* status);
    virtual YrEntityP getEntity(int id, YrStatus* status);
    virtual void setEntity(int id, YrEntityP value, YrStatus* status);
    virtual void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) = 0;
    virtual void getChildren(YrArray<YrObjP>& out, YrStatus* status);
    virtual void getParents(YrArray<YrObjP>& out, YrStatus* status);
    // A new internal object for a copy of this one in the target document.
    virtual KvObj* clone(YrDocument* target, YrStatus* status) = 0;

    // ---- context ----
    // Binds to a document and the context current now; the object is alive
    // from then on.
    void bind(YrDocument* document);
    void bind(YrDocument* document, yrw_area_s* area);
    void copyContext(const KvObj& other);
    YrDocument* getDocument() const { return localizer_->document(); }
    const CompPath* getCompPath() const { return localizer_->path(); }
    yrw_area_s* getWorkArea() const { return localizer_->workArea(); }
    void setWorkArea(yrw_area_s* area) { localizer_->setWorkArea(area); }
    const KvObjLocalizer& localizer() const { return *localizer_; }
    KvObjLocalizer& localizer() { return *localizer_; }

    int isCurrent(YrStatus* status) const;
    // 1002 unless the document is active and the path can be expressed from
    // the current component; the handles to walk.
    void checkContext(std::vector<int>& relative, YrStatus* status) const;
    // Both signature words set and agreeing.
    int isValid() const;
    // The document's display flag (0 without a document).
    int displayFlag() const;

private:
    KvObjLocalizer* localizer_;
    const char* signature_[2] = {nullptr, nullptr};
};

// The face through which the core's own plug-in objects (the wrappers)
// hand out the internal object they embed.
class KvObjHolder {
public:
    virtual KvObj* internalObject() = 0;

protected:
    ~KvObjHolder() = default;
};

// The internal object of a plug-in object; null for null or for an object
// implemented elsewhere.
KvObj* kvObjectOf(YrObj* object);

// The document's plug-in object for an entity, with a new reference; null
// when the document has none (or for handle 0).
YrObj* kvObjectForEntity(YrDocument* document, int handle);

// Takes over a new reference and holds it as the interface P when the
// object implements it (an empty holder otherwise).
template <class P>
P kvInterfaceOf(YrObj* taken)
{
    using I = std::remove_pointer_t<decltype(P().get())>;
    P held(dynamic_cast<I*>(taken));
    if (taken)
        taken->Release();
    return held;
}

// Sets the status to 0 (when given).
inline void yrStatusClear(YrStatus* status)
{
    if (status)
        status->value(0);
}
// Sets a status value, and yrError for 1007.
inline void yrStatusSet(YrStatus* status, int value, int error = 0)
{
    if (!status)
        return;
    status->value(value);
    if (value == YR_LOWER_LAYER)
        status->yrError(error);
}
