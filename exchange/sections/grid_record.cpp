// The grid record.
#include "exchange/sections/grid_record.h"

#include "exchange/sections/settings_section.h"
#include "exchange/sections/stream_items.h"
#include "model/storage/archive_stream.h"

#include <algorithm>

namespace {

void bad(yr_save_load& s)
{
    s.setError(kGridBadRecord);
}

void readInts(yr_save_load& s, long long n, std::vector<int>& out)
{
    if (!wa_items::readInts(s, n, out) && n < 0)
        bad(s);
}

void readDoubles(yr_save_load& s, long long n, std::vector<double>& out)
{
    if (!wa_items::readDoubles(s, n, out) && n < 0)
        bad(s);
}

using wa_items::readName;

int readInt(yr_save_load& s)
{
    int v = 0;
    s >> v;
    return v;
}

// A flag (1: the part follows).
bool readFlag(yr_save_load& s)
{
    return readInt(s) != 0 && s.errorWord() == 0;
}

void readTables(yr_save_load& s, int count, std::vector<GridAttrTable>& out)
{
    out.clear();
    if (count < 0)
        return bad(s);
    for (int i = 0; i < count && s.errorWord() == 0; ++i) {
        out.emplace_back();
        gridReadAttrTable(s, out.back());
    }
}

// A set in the older form: per-item tables only.
std::unique_ptr<GridAttrSet> readTableSet(yr_save_load& s, int count)
{
    auto set = std::make_unique<GridAttrSet>();
    set->n = count;
    set->hasTables = true;
    readTables(s, count, set->tables);
    return set;
}

void writeSet(yr_save_load& s, const GridAttrSet* set)
{
    s << int(set ? 1 : 0);
    if (set)
        gridWriteAttrSet(s, *set);
}

std::unique_ptr<GridAttrSet> readSet(yr_save_load& s, int v, int tables)
{
    if (!readFlag(s))
        return nullptr;
    if (v > 1004) {
        auto set = std::make_unique<GridAttrSet>();
        gridReadAttrSet(s, *set);
        return set;
    }
    return readTableSet(s, tables);
}

// The fourth value of node rows stored with three: the first float of the
// unit record's floats.
double fourthNodeValue()
{
    WaSettingsRecords* r = wa_settings_current();
    return r ? double(r->units.i2[0]) : 0.0;
}

void readNodes3(yr_save_load& s, int rows, GridData& g)
{
    std::vector<double> three;
    readDoubles(s, 3LL * rows, three);
    if (s.errorWord())
        return;
    g.hasNodes = true;
    g.nodes.assign(size_t(rows) * 4, 0.0);
    const double w = fourthNodeValue();
    for (int r = 0; r < rows; ++r) {
        std::copy_n(three.begin() + 3 * r, 3, g.nodes.begin() + 4 * r);
        g.nodes[size_t(4 * r + 3)] = w;
    }
}

void readNormals(yr_save_load& s, int m, GridData& g)
{
    const int k = readInt(s);
    if (k < 0)
        return bad(s);
    readInts(s, m, g.normalIndex);
    readDoubles(s, 3LL * k, g.normals);
    g.hasNormals = s.errorWord() == 0;
}

void readLegacy(yr_save_load& s, int dimension, GridData& g)
{
    g.dimension = dimension;
    if (dimension == 3) {
        g.boundary = std::make_unique<GridData>();
        gridReadRecord(s, *g.boundary);
    }
    const int n = readInt(s), m = readInt(s), r = readInt(s), f1 = readInt(s), f2 = readInt(s);
    g.headerInt = readInt(s);
    if (s.errorWord())
        return;
    if (n < 0 || m < 0 || r < 0)
        return bad(s);
    readInts(s, n, g.ids);
    readInts(s, m, g.elements);
    if (dimension != 3)
        readNodes3(s, r, g);
    if (f1)
        readNormals(s, m, g);
    if (f2) {
        auto set = std::make_unique<GridAttrSet>();
        set->n = n;
        set->c = 1;
        set->names = {"CODE"};
        set->kinds = {1};
        readDoubles(s, n, set->values);
        g.set1 = std::move(set);
    }
    g.point[0] = g.point[1] = g.point[2] = 0;
    g.vector[0] = 0, g.vector[1] = 1, g.vector[2] = 0;
    g.afterNormals = 0;
}

} // namespace

void gridDataInit(GridData& g)
{
    g = GridData{};
}

void gridDataFree(GridData& g)
{
    g = GridData{};
}

yr_save_load& gridWriteAttrTable(yr_save_load& s, const GridAttrTable& table)
{
    s << int(table.size());
    for (const GridAttrEntry& e : table) {
        s.write_text(e.name.c_str());
        s << e.kind << e.value;
    }
    return s;
}

yr_save_load& gridReadAttrTable(yr_save_load& s, GridAttrTable& table)
{
    table.clear();
    const int count = readInt(s);
    if (count < 0) {
        bad(s);
        return s;
    }
    for (int i = 0; i < count && s.errorWord() == 0; ++i) {
        GridAttrEntry e;
        e.name = readName(s);
        s >> e.kind >> e.value;
        if (s.errorWord() == 0)
            table.push_back(std::move(e));
    }
    return s;
}

