// The grid record of the entity section: the data a grid is built from
// (GridData), written and read in the current format (marker 1006) and read
// in the older ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

class yr_save_load;

inline constexpr int kGridFormat = 1006;
inline constexpr int kGridBadRecord = 0x1002E;

struct GridAttrEntry {
    std::string name;
    int kind = 0;
    double value = 0;
    bool operator==(const GridAttrEntry&) const = default;
};
using GridAttrTable = std::vector<GridAttrEntry>;

// Named numeric columns over n items, with optional per-item tables.
struct GridAttrSet {
    int n = 0;
    int c = 0;
    std::vector<std::string> names; // c
    std::vector<int> kinds;         // c
    std::vector<double> values;     // n x c, row by row
    bool hasTables = false;
    std::vector<GridAttrTable> tables; // n when hasTables
    bool operator==(const GridAttrSet&) const = default;
};

struct GridData {
    int dimension = 0;
    std::vector<int> ids;                  // N
    std::unique_ptr<GridAttrSet> set1, set2, set3;
    std::vector<int> elements;             // M
    bool hasNodes = false;
    std::vector<double> nodes;             // R rows of 4
    bool hasNormals = false;
    std::vector<int> normalIndex;          // M
    std::vector<double> normals;           // K rows of 3
    int headerInt = 0;
    int afterNormals = 0;
    int trailingInt = 0;
    int dims[3] = {};
    std::unique_ptr<GridData> boundary;    // the boundary grid of a 3D grid
    double point[3] = {};
    double pointW = 0;
    double vector[3] = {};

    int rows() const { return int(nodes.size() / 4); }
};

// Empties the record (no arrays, no sets, no boundary, origin, zero vector).
void gridDataInit(GridData& g);
// Releases what the record owns.
void gridDataFree(GridData& g);

yr_save_load& gridWriteRecord(yr_save_load& s, const GridData& g);
// Reads a record of any format; a damaged one sets the stream's error word
// (0x1002E for a count that cannot be).
yr_save_load& gridReadRecord(yr_save_load& s, GridData& g);
yr_save_load& gridWriteAttrSet(yr_save_load& s, const GridAttrSet& set);
yr_save_load& gridReadAttrSet(yr_save_load& s, GridAttrSet& set);
yr_save_load& gridWriteAttrTable(yr_save_load& s, const GridAttrTable& table);
yr_save_load& gridReadAttrTable(yr_save_load& s, GridAttrTable& table);

// What a grid can be built from: 0, or 0x1002E for a dimension outside 1 to
// 3, a 3D grid without its boundary, an element list shorter than the
// dimension plus one, or normals without their index list (or the reverse).
int gridDataCheck(const GridData& g);
