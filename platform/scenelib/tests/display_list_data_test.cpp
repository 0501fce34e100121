// Display lists kept as data: reference counts through structures and
// instances, instance transforms and boxes, the readable dump.
#include "scenelib/ydl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(YdlStructure, ElementsMovedBetweenStructuresSurvive)
{
    YdlStruct* a = YdlFactory::createStruct();
    YdlStruct* b = YdlFactory::createStruct();
    a->AddRef();
    b->AddRef();
    YdlMarker* m = YdlFactory::createMarker();
    a->append(m);
    EXPECT_EQ(m->refs(), 1u);
    b->append(m); // append first, then remove: the core's order
    a->removeElement(m);
    EXPECT_EQ(m->refs(), 1u);
    EXPECT_EQ(b->element(0), m);
    EXPECT_EQ(a->count(), 0);
    float box[6];
    a->boundingBox(box);
    EXPECT_GT(box[0], box[1]); // empty

    YdlTag* t = YdlFactory::createTag();
    b->insert(0, t);
    b->replace(1, YdlFactory::createLineAttr()); // the marker goes
    EXPECT_EQ(b->count(), 2);
    EXPECT_EQ(b->element(1)->type(), YDL_LINE_ATTR);
    b->insert(7, nullptr);
    b->remove(9);
    EXPECT_EQ(b->count(), 2);
    a->Release();
    b->Release();
}

TEST(YdlInstance, HoldsItsTargetAndTransformsItsBox)
{
    YdlStruct* target = YdlFactory::createStruct();
    target->AddRef();
    YdlPoints* line = static_cast<YdlPoints*>(ydlElementTypeCreator(YDL_POLYLINE));
    line->setCount(2);
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 2, 3};
    line->setPoint(0, p0);
    line->setPoint(1, p1);
    EXPECT_NE(line->setPoint(2, p1), 0);
    target->append(line);
    YdlInstance* inst = YdlFactory::createInstance(YDL_INSTANCE);
    inst->AddRef();
    inst->setStruct(target);
    target->Release(); // the instance keeps it
    EXPECT_EQ(inst->referencedStruct()->count(), 1);
    const float shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0};
    EXPECT_TRUE(inst->isIdentity());
    inst->transform(shift);
    inst->transform(shift);
    float m[12];
    inst->getMatrix(m);
    EXPECT_EQ(m[9], 20);
    float box[6];
    inst->boundingBox(box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], 21);
    EXPECT_EQ(box[5], 3);
    std::ostringstream out;
    inst->writeAscii(out, 0);
    EXPECT_EQ(out.str(), "Instance 4 [1 0 0 0 1 0 0 0 1 20 0 0]\n");
    inst->reset();
    EXPECT_TRUE(inst->isIdentity());
    inst->Release();
    EXPECT_EQ(ydlElementTypeCreator(2), nullptr);
    EXPECT_EQ(YdlFactory::createInstance(YDL_MARKER), nullptr);
}

} // namespace
