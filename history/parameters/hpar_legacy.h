// Parameter records of archives older than format 900: plain records read
// from the stream and converted into parameter objects. Each conversion
// builds into a temporary and hands the target the finished object, so a
// conversion that fails leaves the target as it was.
#pragma once

#include "history/parameters/hpar_dim.h"
#include "history/parameters/hpar_ext_ref.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hsmart_ptr.h"

#include <memory>
#include <vector>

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

// ---- the records of the other parameter kinds ----------------------------------------
// Each reader reads every item of its record, tails included, so the stream
// stays aligned whatever the kind; a kind without a tail reads none. Plane
// records nest; nesting deeper than kLegacyMaxNesting is refused (5004).

inline constexpr int kLegacyMaxNesting = 32;

struct LegacyFaceRef {
    int faceKey = 0;
    int item = 0;
};
// LegacyFaceRec and LegacyEdgeORec.
struct LegacyFaceRec {
    int item = 0;
    LegacyFaceRef first, second;
    unsigned short occurrence = 0, spare = 0;
};
struct LegacyFaceKRec {
    LegacyFaceRef first, second;
    unsigned short occurrence = 0, spare = 0;
};
struct LegacyEdgeRec {
    int item = 0;
    LegacyFaceRef f[4];
    unsigned short occurrence = 0, spare = 0;
};
struct LegacyVrtxRec {
    int item = 0;
    LegacyFaceRef f[3];
    unsigned short occurrence = 0, spare = 0;
};
struct LegacyProfCvRef {
    int item = 0;
    int curve = 0;
};
struct LegacyPtRec {
    float xyz[3] = {};
    int kind = 0;
    int item = 0;                  // kinds 1, 3
    unsigned short position = 0;   // kinds 3, 5
    float parameter = 0;           // kind 6
    LegacyVrtxRec vertex;          // kind 2
    LegacyEdgeRec edge;            // kinds 4, 6
    LegacyProfCvRef profile;       // kind 5
};
struct LegacyLineRec {
    float start[3] = {}, end[3] = {};
    float parameter = 0;
    int kind = 0;
    int item = 0;
    LegacyEdgeRec edge;
    LegacyProfCvRef profile;
};
struct LegacyArcRec {
    float centre[3] = {}, first[3] = {}, second[3] = {};
    float radius = 0, angle = 0, parameter = 0;
    int kind = 0;
    int item = 0;
    LegacyEdgeRec edge;
    LegacyProfCvRef profile;
    std::vector<LegacyPtRec> points; // kind 4: three
};
struct LegacyVersRec {
    float direction[3] = {};
    int kind = 0;
    int item = 0;
    LegacyFaceRec edge;              // kind 2 (an oriented edge)
    std::vector<LegacyPtRec> points; // kind 6: two
    LegacyProfCvRef profile;
};
struct LegacyAxisRec {
    float origin[3] = {}, direction[3] = {};
    int kind = 0;
    int item = 0, spare = 0;         // kinds 1, 9
    LegacyFaceRec edge;              // kind 2 (an oriented edge)
    std::vector<LegacyPtRec> points; // kinds 3-5 and 8: one, kind 7: two
    LegacyFaceRec face;              // kind 8
    LegacyProfCvRef profile;
};
struct LegacyPlnRec {
    float plane[4] = {}, origin[3] = {}, xdir[3] = {};
    int kind = -1;
    std::vector<LegacyPtRec> points; // kind 0: three; kinds 1, 2, 8: one
    std::unique_ptr<LegacyAxisRec> axis;   // kinds 1, 2, 10, 11
    LegacyFaceRef face;              // kind 3
    short spare = 0;
    int item = 0;                    // kind 4
    short first = 0, second = 0;     // kinds 5-7
    std::unique_ptr<LegacyPlnRec> nested;  // kinds 8-11
    LegacyDimRec dim;                // kinds 9, 11
};

void hpar_legacy_read_face_ref(gkstream& s, LegacyFaceRef& r);
void hpar_legacy_read_face(gkstream& s, LegacyFaceRec& r);
void hpar_legacy_read_face_k(gkstream& s, LegacyFaceKRec& r);
void hpar_legacy_read_edge(gkstream& s, LegacyEdgeRec& r);
void hpar_legacy_read_vrtx(gkstream& s, LegacyVrtxRec& r);
void hpar_legacy_read_pt(gkstream& s, LegacyPtRec& r);
void hpar_legacy_read_line(gkstream& s, LegacyLineRec& r);
void hpar_legacy_read_arc(gkstream& s, LegacyArcRec& r);
void hpar_legacy_read_vers(gkstream& s, LegacyVersRec& r);
void hpar_legacy_read_axis(gkstream& s, LegacyAxisRec& r);
// 0, or 5004 when the nesting is too deep (the stream then stands inside
// the record).
int hpar_legacy_read_pln(gkstream& s, LegacyPlnRec& r, int depth = 0);

// The old records of the kinds whose parameter classes are not built yet:
// the whole record is read, then refused with 1066 (5004 for a failed
// stream), so a caller that goes on finds the next item in place.
enum class LegacyRecordKind { faceO, faceS, face, faceK, edgeO, edge, vertex, profileCurve, curve,
                              point, line, arc, direction, axis, plane };
int hpar_legacy_read_pending(gkstream& s, LegacyRecordKind kind);
