// Structured storage in memory: IStream, IStorage with streams and
// sub-storages under STGM modes, and the persistence interfaces. The
// compound-file codec that puts a storage on disk is not part of this folder.
#pragma once

#include "com/unknown.h"

#include <cstdint>

struct ULARGE_INTEGER {
    std::uint64_t QuadPart;
};
struct LARGE_INTEGER {
    std::int64_t QuadPart;
};
struct FILETIME {
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};

enum STREAM_SEEK : std::uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STGTY : std::uint32_t { STGTY_STORAGE = 1, STGTY_STREAM = 2 };
enum STATFLAG : std::uint32_t { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };

// STGM modes (the bits this stand-in looks at).
inline constexpr std::uint32_t STGM_READ = 0x0;
inline constexpr std::uint32_t STGM_WRITE = 0x1;
inline constexpr std::uint32_t STGM_READWRITE = 0x2;
inline constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr std::uint32_t STGM_CREATE = 0x1000;
inline constexpr std::uint32_t STGM_FAILIFTHERE = 0x0;

inline constexpr HRESULT STG_E_INVALIDFUNCTION = kvDetail::hresult(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = kvDetail::hresult(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = kvDetail::hresult(0x80030003u);
inline constexpr HRESULT STG_E_ACCESSDENIED = kvDetail::hresult(0x80030005u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = kvDetail::hresult(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = kvDetail::hresult(0x80030009u);
inline constexpr HRESULT STG_E_NOMOREFILES = kvDetail::hresult(0x80030012u);
inline constexpr HRESULT STG_E_SEEKERROR = kvDetail::hresult(0x80030019u);
inline constexpr HRESULT STG_E_WRITEFAULT = kvDetail::hresult(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = kvDetail::hresult(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = kvDetail::hresult(0x80030020u);
inline constexpr HRESULT STG_E_LOCKVIOLATION = kvDetail::hresult(0x80030021u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = kvDetail::hresult(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = kvDetail::hresult(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = kvDetail::hresult(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = kvDetail::hresult(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = kvDetail::hresult(0x800300FCu);
inline constexpr HRESULT STG_E_INVALIDFLAG = kvDetail::hresult(0x800300FFu);

struct STATSTG {
    LPOLESTR pwcsName;       // CoTaskMemFree-style: release with oleFreeName
    std::uint32_t type;      // STGTY
    ULARGE_INTEGER cbSize;
    FILETIME mtime, ctime, atime;
    std::uint32_t grfMode;
    std::uint32_t grfLocksSupported;
    CLSID clsid;
    std::uint32_t grfStateBits;
    std::uint32_t reserved;
};

struct ISequentialStream : IUnknown {
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

protected:
    ~ISequentialStream() = default;
};
KV_DEFINE_IID(ISequentialStream, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

struct IStream : ISequentialStream {
    virtual HRESULT Seek(LARGE_INTEGER move, std::uint32_t origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(std::uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, std::uint32_t lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, std::uint32_t lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, std::uint32_t flags) = 0;
    virtual HRESULT Clone(IStream** out) = 0;

protected:
    ~IStream() = default;
};
KV_DEFINE_IID(IStream, "{0000000C-0000-0000-C000-000000000046}");

struct IEnumSTATSTG : IUnknown {
    virtual HRESULT Next(ULONG count, STATSTG* out, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** out) = 0;

protected:
    ~IEnumSTATSTG() = default;
};
KV_DEFINE_IID(IEnumSTATSTG, "{0000000D-0000-0000-C000-000000000046}");

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(LPCOLESTR name, std::uint32_t mode, std::uint32_t r1, std::uint32_t r2,
                                 IStream** out) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void* r1, std::uint32_t mode, std::uint32_t r2, IStream** out) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, std::uint32_t mode, std::uint32_t r1, std::uint32_t r2,
                                  IStorage** out) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, std::uint32_t mode, void* exclude,
                                std::uint32_t r, IStorage** out) = 0;
    virtual HRESULT CopyTo(std::uint32_t excludeCount, const IID* exclude, void* snbExclude, IStorage* target) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, std::uint32_t flags) = 0;
    virtual HRESULT Commit(std::uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(std::uint32_t r1, void* r2, std::uint32_t r3, IEnumSTATSTG** out) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* c, const FILETIME* a, const FILETIME* m) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(std::uint32_t bits, std::uint32_t mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, std::uint32_t flags) = 0;

protected:
    ~IStorage() = default;
};
KV_DEFINE_IID(IStorage, "{0000000B-0000-0000-C000-000000000046}");

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};
KV_DEFINE_IID(IPersist, "{0000010C-0000-0000-C000-000000000046}");

struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, int clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};
KV_DEFINE_IID(IPersistStream, "{00000109-0000-0000-C000-000000000046}");

struct IPersistStorage : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, int sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};
KV_DEFINE_IID(IPersistStorage, "{0000010A-0000-0000-C000-000000000046}");

struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR fileName, std::uint32_t mode) = 0;
    virtual HRESULT Save(LPCOLESTR fileName, int remember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

protected:
    ~IPersistFile() = default;
};
KV_DEFINE_IID(IPersistFile, "{0000010B-0000-0000-C000-000000000046}");

// A new empty stream in memory (one reference).
HRESULT oleCreateMemoryStream(IStream** out);
// A new empty root storage in memory (one reference), opened read-write.
HRESULT oleCreateMemoryStorage(IStorage** out);
// Frees a name handed out in a STATSTG.
void oleFreeName(LPOLESTR name);
