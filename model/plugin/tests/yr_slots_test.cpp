#include "slot_probe/slot_probe.h"
#include "slot_recorders.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <type_traits>
#include <vector>

namespace {

struct Probe {
    void* module = nullptr;
    KvProbeSlots probe = nullptr;
    Probe()
    {
        module = ::dlopen(KV_SLOT_PROBE, RTLD_NOW | RTLD_LOCAL);
        if (module)
            probe = reinterpret_cast<KvProbeSlots>(::dlsym(module, "kvProbeSlots"));
    }
    ~Probe()
    {
        if (module)
            ::dlclose(module);
    }
};

// The non-reserved slots from 3 to last, in order.
std::vector<int> expectedLog(int last, const std::set<int>& reserved)
{
    std::vector<int> v;
    for (int s = 3; s <= last; ++s)
        if (!reserved.count(s))
            v.push_back(s);
    return v;
}

TEST(PlugInInterfaces, EverySlotAnswersAtItsPosition)
{
    Probe p;
    ASSERT_NE(p.probe, nullptr) << ::dlerror();
    RecordingApplication app;
    RecordingDocuments docs;
    RecordingDocument doc;
    std::vector<SlotReport> reports(400);
    const int n = p.probe(&app, &docs, &doc, reports.data(), static_cast<int>(reports.size()));
    ASSERT_EQ(n, 27 + 11 + 159);
    reports.resize(n);

    const std::set<int> none;
    int seen[4] = {};
    for (const SlotReport& r : reports) {
        ++seen[r.interfaceId];
        const bool document = r.interfaceId == SLOT_PROBE_DOCUMENT;
        const std::set<int>& reserved = document ? documentReserved
                                        : r.interfaceId == SLOT_PROBE_DOCUMENTS ? documentsReserved
                                                                                : none;
        const std::set<int>& untouched = document ? documentUntouched
                                         : r.interfaceId == SLOT_PROBE_DOCUMENTS ? documentsUntouched
                                                                                 : applicationUntouched;
        if (reserved.count(r.position)) {
            EXPECT_EQ(r.value, YR_PLACEHOLDER) << r.interfaceId << ":" << r.position;
        } else if (untouched.count(r.position)) {
            EXPECT_EQ(r.value, SLOT_PROBE_UNTOUCHED) << r.interfaceId << ":" << r.position;
        } else {
            EXPECT_EQ(r.value, 0) << r.interfaceId << ":" << r.position;
            EXPECT_EQ(r.yrError, r.position) << r.interfaceId << ":" << r.position;
        }
    }
    EXPECT_EQ(seen[SLOT_PROBE_APPLICATION], 27);
    EXPECT_EQ(seen[SLOT_PROBE_DOCUMENTS], 11);
    EXPECT_EQ(seen[SLOT_PROBE_DOCUMENT], 159);

    // Every operation was reached once, in slot order, at its own position.
    EXPECT_EQ(app.log, expectedLog(29, none));
    EXPECT_EQ(docs.log, expectedLog(13, documentsReserved));
    EXPECT_EQ(doc.log, expectedLog(161, documentReserved));

    const auto report = [&](int position) {
        for (const SlotReport& r : reports)
            if (r.interfaceId == SLOT_PROBE_DOCUMENT && r.position == position)
                return r;
        return SlotReport{};
    };
    EXPECT_EQ(report(91).yrError, 91);                    // addNote
    EXPECT_EQ(report(148).result, 148);                   // displayFlag, no status
    EXPECT_EQ(report(148).value, SLOT_PROBE_UNTOUCHED);
    EXPECT_EQ(report(161).yrError, 161);                  // selectColourSet, the last slot
    EXPECT_EQ(report(38).value, YR_PLACEHOLDER);
}

// An implementation with one more virtual operation: it lands right after
// the interface's last slot only when the interface has no hidden slots (a
// virtual destructor would add two).
template <class Recording>
struct Extended : Recording {
    virtual int afterLast() { return 7777; }
};

template <class Recording>
int callAfter(int lastSlot)
{
    Extended<Recording> object;
    void** table = *reinterpret_cast<void***>(static_cast<Recording*>(&object));
    return reinterpret_cast<int (*)(Extended<Recording>*)>(table[lastSlot + 1])(&object);
}

TEST(PlugInInterfaces, LastSlotsArePinned)
{
    static_assert(!std::has_virtual_destructor_v<YrApplication>);
    static_assert(!std::has_virtual_destructor_v<YrDocuments>);
    static_assert(!std::has_virtual_destructor_v<YrDocument>);
    EXPECT_EQ(callAfter<RecordingApplication>(29), 7777);
    EXPECT_EQ(callAfter<RecordingDocuments>(13), 7777);
    EXPECT_EQ(callAfter<RecordingDocument>(161), 7777);
}

} // namespace
