// The document unit table: the exact text it writes, reading it back from
// text split anywhere, the answers for stored pairs, the per-document life
// of the table and a document moved to a server with another unit order.

#include "variables/unit_table.h"

#include "exchange/workareas/warea_storage.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/apf_file.h"
#include "platform/ole/ole.h"
#include "platform/ole/ole_file.h"
#include "platform/xml/sax.h"
#include "platform/xml/tests/xml_oracles.h"
#include "unit_fixture.h"

#include <filesystem>
#include <string>

namespace {

constexpr char kEmpty[] =
    "<DIMENSION_TABLE><VERSION>1</VERSION><DIMENSIONS></DIMENSIONS><UNITS></UNITS></DIMENSION_TABLE>";

std::string contents(IStream* stream)
{
    LARGE_INTEGER zero{0};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::string out;
    char buffer[256];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got)
        out.append(buffer, got);
    return out;
}

KvComPtr<IStream> memoryStream(const std::string& text = {})
{
    KvComPtr<IStream> s;
    EXPECT_EQ(oleCreateMemoryStream(s.put()), S_OK);
    if (!text.empty()) s->Write(text.data(), ULONG(text.size()), nullptr);
    LARGE_INTEGER zero{0};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    return s;
}

std::string saved(IKVMeasureUnitPersistence& table)
{
    KvComPtr<IStream> s = memoryStream();
    EXPECT_EQ(table.save(s.get()), S_OK);
    return contents(s.get());
}

// Reads text into table through a stream handing out step bytes at a time.
HRESULT loadText(KVMeasureUnitPersistence& table, const std::string& text, ULONG step)
{
    // The reader takes any sequential stream the caller hands it.
    KvComPtr<ISequentialStream> s = trickle(text, step);
    return table.load(reinterpret_cast<IStream*>(s.get()));
}

// Refuses every write that would take the stream past limit bytes.
class LimitedStream : public ISequentialStream {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISequentialStream>>;
    explicit LimitedStream(std::size_t limit) : limit_(limit) {}
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void* pv, ULONG cb, ULONG* written) override
    {
        if (written) *written = 0;
        if (text.size() + cb > limit_) return STG_E_MEDIUMFULL;
        text.append(static_cast<const char*>(pv), cb);
        if (written) *written = cb;
        return S_OK;
    }
    std::string text;

private:
    std::size_t limit_;
};

using UnitTable = UnitFixture;

TEST_F(UnitTable, SavesTheRowsInKeyOrderAndReadsThemBackFromTextSplitAnywhere)
{
    KVMeasureUnitPersistence table;
    table.registerUnit(2, 1); // Inch of Linear
    table.registerUnit(1, 3); // SquareMillimeter of Area
    table.registerUnit(2, 1);
    const std::string expected =
        "<DIMENSION_TABLE><VERSION>1</VERSION><DIMENSIONS>"
        "<DIMENSION><NAME>Q8MeasureUnit.Linear</NAME><INDEX>1</INDEX></DIMENSION>"
        "<DIMENSION><NAME>Q8MeasureUnit.Area</NAME><INDEX>3</INDEX></DIMENSION>"
        "</DIMENSIONS><UNITS>"
        "<UNIT><NAME>Q8MeasureUnit.SquareMillimeter</NAME><INDEX>1</INDEX><DIM_INDEX>3</DIM_INDEX></UNIT>"
        "<UNIT><NAME>Q8MeasureUnit.Inch</NAME><INDEX>2</INDEX><DIM_INDEX>1</DIM_INDEX></UNIT>"
        "</UNITS></DIMENSION_TABLE>";
    const std::string text = saved(table);
    EXPECT_EQ(text, expected);
    if (haveXmllint()) {
        EXPECT_TRUE(xmllintAccepts(text));
        EXPECT_TRUE(xmllintAccepts(kEmpty));
    }
    for (ULONG step : {1u, 7u, 4096u}) {
        KVMeasureUnitPersistence back;
        ASSERT_EQ(loadText(back, text, step), S_OK) << step;
        EXPECT_EQ(back.units(), table.units()) << step;
        EXPECT_EQ(back.dimensions(), table.dimensions()) << step;
        EXPECT_EQ(saved(back), expected);
    }

    KVMeasureUnitPersistence empty;
    EXPECT_EQ(saved(empty), kEmpty);
    ASSERT_EQ(loadText(empty, kEmpty, 1), S_OK);
    EXPECT_TRUE(empty.units().empty() && empty.dimensions().empty());
}

