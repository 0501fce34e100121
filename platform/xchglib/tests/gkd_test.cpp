#include "xchglib/gkd.h"

#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string written(int wrap)
{
    Pt3d p(1.5, -2, 3);
    Line3d line(Pt3d(0, 0, 0), Pt3d(1, 2, 3), 0.0, 0.0);
    Arc3d circle(Pt3d(1, 1, 0), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 6.283185307179586, 0.0);
    PList<const Zoda*> objects;
    objects.append(&p);
    objects.append(&line);
    objects.append(&circle);
    YrString a("COL= 3 LEV= 0 FONT= 1 BLANK= 0 DE= 7"), b("COL= 5 LEV= 2 FONT= 3 BLANK= 0 DE= 8");
    PList<YrString*> texts;
    texts.append(&a);
    texts.append(nullptr);
    texts.append(&b);
    const std::string path = ::testing::TempDir() + "gkd_test.gkd";
    GkdStream out;
    EXPECT_TRUE(out.openWrite(path.c_str()));
    StepTableGkd table;
    EXPECT_EQ(table.save(out, objects, &texts, 12, 1, wrap), gkdOk);
    EXPECT_TRUE(out.close());
    GkdStream in;
    EXPECT_TRUE(in.openRead(path.c_str()));
    return out.text();
}

} // namespace

TEST(GeometryStream, ObjectsAndTextsComeBackInOrder)
{
    GkdStream in;
    in.openText(written(0));
    StepTableGkd table;
    PList<Zoda*> objects;
    PList<YrString*> texts;
    ASSERT_EQ(table.load(in, objects, &texts), gkdOk);
    ASSERT_EQ(objects.length(), 3);
    ASSERT_EQ(texts.length(), 3);
    auto* p = dynamic_cast<Pt3d*>(objects[0]);
    auto* line = dynamic_cast<Line3d*>(objects[1]);
    auto* arc = dynamic_cast<Arc3d*>(objects[2]);
    ASSERT_TRUE(p && line && arc);
    EXPECT_EQ(p->x, 1.5);
    EXPECT_EQ(p->y, -2.0);
    EXPECT_EQ(arc->radius(), 5.0);
    EXPECT_EQ(*texts[0], "COL= 3 LEV= 0 FONT= 1 BLANK= 0 DE= 7");
    EXPECT_EQ(texts[1], nullptr);
    EXPECT_EQ(*texts[2], "COL= 5 LEV= 2 FONT= 3 BLANK= 0 DE= 8");
    for (int i = 0; i < 3; ++i) {
        What::delIfUnusd(static_cast<What*>(objects[i]));
        delete texts[i];
    }
}

TEST(GeometryStream, WrappedLinesStayWithinTheWidth)
{
    const std::string text = written(80);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A single token longer than the width stays whole.
        if (line.find(' ') != std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    EXPECT_GT(count, 1);
    GkdStream in;
    in.openText(text);
    PList<Zoda*> objects;
    StepTableGkd table;
    ASSERT_EQ(table.load(in, objects, nullptr), gkdOk);
    for (int i = 0; i < objects.length(); ++i)
        What::delIfUnusd(static_cast<What*>(objects[i]));
}

TEST(GeometryStream, DamagedStreamsAddNothing)
{
    const std::string good = written(0);
    // Every cut of the text, and a few changed tokens.
    std::vector<std::string> damaged;
    for (std::size_t cut = 0; cut < good.size(); cut += 3)
        damaged.push_back(good.substr(0, cut));
    damaged.push_back(good + " i5");
    std::string badCount = good;
    badCount.replace(badCount.find(" i3"), 3, " i4");
    damaged.push_back(badCount);
    std::string hugeText = good;
    hugeText.replace(hugeText.find(" s"), 2, " s99999999");
    damaged.push_back(hugeText);
    for (const std::string& text : damaged) {
        GkdStream in;
        in.openText(text);
        StepTableGkd table;
        PList<Zoda*> objects;
        PList<YrString*> texts;
        EXPECT_NE(table.load(in, objects, &texts), gkdOk) << text.size();
        EXPECT_EQ(objects.length(), 0);
        EXPECT_EQ(texts.length(), 0);
    }
    GkdStream none;
    EXPECT_FALSE(none.openRead("/nonexistent/folder/x.gkd"));
    EXPECT_FALSE(none.openWrite("/nonexistent/folder/x.gkd"));
}
