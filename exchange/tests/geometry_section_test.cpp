#include "exchange/sections/geometry_section.h"

#include "exchange/sections/entity_section.h"
#include "kernel/base/box.h"
#include "kernel/base/saver.h"
#include "containers/plist.h"
#include "kernel/curves/line3d.h"
#include "model/edb/edb.h"
#include "model/storage/apf_file.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> gReports;

// One item of a fixture: an object, or bytes no loader can read.
struct Item {
    const What* object = nullptr;
    bool junk = false;
};

struct Fixture {
    bool startBlock = false;
    int count = -1;       // -1: the number of items
    int codeAfter = 14;   // the code after the objects' 254
    std::vector<Item> items;
};

class GeometrySection : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReports.clear();
        saved_ = wa_report_entity_error;
        wa_report_entity_error = [](int e) { gReports.push_back(e); };
        area_.setCurrent();
        wa_entity_objects().clear();
        char path[] = "/tmp/geom_fixtureXXXXXX";
        const int fd = mkstemp(path);
        close(fd);
        path_ = path;
        std::remove(path);
    }
    void TearDown() override
    {
        wa_report_entity_error = saved_;
        for (int i = 1; i <= edb_inq_n_ptabind(); ++i) {
            const int e = edb_str_inq_id(i);
            if (What* w = edb_str_inq_what(e)) {
                edb_str_set_what(e, nullptr);
                What::deleteObj(w);
            }
        }
        wa_entity_objects().clear();
        std::remove(path_.c_str());
    }
    // n entities that own an object, plus one that does not between them.
    std::vector<int> owners(int n)
    {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) {
            int h = 0, i = 0;
            edb_str_create(nullptr, 0, &h, &i);
            edb_str_set_value_mask(h, 41, 0);
            wa_entity_objects().push_back({h, unsigned(k + 1)});
            out.push_back(h);
            edb_str_create(nullptr, 0, &h, &i); // owns nothing
        }
        return out;
    }
    void write(const Fixture& f)
    {
        apf_file out(path_.c_str());
        {
            Saver saver(&out);
            if (f.startBlock) {
                ASSERT_EQ(saver.startSave(), stOk);
            }
            out << int(f.count >= 0 ? f.count : int(f.items.size()));
            for (const Item& it : f.items) {
                out.write_code(43);
                if (it.junk) {
                    out << int(0x7FFF1234) << int(77) << 3.5;
                } else {
                    ASSERT_EQ(it.object->store(&saver, 1), stOk);
                }
            }
            out.write_code(254);
            out.write_code(f.codeAfter);
            ASSERT_EQ(saver.endSave(), stOk);
        }
        out.write_code(254);
        ASSERT_EQ(out.finish(), 0);
    }
    int read(double scale = 1.0)
    {
        apf_file in(path_.c_str(), 0);
        LoadContext context;
        context.set(scale == 1.0 ? 0 : 1, scale);
        in.setLoadContext(&context);
        return wa_read_geometry_section(in);
    }

    TestArea area_{0};
    std::string path_;
    void (*saved_)(int) = nullptr;
};

struct Release {
    void operator()(Line3d* l) const { What::deleteObj(l); }
};
std::unique_ptr<Line3d, Release> line(double x)
{
    auto* l = new Line3d(Pt3d(x, 2, 3), Pt3d(x + 3, 5, 6), 1e-9, 0.0);
    What::initObj(l);
    return std::unique_ptr<Line3d, Release>(l);
}

// A second line sharing the first one's record.
std::unique_ptr<Line3d, Release> sharing(const Line3d& l)
{
    auto* copy = new Line3d(l, 1);
    What::initObj(copy);
    return std::unique_ptr<Line3d, Release>(copy);
}

const What* sharedOf(const What* w)
{
    PList<What*> shared;
    w->getSharedObject(shared);
    return shared.length() ? shared[shared.length() - 1] : nullptr;
}

} // namespace