TEST_F(UnitTable, ReaderTakesAnyWellFormedLayout)
{
    using Units = KVMeasureUnitPersistence::UnitMap;
    using Dims = KVMeasureUnitPersistence::DimensionMap;
    struct Case {
        const char* text;
        Units units;
        Dims dims;
    } cases[] = {
        // children in another order, white space, attributes, another version
        {"<DIMENSION_TABLE v=\"9\"><VERSION>7</VERSION>\n <UNITS>\n  <UNIT a=\"1\"><DIM_INDEX> 1</DIM_INDEX>"
         "<INDEX>+2x</INDEX><NAME x=\"y\">Q8MeasureUnit.Inch</NAME></UNIT></UNITS>"
         "<DIMENSIONS><DIMENSION><INDEX>1</INDEX><NAME>Q8MeasureUnit.Linear</NAME></DIMENSION></DIMENSIONS>"
         "</DIMENSION_TABLE>",
         {{{2, 1}, u"Q8MeasureUnit.Inch"}},
         {{1, u"Q8MeasureUnit.Linear"}}},
        // elements anywhere, names without NAME or INDEX, a later entry replaces
        {"<x><UNIT><INDEX>3</INDEX></UNIT><y><UNIT><NAME>A</NAME><INDEX>3</INDEX></UNIT></y>"
         "<DIMENSION><NAME>D</NAME></DIMENSION><UNIT><NAME>B</NAME><INDEX>-4</INDEX><DIM_INDEX>2</DIM_INDEX></UNIT></x>",
         {{{3, 0}, u"A"}, {{-4, 2}, u"B"}},
         {{0, u"D"}}},
        // numbers that are no numbers leave the index alone; escaped text
        {"<r><UNIT><NAME>a&amp;b&lt;c&gt;</NAME><INDEX>z1</INDEX><DIM_INDEX>99999999999</DIM_INDEX></UNIT></r>",
         {{{0, 0}, u"a&b<c>"}},
         {}},
        // names compare case-sensitively and by local name
        {"<r xmlns:p=\"urn:p\"><unit><NAME>no</NAME></unit><p:DIMENSION><p:NAME>N</p:NAME><p:INDEX>5</p:INDEX>"
         "</p:DIMENSION></r>",
         {},
         {{5, u"N"}}},
    };
    for (const Case& c : cases) {
        for (ULONG step : {1u, 2u, 4096u}) {
            KVMeasureUnitPersistence table;
            ASSERT_EQ(loadText(table, c.text, step), S_OK) << c.text;
            EXPECT_EQ(table.units(), c.units) << c.text << " step " << step;
            EXPECT_EQ(table.dimensions(), c.dims) << c.text << " step " << step;
        }
    }
}

TEST_F(UnitTable, KeysAreEscapedAndReadBack)
{
    KVMeasureUnitPersistence table;
    table.units()[{1, 1}] = u"A&B<C>\u00e9";
    table.dimensions()[1] = u"Q8MeasureUnit.Linear";
    const std::string text = saved(table);
    EXPECT_NE(text.find("<NAME>A&amp;B&lt;C&gt;\xc3\xa9</NAME>"), std::string::npos);
    if (haveXmllint()) {
        EXPECT_TRUE(xmllintAccepts(text));
    }
    KVMeasureUnitPersistence back;
    ASSERT_EQ(loadText(back, text, 1), S_OK);
    EXPECT_EQ(back.units(), table.units());
}

TEST_F(UnitTable, BrokenTextKeepsTheEntriesCommittedBeforeTheFault)
{
    KVMeasureUnitPersistence table;
    const HRESULT hr = loadText(table,
                                "<T><UNIT><NAME>A</NAME><INDEX>1</INDEX><DIM_INDEX>1</DIM_INDEX></UNIT>"
                                "<UNIT><NAME>B</NAME><INDEX>2</INDEX><DIM_INDEX>1</DIM_INDEX></UNIT"
                                "<UNIT><NAME>C</NAME></UNIT></T>",
                                3);
    EXPECT_EQ(hr, XML_E_PARSE);
    EXPECT_EQ(table.units(), (KVMeasureUnitPersistence::UnitMap{{{1, 1}, u"A"}}));
}

