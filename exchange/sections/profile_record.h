// The profile record of a profile entity in the work-area archive: name,
// form, header and frame (the short form), and the full header's words.
#pragma once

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

struct ProfRecord {
    char name[kProfNameSize] = {};
    short form = 0; // 1 full, else short
    ProfHeader header;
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

// The short form: name, form, header and frame. A full-form record needs
// the settings record and the element lists, which are not built here: the
// writer and reader refuse it with 0x1002E.
int wa_write_prof_record(yr_save_load& s, const ProfRecord& record);
int wa_read_prof_record(yr_save_load& s, ProfRecord& record);
