#include "automation/document/ckv_document.h"
#include "automation/document/document_events.h"
#include "automation/document/documents.h"
#include "automation/document/trace_output.h"
#include "com/enum_variant.h"
#include "com/safearray.h"
#include "com/variant.h"
#include "core/app/kv_appl_module.h"
#include "core/seams/application_neighbours.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/geom.h"
#include "model/params/yrp_store.h"
#include "ui/views/save_document.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every save and restore of every document's managers, as "<doc> <kind>
// <call>" with the manager's position 0-5; the real manager runs too.
std::vector<std::string> gManagerLog;

class RecordingManager final : public GlobalsManager {
public:
    RecordingManager(int* owner, int position, std::unique_ptr<GlobalsManager> inner)
        : owner_(owner), position_(position), inner_(std::move(inner))
    {
    }
    void save() override
    {
        note("save");
        inner_->save();
    }
    void restore() override
    {
        note("restore");
        inner_->restore();
    }

private:
    void note(const char* call)
    {
        gManagerLog.push_back(std::to_string(*owner_) + " " + std::to_string(position_) + " " + call);
    }
    int* owner_;
    int position_;
    std::unique_ptr<GlobalsManager> inner_;
};

// Managers are made before the document has its number: the tag is the
// creation order of the documents.
int gTags[16];
int gNextTag = 0;

struct Listener final : DocumentEventListener {
    std::vector<std::string> events;
    bool deferClose = false;
    void onEvent(const char* name, IUnknown*, VARIANT* args, int count, int) override
    {
        events.emplace_back(name);
        if (deferClose && std::string(name) == "CommitDocumentEvent" && count == 1) {
            VariantClear(&args[0]);
            args[0].vt = VT_BSTR;
            args[0].bstrVal = kvBstrFromUtf8("drawing.j5d");
        }
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == name;
        return n;
    }
};

// One reference on a document, released at the end of the scope.
using DocRef = KvComPtr<CKVDocument>;

DocRef adopt(CKVDocument* document)
{
    DocRef ref;
    ref.attach(document);
    return ref;
}

class Documents : public ::testing::Test {
protected:
    void SetUp() override
    {
        gManagerLog.clear();
        gNextTag = 0;
        locks = kvApplModule().lockCount();
        tolerance = Geom::tol();
        setGlobalsManagerMaker([](GlobalsManagers& managers) {
            int* tag = &gTags[gNextTag];
            *tag = ++gNextTag;
            GlobalsManagers real;
            makeDefaultGlobalsManagers(real);
            for (int i = 0; i < 6; ++i)
                managers.push_back(std::make_unique<RecordingManager>(tag, i, std::move(real[i])));
        });
        setDocumentEventListener(&listener);
        ASSERT_EQ(createDocumentsCollection(collection.put()), S_OK);
        docs = theDocuments();
    }
    void TearDown() override
    {
        collection.reset();
        setDocumentEventListener(nullptr);
        setGlobalsManagerMaker(nullptr);
        EXPECT_EQ(kvCurrentDocument(), nullptr);
        EXPECT_EQ(kvActiveDocument(), nullptr);
        EXPECT_EQ(kvApplModule().lockCount(), locks);
        yrw_area_roles_clear();
        Geom::tol(tolerance); // activation takes the work area's
    }

    DocRef make(const std::string& name = "", int expected = 0)
    {
        YrStatus st;
        DocRef doc = adopt(docs->create(0, name, &st));
        EXPECT_EQ(st.value(), expected);
        return doc;
    }

    LONG count()
    {
        LONG n = -1;
        collection->get_Count(&n);
        return n;
    }

    static VARIANT text(const char* s)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = kvBstrFromUtf8(s);
        return v;
    }

    KvComPtr<IDocuments> collection;
    CDocuments* docs = nullptr;
    Listener listener;
    LONG locks = 0;
    double tolerance = 0;
};

