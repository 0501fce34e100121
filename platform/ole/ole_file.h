// Compound files on disk. A file is read whole into an in-memory storage
// tree (ole.h) and written whole from one: the bytes go to a temporary file
// in the target folder, which is then renamed over the target, so a failed
// save never leaves a half-written document. libgsf lays out the sectors.
#pragma once

#include "ole/ole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// S_OK when path holds a compound file (the signature D0 CF 11 E0 A1 B1 1A E1
// and a structure that parses), S_FALSE when it holds something else, a
// STG_E code when it cannot be read. It takes no lock: a file held by
// another process is still recognised, and refused when it is loaded.
HRESULT StgIsStorageFile(LPCOLESTR path);

// Reads the file at path into a new in-memory root storage (one reference,
// read-write) with every sub-storage, stream and class id. The file is held
// under a shared fcntl lock while it is read: a write lock held by another
// process gives STG_E_LOCKVIOLATION. STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND,
// STG_E_ACCESSDENIED (also for a folder), STG_E_INVALIDHEADER for bytes that
// are not a compound file.
HRESULT oleLoadStorageFile(LPCOLESTR path, IStorage** out);

// Writes root and everything under it to path through a temporary file in
// the same folder and a rename. STG_E_PATHNOTFOUND for a missing folder,
// STG_E_ACCESSDENIED for a target without write permission or a folder that
// refuses the temporary file, STG_E_LOCKVIOLATION when another process holds
// a lock on the target, STG_E_MEDIUMFULL when the disk is full. On failure
// the target is left as it was and no temporary file stays behind.
HRESULT oleSaveStorageFile(IStorage* root, LPCOLESTR path);

// The codec alone, on bytes in memory (also the fuzz entry).
HRESULT oleStorageFromBytes(const std::uint8_t* data, std::size_t size, IStorage** out);
HRESULT oleStorageToBytes(IStorage* root, std::vector<std::uint8_t>& out);

// The STG_E code of an errno value: ENOENT/ENOTDIR -> notFound,
// EACCES/EPERM/EROFS/EISDIR -> STG_E_ACCESSDENIED, ENOSPC/EDQUOT ->
// STG_E_MEDIUMFULL, EAGAIN -> STG_E_LOCKVIOLATION, others -> fallback.
HRESULT oleErrnoToStg(int error, HRESULT notFound, HRESULT fallback);
