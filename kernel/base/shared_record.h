// Shared geometry records and their holders.
//
// Lines, arcs, planes and the control-point curves and surfaces keep their
// geometry in a separate record (LineDat2d, ArcDat3d, CPntCvDat3d, ...) held
// by use count, so that copies made with mode 1 and assignment share it and a
// record shared by several holders is stored once. SharedRecordHolder is the
// one implementation of that holding: the copy (share or clone), assignment,
// release, clean, the shared-object list, cloning, the default invariant and
// print, storing and loading of the record reference, and the update pass
// that resolves the reference and checks the complete object (a holder that
// breaks its invariant fails the load with 5004). SharedRecord is the record
// side: cloning, storing and the checked load.
//
//     class Line2d : public SharedRecordHolder<Line2d, ParamCv2d, LineDat2d,
//                                             RecordStore::inPlaceWhenSole>
//
// Derived names the holder (cloned through Derived(const Derived&, int)),
// Base its geometric base class (the part stored before the record
// reference) and Rec the record class. The holder's own data after the
// reference (if any) is written by Derived::storeOwn and read by
// Derived::loadOwn; Derived::recordResolved completes a loaded holder once
// its record is there; all three default to nothing. A holder whose domain
// is stored as an angular interval sets angularDomain in Derived.
//
// How the record is written:
// - byReference: always the stored id of the record, which the saver writes
//   with the other shared objects;
// - inPlaceWhenSole: 0 followed by the record's body when this holder is its
//   only holder, its stored id otherwise.
#pragma once

#include <iosfwd>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"

enum class RecordStore { byReference, inPlaceWhenSole };

// The header of a stored object: its stored id and its class tag.
inline Status storeHeader(Saver* s, const What& w, Classes tag)
{
    gkstream* out = s->getstream();
    *out << w.getStoreId(s);
    if (!out->good()) return stWriteError;
    *out << static_cast<int>(tag);
    return out->good() ? stOk : stWriteError;
}

// The record side: cloning (a record held by several holders is copied once
// within a clone-reusing scope), storing (header, What part, then
// Derived::storeBody) and the checked load for the loading constructor.
template <class Derived, class Base>
class SharedRecord : public Base {
public:
    using Base::Base;
    // Records are shared or copied, never assigned.
    SharedRecord& operator=(const SharedRecord&) = delete;

    What* clone(int mode) const override
    {
        if (What* done = this->cloneOrGetAlreadyCloned(mode)) return done;
        return new Derived(static_cast<const Derived&>(*this));
    }

    Status store(Saver* s, int header) const override
    {
        if (header && storeHeader(s, *this, Derived::classTag) != stOk) return stWriteError;
        Status st = What::store(s, 0);
        if (st != stOk) return st;
        return static_cast<const Derived*>(this)->storeBody(s);
    }

protected:
    // Reads the record (Derived::operator()) and refuses, with 5004, a
    // record that breaks its invariant.
    Status loadRecord(Loader* l)
    {
        Status st = (*static_cast<Derived*>(this))(l);
        if (st == stOk && !this->invariant()) st = stReadError;
        return st;
    }
};

template <class Derived, class Base, class Rec, RecordStore how = RecordStore::byReference>
class SharedRecordHolder : public Base {
public:
    using Base::Base;

    // Forgets the record without releasing it (the loader's clean-up).
    void clean() override
    {
        Base::clean();
        dataP = nullptr;
    }

    // Mode 1 shares the record; mode 0 copies it; modes 2 and 3 copy it once
    // within a clone-reusing scope.
    What* clone(int mode) const override
    {
        if (What* done = this->cloneOrGetAlreadyClonedSh(mode)) return done;
        return new Derived(static_cast<const Derived&>(*this), mode);
    }

    // A record, the base part's invariant and the record's.
    int invariant() const override { return dataP && Base::invariant() && dataP->invariant(); }

    // The base part, then the record.
    void print(std::ostream& os) const override
    {
        Base::print(os);
        if (dataP) dataP->print(os);
    }

    void getSharedObject(PList<What*>& shared) const override
    {
        Base::getSharedObject(shared);
        shared.append(dataP);
    }

