// The slot probe against the real collection and document objects: every
// operation is reached at its slot position and answers as that operation.
#include "automation/document/ckv_document.h"
#include "automation/document/documents.h"
#include "core/seams/application_neighbours.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/geom.h"
#include "slot_probe/slot_probe.h"
#include "slot_recorders.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>

namespace {

TEST(DocumentSlots, RealObjectsAnswerAtTheirPositions)
{
    void* module = ::dlopen(KV_SLOT_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto probe = reinterpret_cast<KvProbeSlots>(::dlsym(module, "kvProbeSlots"));
    ASSERT_NE(probe, nullptr);

    const double tolerance = Geom::tol(); // activation takes the work area's
    KvComPtr<IDocuments> collection;
    ASSERT_EQ(createDocumentsCollection(collection.put()), S_OK);
    CDocuments* docs = theDocuments();
    YrStatus st;
    CKVDocument* doc = docs->create(0, "", &st);
    ASSERT_NE(doc, nullptr);

    // The collection's own slots fill output arrays that the probe cannot
    // provide: its face here is a recording one.
    RecordingApplication app;
    RecordingDocuments recordingDocs;
    std::vector<SlotReport> reports(400);
    const int n = probe(&app, &recordingDocs, doc, reports.data(), static_cast<int>(reports.size()));
    ASSERT_EQ(n, 27 + 11 + 159);
    reports.resize(static_cast<std::size_t>(n));

    // Answers that only the operation at that position gives to empty
    // arguments.
    const std::map<int, int> documentAnswers = {
        {4, 0},                       // documentKind: a model
        {7, YR_NOT_AVAILABLE},        // save: empty path
        {9, YR_PLACEHOLDER},          // load: not available yet
        {14, YR_NOT_ACTIVE},          // redisplay: no window shown
        {15, YR_FAILED},              // windowHandle: no window
        {17, YR_NOT_AVAILABLE},       // viewport 0
        {134, YR_NOT_SUPPORTED}, {135, YR_NOT_SUPPORTED}, {136, YR_NOT_SUPPORTED},
        {137, YR_NOT_SUPPORTED}, {138, YR_NOT_SUPPORTED}, {139, YR_NOT_SUPPORTED},
        {150, YR_NOT_ACTIVE},         // activateDocument without a shown window
        {157, YR_FAILED},             // findNamedObject: nothing found
        {158, YR_LOWER_LAYER},        // compress: the failure is reported
        {161, YR_NOT_AVAILABLE},      // colour index outside the set
    };
    for (const SlotReport& r : reports) {
        if (r.interfaceId != SLOT_PROBE_DOCUMENT)
            continue;
        const auto& reserved = documentReserved;
        const auto& untouched = documentUntouched;
        const auto& answers = documentAnswers;
        if (reserved.count(r.position)) {
            EXPECT_EQ(r.value, YR_PLACEHOLDER) << r.position;
        } else if (untouched.count(r.position)) {
            EXPECT_EQ(r.value, SLOT_PROBE_UNTOUCHED) << r.position;
        } else {
            EXPECT_NE(r.value, SLOT_PROBE_UNTOUCHED) << r.position;
        }
        if (const auto it = answers.find(r.position); it != answers.end()) {
            EXPECT_EQ(r.value, it->second) << r.interfaceId << ":" << r.position;
        }
    }

    YrDocuments* face = docs;
    EXPECT_EQ(face->findDocument(YrString("none"), &st), nullptr);
    EXPECT_EQ(st.value(), YR_FAILED);
    EXPECT_EQ(face->openDocument(YrString(""), 0, &st), nullptr);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    face->reserved12(&st);
    EXPECT_EQ(st.value(), YR_PLACEHOLDER);
    doc->Release();
    collection.reset();
    yrw_area_roles_clear();
    Geom::tol(tolerance);
    ::dlclose(module);
}

} // namespace
