// Parameter records of archives older than format 900: plain records read
// from the stream and converted into parameter objects. Each conversion
// builds into a temporary and hands the target the finished object, so a
// conversion that fails leaves the target as it was.
#pragma once

#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_ext_ref.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hsmart_ptr.h"

class gkstream;

// A record kind without a conversion, a negative variable index and the
// other refusals of the old records.
inline constexpr int kHParLegacyRefused = 1066;

struct LegacyDimRec {
    float value = 0;
    int varIndex = 0;
    int signedEntity = 0; // negative: the flag word is 0
    float previous = 0;
};

// The path of an old item id: empty and relative for 0 or below, else the
// one-level path of the id.
HParExtRef hpar_legacy_path(int item);

// Reads the four items; a non-zero entity whose absolute value leads to no
// history item becomes 0. 0, or 5004 when the stream failed.
int hpar_legacy_read_dim(gkstream& s, LegacyDimRec& rec);
// An HParDim (variable index 0) or an HParDimVarInd (above 0) with the
// record's previous value; 1066 for a negative index.
int hpar_legacy_dim(const LegacyDimRec& rec, HSmartPtr<HParDim>& target);
// An item reference on the path of the id.
int hpar_legacy_hi(int item, HSmartPtr<HParHi>& target);

// The old records as the read operators take them: read the whole record,
// then convert; 5004 for a failed stream, else the conversion's code.
int hpar_legacy_read_hi(gkstream& s, HSmartPtr<HParHi>& target);
int hpar_legacy_read_dim_ref(gkstream& s, HSmartPtr<HParDim>& target);