yr_save_load& gridWriteAttrSet(yr_save_load& s, const GridAttrSet& set)
{
    s << set.n << set.c;
    if (set.c != 0) {
        for (int k = 0; k < set.c; ++k) {
            s.write_text(set.names[size_t(k)].c_str());
            s << set.kinds[size_t(k)];
        }
        if (set.n != 0)
            s.write_doubles(set.n * set.c, set.values.data());
    }
    s << int(set.hasTables ? 1 : 0);
    if (set.hasTables)
        for (const GridAttrTable& t : set.tables)
            gridWriteAttrTable(s, t);
    return s;
}

yr_save_load& gridReadAttrSet(yr_save_load& s, GridAttrSet& set)
{
    set = GridAttrSet{};
    set.n = readInt(s);
    set.c = readInt(s);
    if (s.errorWord())
        return s;
    if (set.n < 0 || set.c < 0) {
        bad(s);
        return s;
    }
    if (set.c != 0) {
        for (int k = 0; k < set.c && s.errorWord() == 0; ++k) {
            set.names.push_back(readName(s));
            set.kinds.push_back(readInt(s));
        }
        if (set.n != 0)
            readDoubles(s, (long long)set.n * set.c, set.values);
    }
    set.hasTables = readFlag(s);
    if (set.hasTables)
        readTables(s, set.n, set.tables);
    return s;
}

yr_save_load& gridWriteRecord(yr_save_load& s, const GridData& g)
{
    s << kGridFormat << g.dimension;
    s << int(g.boundary ? 1 : 0);
    if (g.boundary)
        gridWriteRecord(s, *g.boundary);
    const int rows = g.boundary ? g.boundary->rows() : g.rows();
    s << int(g.ids.size()) << int(g.elements.size()) << rows;
    s << g.headerInt;
    s.write_ints(int(g.ids.size()), g.ids.data());
    writeSet(s, g.set1.get());
    writeSet(s, g.boundary ? nullptr : g.set2.get());
    s.write_ints(int(g.elements.size()), g.elements.data());
    if (!g.boundary)
        s.write_doubles(int(g.nodes.size()), g.nodes.data());
    s << int(g.hasNormals ? 1 : 0);
    if (g.hasNormals) {
        s << int(g.normals.size() / 3);
        s.write_ints(int(g.elements.size()), g.normalIndex.data());
        s.write_doubles(int(g.normals.size() / 3 * 3), g.normals.data());
    }
    s << g.afterNormals;
    const double seven[7] = {g.point[0], g.point[1], g.point[2], g.pointW, g.vector[0], g.vector[1], g.vector[2]};
    s.write_doubles(7, seven);
    writeSet(s, g.set3.get());
    s << g.trailingInt;
    s.write_ints(3, g.dims);
    return s;
}

yr_save_load& gridReadRecord(yr_save_load& s, GridData& g)
{
    gridDataInit(g);
    const int v = readInt(s);
    if (s.errorWord())
        return s;
    if (v < 1000) {
        readLegacy(s, v, g);
        return s;
    }
    g.dimension = readInt(s);
    const bool boundary = v > 1005 ? readFlag(s) : g.dimension == 3;
    if (boundary && s.errorWord() == 0) {
        g.boundary = std::make_unique<GridData>();
        gridReadRecord(s, *g.boundary);
        if (s.errorWord() == 0 && gridDataCheck(*g.boundary) != 0)
            bad(s);
    }
    const int n = readInt(s), m = readInt(s), r = readInt(s);
    g.headerInt = readInt(s);
    if (s.errorWord())
        return s;
    if (n < 0 || m < 0 || r < 0) {
        bad(s);
        return s;
    }
    readInts(s, n, g.ids);
    g.set1 = readSet(s, v, n);
    g.set2 = readSet(s, v, r);
    readInts(s, m, g.elements);
    if (!g.boundary) {
        if (v > 1001) {
            readDoubles(s, 4LL * r, g.nodes);
            g.hasNodes = s.errorWord() == 0;
        } else {
            readNodes3(s, r, g);
        }
    }
    if (readFlag(s))
        readNormals(s, m, g);
    g.afterNormals = readInt(s);
    double seven[7] = {};
    s.read_doubles(7, seven);
    std::copy_n(seven, 3, g.point);
    g.pointW = seven[3];
    std::copy_n(seven + 4, 3, g.vector);
    if (v > 1000) {
        g.set3 = readSet(s, v, g.hasNormals ? int(g.normals.size() / 3) : 0);
        g.trailingInt = readInt(s);
        if (v > 1003)
            s.read_ints(3, g.dims);
    }
    if (g.boundary && s.errorWord() == 0) {
        g.nodes = g.boundary->nodes;
        g.hasNodes = g.boundary->hasNodes;
        if (g.boundary->set2)
            g.set2 = std::make_unique<GridAttrSet>(*g.boundary->set2);
    }
    return s;
}

int gridDataCheck(const GridData& g)
{
    if (g.dimension < 1 || g.dimension > 3)
        return kGridBadRecord;
    if (g.dimension == 3 && !g.boundary)
        return kGridBadRecord;
    if (int(g.elements.size()) < g.dimension + 1)
        return kGridBadRecord;
    if (g.hasNormals != !g.normalIndex.empty())
        return kGridBadRecord;
    return 0;
}