TEST_F(UnitTable, EveryWriteIsCheckedAndTheFirstFailureReturned)
{
    KVMeasureUnitPersistence table;
    table.registerUnit(2, 1);
    table.registerUnit(1, 3);
    const std::string full = saved(table);
    for (std::size_t limit = 0; limit <= full.size(); ++limit) {
        KvComObject<LimitedStream>* s = nullptr;
        ASSERT_EQ(KvComObject<LimitedStream>::createInstance(&s, limit), S_OK);
        KvComPtr<ISequentialStream> hold(s);
        const HRESULT hr = table.save(s);
        EXPECT_EQ(hr, limit == full.size() ? S_OK : STG_E_MEDIUMFULL) << limit;
        // Nothing is written after the first refused piece.
        EXPECT_EQ(full.compare(0, s->text.size(), s->text), 0) << limit;
    }
    EXPECT_EQ(table.save(nullptr), E_POINTER);
}

TEST_F(UnitTable, RegisteredPairsAndTheirCurrentIndices)
{
    KVMeasureUnitPersistence table;
    table.registerUnit(2, 1);  // Inch
    table.registerUnit(3, 7);  // the seventh dimension has two units: only the dimension
    table.registerUnit(0, 1);  // no unit at position 0
    table.registerUnit(1, 0);  // dimension 0: a plain number
    table.registerUnit(1, 99); // no such dimension
    EXPECT_EQ(table.units(), (KVMeasureUnitPersistence::UnitMap{{{2, 1}, u"Q8MeasureUnit.Inch"}}));
    EXPECT_EQ(table.dimensions(), (KVMeasureUnitPersistence::DimensionMap{{1, u"Q8MeasureUnit.Linear"},
                                                                           {7, u"Q8MeasureUnit.InertiaMoment"}}));
    table.units()[{4, 1}] = u"Q8MeasureUnit.Furlong";
    table.dimensions()[8] = u"Q8MeasureUnit.Nothing";
    const struct {
        int unit, dimension, expected;
    } units[] = {{5, 0, 0}, {0, 0, 0}, {2, 1, 2}, {1, 1, 1}, {3, 7, 1}, {4, 1, 1}};
    for (const auto& c : units)
        EXPECT_EQ(table.currentUnitIndex(c.unit, c.dimension), c.expected) << c.unit << "," << c.dimension;
    const struct {
        int dimension, expected;
    } dims[] = {{0, 0}, {1, 1}, {7, 7}, {3, 1}, {8, 1}};
    for (const auto& c : dims) EXPECT_EQ(table.currentDimensionIndex(c.dimension), c.expected) << c.dimension;
}

TEST_F(UnitTable, EachSaveWritesOnlyItsOwnPairsAndEachDocumentHasItsTable)
{
    yrw_area_s first, second;
    muDocumentUnitTable(&first)->registerUnit(2, 1);
    muDocumentUnitTable(&second)->registerUnit(1, 3);
    KvComPtr<IStream> a = memoryStream();
    EXPECT_EQ(muSaveUnitTable(&first, a.get()), 0);
    EXPECT_NE(contents(a.get()).find("Q8MeasureUnit.Inch"), std::string::npos);
    EXPECT_EQ(contents(a.get()).find("SquareMillimeter"), std::string::npos);

    // The save released the first table: the next one starts empty.
    KvComPtr<IStream> b = memoryStream();
    EXPECT_EQ(muSaveUnitTable(&first, b.get()), 0);
    EXPECT_EQ(contents(b.get()), kEmpty);

    KvComPtr<IStream> c = memoryStream();
    EXPECT_EQ(muSaveUnitTable(&second, c.get()), 0);
    EXPECT_NE(contents(c.get()).find("SquareMillimeter"), std::string::npos);

    // Load, use, release.
    KvComPtr<IStream> d = memoryStream(contents(a.get()));
    EXPECT_EQ(muLoadUnitTable(&second, d.get()), 0);
    EXPECT_EQ(muDocumentUnitTable(&second)->currentUnitIndex(2, 1), 2);
    EXPECT_EQ(muReleaseUnitTable(&second), 0);
    EXPECT_EQ(muDocumentUnitTable(&second)->currentUnitIndex(2, 1), 1);
    muReleaseUnitTable(&second);
}

