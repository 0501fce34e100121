// The stream operators of history-parameter smart pointers. One template pair
// serves every parameter class; a row per class fixes its carried form:
//   typed  - the run-time class's type id, then the object's fields; the
//            reader re-creates the class the id names (a base-class pointer
//            gets back the subclass written);
//   direct - the object's fields only; the reader constructs a T.
// Archives below format 900 carry plain records: a row with a legacy reader
// converts them, every other class refuses them.
// Failures go to the error word of the archive stream: 65586 for a write,
// 65587 for a read, 65582 for a retired class or a refused old record. A
// failed read leaves the pointer as it was.
#pragma once

#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_identifier.h"
#include "history/parameters/hpar_legacy.h"
#include "history/parameters/hpar_ref.h"
#include "history/parameters/hsmart_ptr.h"
#include "kernel/base/gkstream.h"

inline constexpr int kHParStreamWriteFailed = 0x10032;  // 65586
inline constexpr int kHParStreamReadFailed = 0x10033;   // 65587
inline constexpr int kHParStreamOldRefused = 0x1002E;   // 65582
inline constexpr int kHParFirstPlainVersion = 900;

// Leaves code in the error word of the stream (the archive streams keep the
// first one); streams without an error word keep nothing.
void hparStreamError(gkstream& s, int code);

enum class HParForm { typed, direct };

// A class's row: form and type id; anyClass for the root, which takes every
// class the factory can make; a static legacy(gkstream&, HSmartPtr<T>&) for
// the classes with an old record.
template <class T> struct HParStreamRow;

template <class T, HParForm F, int Id, bool Any = false> struct HParStreamRowOf {
    static constexpr HParForm form = F;
    static constexpr int id = Id;
    static constexpr bool anyClass = Any;
};

template <> struct HParStreamRow<HParRef> : HParStreamRowOf<HParRef, HParForm::typed, HParIdRef, true> {};
template <> struct HParStreamRow<HParHi> : HParStreamRowOf<HParHi, HParForm::typed, HParIdHi> {
    static int legacy(gkstream& s, HSmartPtr<HParHi>& p) { return hpar_legacy_read_hi(s, p); }
};
template <> struct HParStreamRow<HParDim> : HParStreamRowOf<HParDim, HParForm::typed, HParIdDim> {
    static int legacy(gkstream& s, HSmartPtr<HParDim>& p) { return hpar_legacy_read_dim_ref(s, p); }
};
template <> struct HParStreamRow<HParDimAM> : HParStreamRowOf<HParDimAM, HParForm::typed, 88> {};
template <> struct HParStreamRow<HParDimAMDist> : HParStreamRowOf<HParDimAMDist, HParForm::typed, 90> {};
template <> struct HParStreamRow<HParDimAMAngle> : HParStreamRowOf<HParDimAMAngle, HParForm::typed, 91> {};

template <class T>
concept HParStreamed = requires { HParStreamRow<T>::form; };

template <HParStreamed T> gkstream& operator<<(gkstream& s, const HSmartPtr<T>& p)
{
    using Row = HParStreamRow<T>;
    const T* object = p.get();
    if (!object) {
        // Nothing to write: the record would be unreadable.
        hparStreamError(s, kHParStreamWriteFailed);
        return s;
    }
    int rc = 0;
    if constexpr (Row::form == HParForm::typed)
        rc = HParWrite(*object, s);
    else
        rc = object->write(s);
    if (rc != 0)
        hparStreamError(s, kHParStreamWriteFailed);
    return s;
}

template <HParStreamed T> gkstream& operator>>(gkstream& s, HSmartPtr<T>& p)
{
    using Row = HParStreamRow<T>;
    if (hparArchiveVersion() < kHParFirstPlainVersion) {
        if constexpr (requires(HSmartPtr<T>& t) { Row::legacy(s, t); }) {
            HSmartPtr<T> converted;
            if (Row::legacy(s, converted) != 0 || converted.isNull())
                hparStreamError(s, kHParStreamOldRefused);
            else
                p.set(*converted.get());
        } else {
            hparStreamError(s, kHParStreamReadFailed);
        }
        return s;
    }
    int status = 0;
    HParRef* read = nullptr;
    if constexpr (Row::form == HParForm::direct)
        read = new T(s, status);
    else if constexpr (Row::anyClass)
        read = HParRead(s, status);
    else
        read = HParReadAs(s, status, Row::id);
    if (status != 0 || !read) {
        delete read;
        hparStreamError(s, kHParStreamReadFailed);
        return s;
    }
    p.set(static_cast<const T&>(*read));
    delete read;
    return s;
}

// The identifier of one parameter of one history item: its own fields, no
// type id; refused below format 900.
gkstream& operator<<(gkstream& s, const HSmartPtr<HParRefIdentifier>& p);
gkstream& operator>>(gkstream& s, HSmartPtr<HParRefIdentifier>& p);

// The read operator of a retired class (type ids 95 to 98): prints its line
// under the debug switch, leaves 65582 and reads nothing.
gkstream& hparReadRetired(gkstream& s, int typeId);
