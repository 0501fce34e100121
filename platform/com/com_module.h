// The module object of an in-process COM server: its object map, its
// class-object cache, its lock count and the registration of its classes.
//
// Object map: one entry per class, in a fixed order. Every entry names the
// registry script that registers the class; creatable entries also have a
// CLSID and a factory maker (KvStdClassFactory or KvSingletonClassFactory,
// see class_factory.h). Non-creatable entries exist only so that
// registration writes (and unregistration removes) their keys.
//
// Registry scripts: each script id names one KvClassScript, the registry
// layout of one class under HKEY_CLASSES_ROOT:
//   <ProgID>.1            = description, with CLSID = {clsid}
//   <ProgID>              = description, with CLSID = {clsid}, CurVer = <ProgID>.1
//   CLSID\{clsid}         = description, with ProgID, VersionIndependentProgID,
//                           Programmable (an empty key, when asked for), the
//                           server key and TypeLib = {libid}
// The server key is InprocServer32 = "%MODULE%" (with ThreadingModel when
// given) or LocalServer32 = "%EXECUTABLE% /Automation". Registering removes
// the class's own CLSID key first, so registering twice leaves the same
// keys; unregistering removes the two ProgID keys and the class's CLSID key
// and keeps the CLSID key itself. Texts of the form %NAME% are replaced from
// the replacement map ("Module", "Executable", then the caller's entries;
// names compare without regard to case).
//
// The module writes through a KvRegistrar supplied by the caller, so that
// this library does not depend on where the registry lives.
#pragma once

#include "com/com_types.h"
#include "com/com_object.h"
#include "com/unknown.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

enum class KvServerKind {
    InprocServer,    // InprocServer32 = "%MODULE%"
    LocalAutomation, // LocalServer32 = "%EXECUTABLE% /Automation"
};

// The registry layout of one class (see above).
struct KvClassScript {
    int id;                     // script (resource) id
    const char* clsid;          // braced CLSID text
    const char* progId;         // version-independent ProgID
    const char* description;    // the class name followed by " Class"
    KvServerKind server;
    const char* threadingModel; // "Apartment", "Both", or null for none
    bool programmable;          // write the empty "Programmable" key
};

struct KvObjectMapEntry {
    const CLSID* clsid;                             // null: not creatable
    int scriptId;                                   // its registry script; 0: none (nothing to register)
    HRESULT (*makeFactory)(IClassFactory** out);    // null: not creatable
};

using KvReplacements = std::vector<std::pair<std::string, std::string>>;

// Writes under HKEY_CLASSES_ROOT on behalf of the module. Paths use '\'.
struct KvRegistrar {
    virtual ~KvRegistrar() = default;
    virtual HRESULT createKey(const std::string& path) = 0;
    // Creates the key when missing; a null name is the default value.
    virtual HRESULT setValue(const std::string& path, const char* name, const std::string& value) = 0;
    // Removes the key and everything below it; a missing key is not an error.
    virtual HRESULT deleteTree(const std::string& path) = 0;
};

class KV_COM_API KvComModule {
public:
    KvComModule() = default;
    virtual ~KvComModule();
    KvComModule(const KvComModule&) = delete;
    KvComModule& operator=(const KvComModule&) = delete;

    // Takes the object map, the scripts and the type library's identity.
    void init(const KvObjectMapEntry* map, std::size_t count, const KvClassScript* scripts,
              std::size_t scriptCount, const GUID& libid, const char* typeLibName);
    // Releases the cached class objects.
    void term();

    // The class object of a creatable entry, made on first request and
    // cached; E_POINTER for a null ppv; CLASS_E_CLASSNOTAVAILABLE for a class
    // that no creatable entry serves.
    HRESULT getClassObject(REFCLSID clsid, REFIID riid, void** ppv);

    // Registers every entry's script in map order (a script named by two
    // entries runs twice), then the type library; stops at the first failure.
    HRESULT registerServer(KvRegistrar& registrar);
    // The same with unregistration, then the type library.
    HRESULT unregisterServer(KvRegistrar& registrar);

    // Runs one script. The default builds the replacement map ("Module",
    // "Executable", then extra) and applies the script; servers override it
    // to report failures their own way.
    virtual HRESULT updateRegistryFromResource(int scriptId, bool doRegister, KvRegistrar& registrar,
                                               const KvReplacements& extra = {});

    // The texts that replace %MODULE% and %EXECUTABLE%.
    void setModulePaths(std::string modulePath, std::string executablePath);
    const std::string& modulePath() const { return modulePath_; }
    const std::string& executablePath() const { return executablePath_; }

    LONG lock() { return ++locks_; }
    LONG unlock() { return --locks_; }
    LONG lockCount() const { return locks_; }

    std::size_t entryCount() const { return map_.size(); }
    const KvClassScript* findScript(int id) const;

protected:
    // Applies one script with the given replacements.
    HRESULT applyScript(const KvClassScript& script, bool doRegister, KvRegistrar& registrar,
                        const KvReplacements& replacements) const;
    HRESULT registerTypeLib(KvRegistrar& registrar, bool doRegister) const;

private:
    std::vector<KvObjectMapEntry> map_;
    std::vector<KvClassScript> scripts_;
    std::vector<KvComPtr<IClassFactory>> cache_;
    GUID libid_{};
    std::string typeLibName_;
    std::string modulePath_;
    std::string executablePath_;
    std::mutex mutex_;
    std::atomic<LONG> locks_{0};
};

// Replaces every %NAME% of text from the map (names case-blind); unknown
// names stay as they are.
KV_COM_API std::string kvExpandReplacements(const std::string& text, const KvReplacements& map);