// Two lines on one shared record: the record is stored once and shared
// again after reading.
TEST_F(GeometrySection, SharedObjectIsReadOnceAndShared)
{
    auto a = line(1);
    auto b = sharing(*a);
    const std::vector<int> e = owners(3);
    auto c = line(7);
    write({false, -1, 14, {{a.get()}, {b.get()}, {c.get()}}});
    ASSERT_EQ(read(), 0);
    What* w1 = edb_str_inq_what(e[0]);
    What* w2 = edb_str_inq_what(e[1]);
    ASSERT_TRUE(w1 && w2);
    EXPECT_NE(w1, w2);
    EXPECT_EQ(sharedOf(w1), sharedOf(w2));
    EXPECT_NE(sharedOf(w1), sharedOf(edb_str_inq_what(e[2])));
    EXPECT_EQ(w1->getUsedCount(), 1);
    EXPECT_EQ(Geom::cast(w1)->applPtr(), reinterpret_cast<void*>(intptr_t(e[0])));
    EXPECT_TRUE(gReports.empty());
}

TEST_F(GeometrySection, BrokenObjectIsIsolated)
{
    auto a = line(1), c = line(9);
    const std::vector<int> e = owners(3);
    write({false, -1, 14, {{a.get()}, {nullptr, true}, {c.get()}}});
    EXPECT_EQ(read(), kGeomSectionBad);
    EXPECT_EQ(gReports, std::vector<int>{e[1]});
    EXPECT_NE(edb_str_inq_what(e[0]), nullptr);
    EXPECT_EQ(edb_str_inq_what(e[1]), nullptr);
    ASSERT_NE(edb_str_inq_what(e[2]), nullptr);
    EXPECT_NEAR(Cv3d::cast(edb_str_inq_what(e[2]))->bBox().x0(), 9.0, 1e-6);
}

TEST_F(GeometrySection, EmptySectionAndStartBlocks)
{
    owners(1);
    write({false, 0, 14, {}});
    EXPECT_EQ(read(), 0);

    struct Case {
        int version;
        bool startBlock;
    } cases[] = {{1102, true}, {1103, false}, {1499, false}, {1500, true}, {1502, true}, {1503, false}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        area_.area()->version = short(c.version);
        auto a = line(4);
        const std::vector<int> e = owners(1);
        write({c.startBlock, -1, 14, {{a.get()}}});
        EXPECT_EQ(read(), 0) << c.version;
        EXPECT_NE(edb_str_inq_what(e[0]), nullptr) << c.version;
    }
    area_.area()->version = 1652;
}

TEST_F(GeometrySection, LossesAfterAFailureAreReported)
{
    auto a = line(1);
    const std::vector<int> e = owners(2);
    write({false, 1, 0, {{a.get()}}}); // a zero code after the objects
    EXPECT_EQ(read(), kGeomSectionBad);
    EXPECT_NE(edb_str_inq_what(e[0]), nullptr);
    EXPECT_EQ(gReports, std::vector<int>{e[1]});
}

TEST_F(GeometrySection, LoadScaleTransformsOnce)
{
    for (double scale : {10.0, 1.0}) {
        TearDown();
        SetUp();
        auto a = line(1);
        auto b = sharing(*a);
        const std::vector<int> e = owners(2);
        write({false, -1, 14, {{a.get()}, {b.get()}}});
        const int made = CloneAndCopy::made();
        ASSERT_EQ(read(scale), 0);
        EXPECT_EQ(CloneAndCopy::made(), made + (scale == 1.0 ? 0 : 1));
        for (int entity : e) { // one shared record, scaled once
            const Box3d box = Cv3d::cast(edb_str_inq_what(entity))->bBox();
            EXPECT_NEAR(box.x0(), 1.0 * scale, 1e-6) << scale;
            EXPECT_NEAR(box.z1(), 6.0 * scale, 1e-6) << scale;
        }
    }
}