TEST_F(Documents, NumbersNamesAndLookups)
{
    DocRef a = make(), b = make(), c = make();
    EXPECT_EQ(a->documentNumber(), 1);
    EXPECT_EQ(b->documentNumber(), 2);
    EXPECT_EQ(c->documentNumber(), 3);
    EXPECT_EQ(c->name(), std::string(kDocumentNamePlaceholder) + "3");
    EXPECT_EQ(listener.count("NewDocument"), 3);

    DocRef named = make("a.j5");
    EXPECT_FALSE(make("A.J5", YR_NOT_AVAILABLE)); // the name is in use

    struct {
        VARIANT index;
        CKVDocument* found;
    } cases[] = {
        {{}, a.get()}, {{}, nullptr}, {text("nope"), nullptr}, {text("A.J5"), named.get()},
        {{}, b.get()},
    };
    cases[0].index.vt = VT_I4;
    cases[0].index.lVal = 0;
    cases[1].index.vt = VT_I4;
    cases[1].index.lVal = count();
    cases[4].index.vt = VT_R8;
    cases[4].index.dblVal = 1.0;
    for (auto& c : cases) {
        KvComPtr<IDocument> out;
        const HRESULT hr = collection->Item(c.index, out.put());
        if (c.found) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(out.get(), c.found->asIDocument());
        } else {
            EXPECT_EQ(hr, E_INVALIDARG);
            EXPECT_EQ(out.get(), nullptr);
        }
        VariantClear(&c.index);
    }

    // Opening: an empty path fails; the path of an open document gives it
    // back with "already open".
    BSTR empty = kvBstrFromUtf8("");
    KvComPtr<IDocument> none;
    EXPECT_EQ(collection->Open(empty, VARIANT{}, none.put()), E_FAIL);
    SysFreeString(empty);
    YrStatus st;
    DocRef again = adopt(docs->open("a.j5", 6, 0, &st));
    EXPECT_EQ(st.value(), YR_ALREADY_OPEN);
    EXPECT_EQ(again.get(), named.get());
    BSTR path = kvBstrFromUtf8("A.j5");
    KvComPtr<IDocument> opened;
    EXPECT_EQ(collection->Open(path, VARIANT{}, opened.put()), S_OK);
    EXPECT_EQ(opened.get(), named->asIDocument());
    SysFreeString(path);

    // Files cannot be read into a document yet: the open fails and leaves
    // the collection as it was.
    const LONG before = count();
    BSTR missing = kvBstrFromUtf8("missing.j5");
    KvComPtr<IDocument> failed;
    EXPECT_EQ(collection->Open(missing, VARIANT{}, failed.put()), E_FAIL);
    EXPECT_EQ(failed.get(), nullptr);
    EXPECT_EQ(count(), before);
    // With no empty document to reuse, the one made for the file goes again.
    for (CKVDocument* d : docs->documents()) {
        d->makeCurrent(0);
        d->setModified(0, 0);
    }
    EXPECT_EQ(collection->Open(missing, VARIANT{}, failed.put()), E_FAIL);
    EXPECT_EQ(count(), before);
    SysFreeString(missing);
}

TEST_F(Documents, CloseOfTheCollectionRenumbersTheSurvivor)
{
    {
        DocRef a = make(), b = make(), c = make();
        YrStatus st;
        c->activateDocument(&st);
    }
    EXPECT_EQ(collection->Close(), S_OK);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(docs->documents().front()->documentNumber(), 1);
    DocRef next = make();
    EXPECT_EQ(next->documentNumber(), 2);
}

TEST_F(Documents, ClosingTheLastDocumentClearsIt)
{
    DocRef only = make("part.j5");
    YrStatus st;
    docs->close(only.get(), &st);
    EXPECT_EQ(st.value(), YR_KEPT_OPEN);
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(only->isClosed());
    EXPECT_EQ(listener.count("PreClearDocument"), 1);
    YrStatus name;
    EXPECT_STREQ(only->fileName(&name).c_str(), ""); // cleared
}

