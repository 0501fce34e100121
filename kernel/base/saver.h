// Writing kernel object graphs: the Saver writes each object once and refers
// to it by id everywhere else; GkPersistentGlobals writes and reads the small
// archive header and scopes the loading version while an archive is read.
//
// Layout of a graph on the stream:
//   [archive header: char mask, float version, double tolerance]
//   root object records (store(saver, 1))
//   end section: int -1, then for every queued object not yet written a
//   control call do_something(0, 0, 0) and its record; a final control call;
//   int 0.
// An object record is: unsigned int id, int class tag, the record body.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "kernel/base/status.h"

class gkstream;
class What;

class Saver {
public:
    Saver(gkstream* s, int unused = 0);
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    gkstream* getstream() const { return out_; }
    // Writes the archive header.
    Status startSave();
    // An id that no object holds.
    unsigned int saveId();
    // The id of w; w is queued for the end section when met for the first time.
    unsigned int toSaveAdd(const What* w);
    // The id of w, now marked as written.
    unsigned int savedAdd(const What* w);
    // Writes every queued object not yet written (objects queued meanwhile
    // included); returns the first failure, else 0.
    Status save();
    // Writes the end section; returns the first failure, else 0.
    Status endSave();
    void print(std::ostream& os) const;

private:
    int isSaved(const What* w) const;
    Status writeEndSection();

    gkstream* out_;
    int counter_ = 0;
    // Positive id: queued, not yet written; negative id: written.
    std::unordered_map<const What*, std::int64_t> ids_;
    std::vector<const What*> queue_;
    bool ended_ = false;
};

// Header state: 0 a loading scope is open and the header not read yet, 1 a
// scope that does not load is open, 2 no scope is open, 3 the header was read.
enum PersistState : std::int32_t { psWaitingHeader = 0, psNotLoading = 1, psNoScope = 2, psHeaderRead = 3 };

class GkPersistentGlobals {
public:
    explicit GkPersistentGlobals(int loading);
    ~GkPersistentGlobals();
    GkPersistentGlobals(const GkPersistentGlobals&) = delete;
    GkPersistentGlobals& operator=(const GkPersistentGlobals&) = delete;

    // Writes char mask, float version, double tolerance; 6000 on the first
    // failed write.
    static Status save(gkstream* s);
    // Reads the header into the loading mask, the loading version and the
    // tolerance. 5004 on a failed read, on a version that is negative or not
    // a number, and on a tolerance that is not finite and positive; a value
    // refused leaves its target unchanged.
    static Status load(gkstream* s);
    static int waitingToLoadGlobals() { return m_state == psWaitingHeader; }
    static PersistState state() { return m_state; }

    static PersistState m_state;
};
