// The profile record of a profile entity in the work-area archive: name,
// form, header and frame (the short form), and the full header's words.
#pragma once

#include "history/parameters/hpar_ref.h"
#include "history/parameters/hsmart_ptr.h"
#include "model/storage/settings_records.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class yr_save_load;

inline constexpr int kProfNameSize = 32;
inline constexpr int kProfFrameValues = 13; // a 4x3 frame and a tolerance

struct ProfHeader {
    int p = 0, h1 = 0, q = 0;
    std::vector<int> pValues, qValues1, qValues2;
    double frame[kProfFrameValues] = {};
    // The full form's part.
    float s = 1.0f;
    int h2 = 0, h3 = 0, h4 = 0, h5 = 1;
};

// The elements of the nine lists; lists 1, 3, 8 and 9 may hold empty slots.
struct ProfElem1 {
    short a = 0, b = 0, f = 0, c = 0, d = 0;
    std::vector<short> values;
};
struct ProfElem2 {
    double d1 = 0, d2 = 0;
    short s = 0;
    short pairs[6] = {};
    std::vector<int> ints;
};
struct ProfElem3 {
    short kind = 0;
    double xyz[3] = {};
    int m = 0;
    std::vector<int> ints;
};
struct ProfElem4 {
    short a = 0, b = 0, c = 0;
    std::vector<short> pValues, qValues;
    std::vector<int> ints;
};
struct ProfElem8 {
    short a = 0, b = 0, c = 0;
};
struct ProfElem9 {
    short kind = 0;
    std::vector<short> values;
    HSmartPtr<HParRef> ref;
    std::vector<int> ints;
};

struct ProfLists {
    std::vector<std::optional<ProfElem1>> l1;
    std::vector<ProfElem2> l2;
    std::vector<std::optional<ProfElem3>> l3;
    std::vector<ProfElem4> l4;
    std::vector<int> l5, l6, l7;
    std::vector<std::optional<ProfElem8>> l8;
    std::vector<std::optional<ProfElem9>> l9;
    std::array<short, 9> second{}; // the second count of each list
    std::vector<int> extra;         // one int per slot of list 8
};

struct ProfRecord {
    char name[kProfNameSize] = {};
    short form = 0; // 1 full, else short
    ProfHeader header;
    // The full form's part.
    std::unique_ptr<WsSketchRecord> settings;
    ProfLists lists;
    bool flag = false; // cleared by the reader
};

// The short part of the header and the frame. Archives of version 800 and
// earlier hold 12 floats: widened, the axis rows made unit, the tolerance
// derived from the origin. A load factor scales the origin and the
// tolerance. Negative counts set 0x1002E.
yr_save_load& prof_write_header(yr_save_load& s, const ProfHeader& h);
yr_save_load& prof_read_header(yr_save_load& s, ProfHeader& h);
// The same followed by s and the words h2 to h5 (h5 from version 936 on;
// h3 is 2 before 801; s outside (2.2, 100000) becomes 1, or the load factor
// when there is one).
yr_save_load& prof_write_header_full(yr_save_load& s, const ProfHeader& h);
yr_save_load& prof_read_header_full(yr_save_load& s, ProfHeader& h);

// The record in its form: the short form is name, form, header and frame;
// the full form adds the full header, the settings record between codes 96
// and 99, the list counts and the elements. Errors go to the stream's
// error word: 0x10029 for a negative list length, 0x1002E for wrong codes
// around the settings, 0x10032 for a list-9 reference that cannot be
// written. From version 904 on the reference of every used list-9 slot is
// read, whatever its kind.
int wa_write_prof_record(yr_save_load& s, const ProfRecord& record);
int wa_read_prof_record(yr_save_load& s, ProfRecord& record);