TEST_F(Documents, ClosingTheCurrentActiveOneOfThreeHandsOver)
{
    DocRef a = make(), b = make();
    CKVDocument* c = docs->create(0, "", nullptr);
    YrStatus st;
    c->activateDocument(&st);
    ASSERT_EQ(kvActiveDocument(), static_cast<KvDocument*>(c));
    docs->close(c, &st);
    EXPECT_EQ(st.value(), 0); // closed, not cleared as if it were the last
    EXPECT_EQ(listener.count("CloseDocument"), 1);
    // The test's reference kept it listed: closed.
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(c->isClosed());
    EXPECT_NE(kvActiveDocument(), static_cast<KvDocument*>(c));
    EXPECT_NE(kvActiveDocument(), nullptr);
    c->Release();
    EXPECT_EQ(count(), 2);
}

TEST_F(Documents, ListenerDefersTheCloseNotification)
{
    DocRef a = make(), b = make(), c = make();
    listener.deferClose = true;
    YrStatus st;
    docs->close(b.get(), &st);
    EXPECT_TRUE(b->isClosed());
    EXPECT_EQ(listener.count("CloseDocument"), 0);
    listener.deferClose = false;
    docs->close(c.get(), &st);
    // c and the waiting b are both told now, and only once each.
    EXPECT_EQ(listener.count("CloseDocument"), 2);
    docs->close(a.get(), &st);
    EXPECT_EQ(st.value(), YR_KEPT_OPEN);
    EXPECT_EQ(listener.count("CloseDocument"), 3);
}

TEST_F(Documents, CurrentDocumentSwitchSavesAndRestoresTheManagers)
{
    DocRef a = make();
    gManagerLog.clear();
    DocRef b = make();
    // The new document's state was made live for its creation; then the
    // caller's current document came back.
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back("1 " + std::to_string(i) + " save");
    for (int i = 0; i < 6; ++i)
        expected.push_back("2 " + std::to_string(i) + " restore");
    const std::vector<std::string> creation = expected;
    EXPECT_EQ(std::vector<std::string>(gManagerLog.begin(), gManagerLog.begin() + 12), creation);
    ASSERT_EQ(kvCurrentDocument(), static_cast<KvDocument*>(a.get()));
    b->makeCurrent(0);
    gManagerLog.clear();
    b->makeCurrent(0);
    EXPECT_TRUE(gManagerLog.empty());
    a->makeCurrent(0);
    expected.clear();
    for (int i = 0; i < 6; ++i)
        expected.push_back("2 " + std::to_string(i) + " save");
    for (int i = 0; i < 6; ++i)
        expected.push_back("1 " + std::to_string(i) + " restore");
    EXPECT_EQ(gManagerLog, expected);
    int display = -1;
    YrStatus st;
    EXPECT_EQ(a->isActive(display, &st), 1);
    EXPECT_EQ(b->isActive(display, &st), 0);

    listener.events.clear();
    a->activateDocument(&st);
    EXPECT_EQ(st.value(), YR_NOT_ACTIVE); // no window is shown
    a->activateDocument(&st);
    EXPECT_EQ(listener.count("MakeActiveDocument"), 1);
    EXPECT_EQ(a->isActivated(&st), 1);
}

TEST_F(Documents, ReleasingTheCurrentDocumentLeavesNoRoles)
{
    CKVDocument* doc = docs->create(0, "", nullptr);
    YrStatus st;
    doc->activateDocument(&st);
    setCurrentUiDocument(doc);
    docs->close(doc, &st); // the last one: cleared, the collection keeps it
    EXPECT_EQ(st.value(), YR_KEPT_OPEN);
    doc->Release();
    collection.reset(); // the collection's reference is the last
    EXPECT_EQ(kvActiveDocument(), nullptr);
    EXPECT_EQ(kvCurrentDocument(), nullptr);
    EXPECT_EQ(currentUiDocument(), nullptr);
}

