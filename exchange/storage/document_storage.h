// Native documents as compound files: the document save and open drive the
// storage component with the participants of the current work area, and
// KV_MAIN_STORAGE stamps the root with the document class and the last
// save's build and format version.
#pragma once

#include "platform/ole/ole.h"

struct LoadContext;

// Writes the current work area as a compound file at path: 0, a stream
// error code for the storage failures (E_FAIL 0x10032, path not found
// 0x10023, access denied 0x10027, lock 0x10024, exists 0x10022, disk full
// 0x10025), another failing HRESULT unchanged, or the file-manager hook's
// error.
int apfWriteDocumentStorage(const char* path);
// Loads the document at path into the current work area: a compound file
// through the storage component, anything else as a plain archive. 0, the
// translated failure (access denied 0x10024, read fault 0x1002B, sharing or
// lock 0x10027) or the archive reader's result.
unsigned apfOpenDocumentStorage(const char* path, const LoadContext* context);

// The flag of the version step of a save; returns 0.
int apfSetVersionStepFlag(int value);
int apfVersionStepFlag();
// The component's error text of the last failed save (null when none);
// the save command frees it with apfClearLastSaveError.
const char* apfLastSaveError();
void apfClearLastSaveError();

// "PreSaveWorkArea" with the current work area's load identifier; the
// failing HRESULT of the event.
HRESULT wa_fire_presave_event();
// "PreLoadWorkArea" (pre != 0, with a new load identifier) or
// "PostLoadWorkArea" (with the kept one).
HRESULT wa_fire_load_event(int pre);

// The participant that stamps the root storage (reference count 0).
class KV_MAIN_STORAGE : public IPersistStorage {
public:
    KV_MAIN_STORAGE() = default;
    KV_MAIN_STORAGE(const KV_MAIN_STORAGE&) = delete;
    KV_MAIN_STORAGE& operator=(const KV_MAIN_STORAGE&) = delete;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT InitNew(IStorage*) override { return E_NOTIMPL; }
    HRESULT Load(IStorage*) override { return S_OK; }
    HRESULT Save(IStorage* storage, int sameAsLoad) override;
    HRESULT SaveCompleted(IStorage*) override { return E_NOTIMPL; }
    HRESULT HandsOffStorage() override { return E_NOTIMPL; }

private:
    virtual ~KV_MAIN_STORAGE() = default;
    ULONG count_ = 0;
};

// What the document save and open use of their neighbours; tests replace
// entries. The file-manager hook is off (mode 0) until a document manager
// installs one.
struct IKvStorageComponent;
struct apf_document_services {
    // Creates the storage component (one reference).
    HRESULT (*createComponent)(IKvStorageComponent** out);
    // The active document's file-manager mode (0 none, 1 open, 2 save).
    int (*fileManagerMode)();
    // A request to the active document's file manager (3 the path to use,
    // 4 the save ended); 0 and the path in buffer (260), or an error.
    int (*fileManager)(int request, const char* path, char* buffer);
    // The style manager is told about a failed save and about the end of a
    // load.
    void (*styleSaveFailed)();
    void (*styleLoadEnded)();
};
apf_document_services& apfDocumentServices();
void apfDocumentServicesReset();