// ---- a document moved to another installation ------------------------------------------------

struct Stored {
    int unit = 0, dimension = 0;
    int readUnit = -1, readDimension = -1;
} gStored;

int pairWriter(apf_file* stream, int, int)
{
    registerUnit(gStored.unit, gStored.dimension);
    stream->put(gStored.unit);
    stream->put(gStored.dimension);
    return 0;
}

int pairReader(apf_file* stream, const char*, int)
{
    int unit = 0, dimension = 0;
    stream->get(unit);
    stream->get(dimension);
    gStored.readUnit = currentUnitIndex(unit, dimension);
    gStored.readDimension = muCurrentUnitTable()->currentDimensionIndex(dimension);
    return 0;
}

struct MovedDocument : UnitFixture {
    yrw_area_s* area = nullptr;
    std::string folder = std::filesystem::temp_directory_path() / ("kv-unit-table-" + std::to_string(getpid()));
    MovedDocument()
    {
        std::filesystem::create_directories(folder);
        warea_storage_archive() = {pairWriter, pairReader};
        yrw_area_alloc(0, &area);
    }
    ~MovedDocument() override
    {
        kvMeasureUnitReverseCatalogue(false);
        warea_storage_archive_reset();
        yrw_area_roles_clear();
        yrw_area_free(area);
        std::filesystem::remove_all(folder);
    }
};

TEST_F(MovedDocument, ReopenedUnderAnotherUnitOrderKeepsTheUnitKeys)
{
    ASSERT_TRUE(area);
    const std::string path = folder + "/moved.kv";
    // Written with the millimetre-first catalogue: Inch is unit 2 of dimension 1.
    gStored = {2, 1};
    {
        KvComPtr<IStorage> root;
        ASSERT_EQ(oleCreateMemoryStorage(root.put()), S_OK);
        KvComPtr<KV_COM_WAREA> p(warea_storage_new(area, nullptr));
        ASSERT_EQ(p->Save(root.get(), 1), S_OK);
        ASSERT_EQ(oleSaveStorageFile(root.get(), kvUtf8ToUtf16(path).c_str()), S_OK);
    }
    if (std::system("command -v gsf >/dev/null 2>&1") == 0) {
        FILE* f = popen(("gsf list " + path + " 2>&1").c_str(), "r");
        std::string listing;
        char line[256];
        while (f && std::fgets(line, sizeof line, f)) listing += line;
        if (f) pclose(f);
        EXPECT_NE(listing.find("DimensionTable"), std::string::npos) << listing;
        EXPECT_NE(listing.find("w_area"), std::string::npos) << listing;
    }

    // Another installation lists everything the other way round.
    kvMeasureUnitReverseCatalogue(true);
    KvComPtr<IMuManager> other = newMeasureUnitServer();
    ASSERT_EQ(muSetManager(other.get()), S_OK);
    const int dims = muDimensionIndex("Q8MeasureUnit.Dimension.ll");
    ASSERT_EQ(dims, 1);
    {
        KvComPtr<IStorage> root;
        ASSERT_EQ(oleLoadStorageFile(kvUtf8ToUtf16(path).c_str(), root.put()), S_OK);
        KvComPtr<KV_COM_WAREA> p(warea_storage_new(area, nullptr));
        p->Load(root.get());
    }
    EXPECT_EQ(muUnitNameW(gStored.readUnit, gStored.readDimension), u"Q8MeasureUnit.Inch");
    EXPECT_EQ(muDimensionNameW(gStored.readDimension), u"Q8MeasureUnit.Linear");
    EXPECT_EQ(gStored.readUnit, 12);
    EXPECT_EQ(gStored.readDimension, 10);
    // The load released the table.
    EXPECT_EQ(muDocumentUnitTable(area)->currentUnitIndex(2, 1), 1);
    muReleaseUnitTable(area);
    muSetManager(server.get());
}

} // namespace