TEST_F(Documents, ADocumentMayOutliveItsCollection)
{
    DocRef kept = make("kept.j5");
    collection.reset();
    YrStatus st;
    EXPECT_STREQ(kept->fileName(&st).c_str(), "kept.j5");
    kept.reset(); // no collection to leave: nothing is touched
}

TEST_F(Documents, PlugInServices)
{
    DocRef doc = make();
    YrStatus st;
    for (int index : {0, 5, -1}) {
        EXPECT_EQ(doc->viewport(index, &st), nullptr);
        EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    }
    doc->markPoint(Gpoint(0, 0, 0, 0), -1, 1, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    doc->selectColourSet(doc->colourCount(&st), &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    EXPECT_EQ(doc->arsByName(YrString("nothing"), &st), nullptr);
    EXPECT_EQ(st.value(), YR_FAILED);
    doc->compress(&st); // no compression yet: reported, not hidden
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_EQ(doc->documentKind(&st), 0);
    EXPECT_EQ(st.value(), 0);
}

TEST_F(Documents, IntegerParameterIdsTranslatePerDirection)
{
    DocRef doc = make();
    int writeBefore = 0, readBefore = 0;
    if (yrp_get_giv(20657, &writeBefore) || yrp_get_giv(20570, &readBefore))
        GTEST_SKIP() << "the parameter catalogue lacks the codes";
    YrStatus st;
    doc->setInt(100061, writeBefore + 1, &st);
    ASSERT_EQ(st.value(), 0);
    EXPECT_EQ(yrp_giv(20657), writeBefore + 1);
    EXPECT_EQ(yrp_giv(20570), readBefore);
    EXPECT_EQ(doc->getInt(100061, &st), readBefore);
    yrp_set_giv(20657, writeBefore);
}

TEST_F(Documents, LongStringParametersComeBackWhole)
{
    DocRef doc = make();
    YrStatus st;
    const std::string name(700, 'n');
    doc->setString(100182, YrString(name.c_str()), &st);
    EXPECT_EQ(std::string(doc->getString(100182, &st).c_str()), name);
}

TEST(DocumentPaths, ExtensionsByFormat)
{
    const struct {
        const char* path;
        int format;
        const char* result;
        int status;
    } cases[] = {
        {"part", 1, "part.igs", 0},
        {"part.igs", 1, "part.igs", 0},
        {"part.igs.bak", 1, "part.igs.bak.igs", 0},
        {"part", 0, "part.j5", 0},
        {"part.j5", 0, "part.j5", 0},
        {"part.j5x", 0, "part.j5x.j5", 0},
        {"part", 3, "part.stp", 0},
        {"part", 6, "part", 0},
        {"part", 7, "part", YR_NOT_SUPPORTED},
        {"part", -1, "part", YR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        YrStatus st;
        EXPECT_EQ(forceExtension(c.path, c.format, &st), c.result) << c.path << " " << c.format;
        EXPECT_EQ(st.value(), c.status);
    }
}

TEST_F(Documents, SavingUnderAnotherDocumentsPathWritesNothing)
{
    const auto dir = std::filesystem::temp_directory_path() / "kv_documents_save";
    std::filesystem::create_directories(dir);
    const std::string other = (dir / "other.j5").string();
    {
        std::ofstream(other, std::ios::binary) << "original bytes";
    }
    DocRef holder = make(other);
    DocRef doc = make();
    YrStatus st;
    doc->save(YrString((dir / "other").string().c_str()), 0, 0, &st);
    EXPECT_EQ(st.value(), YR_ALREADY_OPEN);
    doc->save(YrString("x"), 0, 7, &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
    doc->save(YrString(""), 0, 0, &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    std::ifstream in(other, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "original bytes");
    std::filesystem::remove_all(dir);
}

// A COM object that only counts its references.
struct Counted final : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

TEST_F(Documents, ClearEmptiesCachesWrappersAndScanState)
{
    DocRef doc = make();
    Counted cached, temporary;
    doc->wrapperCache().insert(11, nullptr, &cached);
    doc->wrapperCache2().insert(12, nullptr, &cached);
    doc->addTemporaryWrapper(&temporary);
    doc->setScanState(5, 0);
    listener.events.clear();
    YrStatus st;
    doc->clear(1, &st);
    EXPECT_EQ(st.value(), 0);
    EXPECT_EQ(listener.count("PreClearDocument"), 1);
    EXPECT_EQ(doc->wrapperCache().size(), 0u);
    EXPECT_EQ(doc->wrapperCache2().size(), 0u);
    EXPECT_EQ(doc->temporaryWrapperCount(), 0u);
    EXPECT_EQ(cached.refs, 1u);
    EXPECT_EQ(temporary.refs, 1u);
    EXPECT_EQ(doc->scanPosition(), 0);
    EXPECT_EQ(doc->scanRestart(), 1);
}

} // namespace

// ---- title, status line, save-as and close ------------------------------------------------

namespace {

// Catches the trace output in a temporary file for the length of a test.
class TraceCapture {
public:
    explicit TraceCapture(int flags) : file_(std::tmpfile())
    {
        kvtrace::setStream(file_);
        kvtrace::setDebugFlags(flags);
    }
    ~TraceCapture()
    {
        kvtrace::setStream(nullptr);
        kvtrace::setDebugFlags(0);
        std::fclose(file_);
    }
    // The lines printed so far that begin with prefix (after a tag).
    int linesWith(const std::string& prefix)
    {
        std::fflush(file_);
        std::rewind(file_);
        int n = 0;
        char line[512];
        while (std::fgets(line, sizeof line, file_))
            n += std::string(line).find(prefix) != std::string::npos;
        return n;
    }

private:
    std::FILE* file_;
};

// The targets the save routine wrote, each as a file holding "written".
std::vector<std::string> gWritten;

struct RecordingWriter {
    RecordingWriter()
    {
        gWritten.clear();
        yrSaveServices().writeByKind = [](const char* target) {
            gWritten.emplace_back(target);
            std::ofstream(target, std::ios::binary) << "written";
            return 0;
        };
    }
    ~RecordingWriter() { yrSaveServicesReset(); }
};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST_F(Documents, StoredTitleFollowsTheNumberUntilTheDocumentHasAName)
{
    DocRef a = make(), b = make();
    YrStatus st;
    EXPECT_EQ(b->documentNumber(), a->documentNumber() + 1);
    EXPECT_EQ(std::string(a->storedTitle(&st).c_str()), std::string(kDocumentNamePlaceholder) + std::to_string(a->documentNumber()));
    EXPECT_EQ(std::string(b->storedTitle(&st).c_str()), std::string(kDocumentNamePlaceholder) + std::to_string(b->documentNumber()));
    EXPECT_EQ(st.value(), 0);
    DocRef named = make("/tmp/kv_title/part.j5");
    EXPECT_EQ(std::string(named->storedTitle(&st).c_str()), "/tmp/kv_title/part.j5");
}

TEST_F(Documents, StatusLinePrintsOnChangeUnlessEveryLineIsAsked)
{
    DocRef doc = make();
    const std::string nameless = "doc " + std::to_string(doc->documentNumber()) + "  ";
    struct Case {
        int flags;
        int expected;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{1 + 2048, 3}, Case{1 + 4, 0}}) {
        TraceCapture trace(c.flags);
        for (int i = 0; i < 3; ++i)
            doc->printStatusLine("");
        EXPECT_EQ(trace.linesWith(nameless), c.expected) << "flags " << c.flags;
        // A line with another name is a change.
        doc->printStatusLine("C:\\models\\gear.j5");
        EXPECT_EQ(trace.linesWith("gear.j5"), c.flags & 1 && !(c.flags & 4) ? 1 : 0);
        doc->printStatusLine(""); // back to the first state for the next case
    }
}

TEST_F(Documents, SaveAsWritesTheGivenPathOrNothing)
{
    const auto dir = std::filesystem::temp_directory_path() / "kv_documents_saveas";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string other = (dir / "other.j5").string();
    {
        std::ofstream(other, std::ios::binary) << "original bytes";
    }
    RecordingWriter writer;
    DocRef holder = make(other);
    DocRef doc = make();
    KvBstr empty(""), taken(other.c_str());
    EXPECT_EQ(doc->SaveAs(nullptr), E_FAIL);
    EXPECT_EQ(doc->SaveAs(empty.get()), E_FAIL);
    EXPECT_EQ(doc->SaveAs(taken.get()), E_FAIL);
    EXPECT_EQ(fileBytes(other), "original bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    EXPECT_TRUE(gWritten.empty());

    // The path reaches the save as it is: no extension is added, so a path
    // of no known kind is refused by the save routine.
    const std::string bare = (dir / "plain").string();
    KvBstr plain(bare.c_str());
    EXPECT_EQ(doc->SaveAs(plain.get()), E_FAIL);
    const std::string target = (dir / "x.j5").string();
    KvBstr path(target.c_str());
    EXPECT_EQ(doc->SaveAs(path.get()), S_OK);
    EXPECT_EQ(gWritten, (std::vector<std::string>{target}));
    EXPECT_FALSE(std::filesystem::exists(bare + ".j5"));

    DocRef named = make(target);
    BSTR name = nullptr;
    EXPECT_EQ(named->get_Name(&name), S_OK);
    EXPECT_EQ(kvBstrToUtf8(name), "x.j5");
    SysFreeString(name);
    BSTR folder = nullptr;
    EXPECT_EQ(named->get_Path(&folder), S_OK);
    EXPECT_EQ(kvBstrToUtf8(folder), dir.string());
    SysFreeString(folder);
    EXPECT_EQ(doc->get_FullName(nullptr), E_POINTER);
    std::filesystem::remove_all(dir);
}

TEST_F(Documents, CloseSavesUnderTheFullNameAndKeepsTheDocumentWhenTheSaveFails)
{
    const auto dir = std::filesystem::temp_directory_path() / "kv_documents_close";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RecordingWriter writer;
    const std::string target = (dir / "part.j5").string();
    DocRef keep = make();
    DocRef doc = make(target);
    KvBstr empty("");
    EXPECT_EQ(doc->Close(VARIANT_TRUE, empty.get()), E_FAIL);
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(doc->isClosed());

    // A null file name saves under the full name, not in the working folder.
    EXPECT_EQ(doc->Close(VARIANT_TRUE, nullptr), S_OK);
    EXPECT_EQ(gWritten.back(), target);
    EXPECT_EQ(fileBytes(target), "written");
    EXPECT_TRUE(doc->isClosed());

    // The last client reference runs the teardown once and takes the
    // document off the list.
    TraceCapture trace(1 + 2048);
    doc.reset();
    EXPECT_EQ(trace.linesWith("~YrDocument"), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(kvtrace::tag(), "");
    EXPECT_EQ(keep->Close(VARIANT_FALSE, nullptr), S_OK);
    std::filesystem::remove_all(dir);
}

TEST_F(Documents, EnumerationWalksTheListInOrderWithReferences)
{
    DocRef a = make(), b = make();
    KvComPtr<IUnknown> unknown;
    ASSERT_EQ(collection->get__NewEnum(unknown.put()), S_OK);
    EXPECT_EQ(collection->get__NewEnum(nullptr), E_POINTER);
    KvComPtr<IEnumVARIANT> items;
    ASSERT_EQ(unknown->QueryInterface(kv_iid_of<IEnumVARIANT>, items.putVoid()), S_OK);
    VARIANT got[3];
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].vt, VT_DISPATCH);
    EXPECT_EQ(got[0].pdispVal, static_cast<IDispatch*>(a->asIDocument()));
    EXPECT_EQ(got[1].pdispVal, static_cast<IDispatch*>(b->asIDocument()));
    VariantClear(&got[0]);
    VariantClear(&got[1]);
    // The enumerator keeps what it lists alive after the close.
    YrStatus st;
    docs->close(b.get(), &st);
    b.reset();
    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(1), S_OK);
    EXPECT_EQ(items->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].vt, VT_DISPATCH);
    VariantClear(&got[0]);
}

TEST_F(Documents, GetParametersGivesWholeIntegersAndLeavesUnknownCodesEmpty)
{
    DocRef doc = make();
    const LONG bigInt = 4497, smallInt = 4615, real = 8192, text = 12400, unknown = 999999;
    YrStatus st;
    doc->setInt(bigInt, 70000, &st);
    doc->setInt(smallInt, -5, &st);
    doc->setDouble(real, 2.75, &st);
    doc->setString(text, YrString("part.j5"), &st);
    SAFEARRAY* codes = SafeArrayCreateVector(VT_I4, 0, 5);
    const LONG list[] = {bigInt, smallInt, real, text, unknown};
    for (LONG i = 0; i < 5; ++i)
        SafeArrayPutElement(codes, &i, const_cast<LONG*>(&list[i]));
    SAFEARRAY* out = nullptr;
    ASSERT_EQ(doc->GetParameters(codes, &out), S_OK);
    std::vector<KvVariant> got(5);
    for (LONG i = 0; i < 5; ++i)
        SafeArrayGetElement(out, &i, &got[i]);
    EXPECT_EQ(got[0].vt, VT_I4);
    EXPECT_EQ(got[0].lVal, 70000);
    EXPECT_EQ(got[1].vt, VT_I4); // fits 16 bits, still whole
    EXPECT_EQ(got[1].lVal, -5);
    EXPECT_EQ(got[2].vt, VT_R8);
    EXPECT_DOUBLE_EQ(got[2].dblVal, 2.75);
    EXPECT_EQ(got[3].vt, VT_BSTR);
    EXPECT_EQ(kvBstrToUtf8(got[3].bstrVal), "part.j5");
    EXPECT_EQ(got[4].vt, VT_EMPTY);
    SafeArrayDestroy(out);
    EXPECT_EQ(doc->GetParameters(codes, nullptr), E_POINTER);
    SafeArrayDestroy(codes);
    yrp_reset_store();
}

namespace {

// A wrapper that holds a reference on its document, as entity wrappers do.
struct DocumentWrapper final : IUnknown {
    explicit DocumentWrapper(CKVDocument* document, int* destroyed) : document(document), destroyed(destroyed)
    {
        document->AddRef();
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        if (--refs)
            return refs;
        ++*destroyed;
        CKVDocument* d = document;
        delete this;
        d->Release();
        return 0;
    }
    ULONG refs = 1;
    CKVDocument* document;
    int* destroyed;
};

} // namespace

TEST_F(Documents, DocumentsKeptOnlyByTheirWrappersGoWithTheCollection)
{
    int destroyed = 0;
    DocRef kept = make();
    DocRef cyclic = make();
    auto* wrapper = new DocumentWrapper(cyclic.get(), &destroyed);
    cyclic->wrapperCache().insert(11, nullptr, wrapper);
    auto* temporary = new DocumentWrapper(cyclic.get(), &destroyed);
    cyclic->addTemporaryWrapper(temporary);
    wrapper->Release();
    temporary->Release();
    EXPECT_FALSE(cyclic->holdsOnlyCacheReferences()); // the collection and the test hold it too
    // A document a client still holds keeps its wrappers.
    auto* held = new DocumentWrapper(kept.get(), &destroyed);
    kept->wrapperCache().insert(12, nullptr, held);
    held->Release();
    cyclic.reset();

    TraceCapture trace(1 + 2048);
    collection.reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(trace.linesWith("~YrDocument"), 1);
    EXPECT_EQ(kept->wrapperCache().size(), 1u);
    kept->releaseWrappers();
    EXPECT_EQ(destroyed, 3);
}