    Status store(Saver* s, int header) const override
    {
        if (header && storeHeader(s, *this, Derived::classTag) != stOk) return stWriteError;
        gkstream* out = s->getstream();
        Status st = Base::store(s, 0);
        if (st != stOk) return st;
        if (how == RecordStore::inPlaceWhenSole && dataP->getUsedCount() == 1) {
            *out << 0u;
            if (!out->good()) return stWriteError;
            st = dataP->store(s, 0);
            if (st != stOk) return st;
        } else {
            *out << s->toSaveAdd(dataP);
            if (!out->good()) return stWriteError;
        }
        return static_cast<const Derived*>(this)->storeOwn(s);
    }

    // Resolves the base part's references, then the record's (the stored id
    // must name a record of class Rec: 5004 otherwise, 5002 for an unknown
    // id), lets Derived complete the object (recordResolved) and checks the
    // complete object: one that breaks its invariant fails the load with
    // 5004.
    Status update(Loader* l, LList<unsigned int>& ids) override
    {
        Status st = Base::update(l, ids);
        if (st != stOk) return st;
        if (!dataP) {
            if (ids.len == 0) return stReadError;
            Rec* rec = nullptr;
            st = LoaderP::from(l)->template getNewAddrAs<Rec>(ids.head->elem, rec);
            ids.removeFirst();
            if (st != stOk) return st;
            holdRecord(rec);
        }
        static_cast<Derived*>(this)->recordResolved();
        return this->invariant() ? stOk : stReadError;
    }

protected:
    static constexpr int angularDomain = 0;

    SharedRecordHolder() = default;
    SharedRecordHolder(const SharedRecordHolder&) = delete;
    SharedRecordHolder(const SharedRecordHolder& o, int mode) : Base(o, mode)
    {
        if (!o.dataP) return;
        holdRecord(mode == 1 ? o.dataP : static_cast<Rec*>(o.dataP->clone(mode == 0 ? 0 : 2)));
    }
    ~SharedRecordHolder() override
    {
        What::deleteObj(dataP);
        dataP = nullptr;
    }
    // The base parts are assigned; the record is shared.
    SharedRecordHolder& operator=(const SharedRecordHolder& o)
    {
        if (this == &o) return *this;
        Base::operator=(o);
        What::assignObj(dataP, o.dataP);
        return *this;
    }

    // Makes r the held record (one use more; the previous one is released).
    void holdRecord(Rec* r) { What::assignObj(dataP, r); }

    // Reads the holder's record for a loading constructor: the base part,
    // the record reference (or the record in place), the holder's own data,
    // and registers the references for the update pass. A failed load leaves
    // no record behind that the holder does not own.
    Status loadHolder(Loader* l)
    {
        LList<unsigned int> ids;
        Status st = loadBase(l, ids);
        if (st != stOk) return st;
        gkstream* in = LoaderP::from(l)->getstream();
        unsigned int ref = 0;
        *in >> ref;
        if (!in->good()) return stReadError;
        if (how == RecordStore::inPlaceWhenSole && ref == 0) {
            Status rst = stOk;
            holdRecord(new Rec(l, rst));
            if (rst != stOk) return rst;
        } else {
            ids.append(ref);
        }
        st = static_cast<Derived*>(this)->loadOwn(l);
        if (st != stOk) return st;
        // Always registered: the update pass checks the complete object.
        LoaderP::from(l)->toUpdateAdd(this, ids);
        return stOk;
    }

    // The holder's data after the record reference: none by default.
    Status storeOwn(Saver*) const { return stOk; }
    Status loadOwn(Loader*) { return stOk; }
    // Completes a loaded holder once its record is there: nothing by
    // default.
    void recordResolved() {}

    Rec* dataP = nullptr;

private:
    Status loadBase(Loader* l, LList<unsigned int>& ids)
    {
        if constexpr (requires { this->Base::operator()(l, ids, 0); })
            return Base::operator()(l, ids, Derived::angularDomain);
        else
            return Base::operator()(l, ids);
    }
};
