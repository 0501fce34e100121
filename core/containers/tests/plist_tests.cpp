#include "containers/plist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "test_types.h"

namespace {

// Records the order in which objects are destroyed.
struct Node {
    static inline std::vector<int> destroyed;
    explicit Node(int i) : id(i) {}
    virtual ~Node() { destroyed.push_back(id); }
    int id;
};

struct DerivedNode : Node {
    using Node::Node;
    ~DerivedNode() override { destroyed.push_back(100 + id); }
};

// A deleter that fails on one element.
struct throwingDeleter {
    void operator()(Node* n) const
    {
        if (n->id == 2) {
            delete n;
            throw std::runtime_error("deleter failed");
        }
        delete n;
    }
};

} // namespace

TEST(PList, TypedFaceOverAListOfPointers)
{
    int a = 1, b = 2, c = 3;
    PList<int*> l;
    EXPECT_EQ(l.step(), 8);
    EXPECT_EQ(PList<int*>(0).step(), 4);
    EXPECT_EQ(PList<int*>(3).step(), 3);
    l.append(&a);
    l.append(&b);
    l.insert(1, &c);
    l.prepend(&b);
    EXPECT_EQ(l.length(), 4);
    EXPECT_EQ(l[0], &b);
    EXPECT_EQ(l[1], &a);
    EXPECT_EQ(l[2], &c);
    EXPECT_EQ(l.last(), &b);
    EXPECT_EQ(l.find(&c), 2);
    EXPECT_EQ(l.find(&b), 0);
    EXPECT_EQ(l.appendUnique(&a), 0);
    l[3] = &a;
    EXPECT_EQ(l.last(), &a);
    l.removeAt(0);
    EXPECT_EQ(l[0], &a);
    int** block = nullptr;
    EXPECT_EQ(l.data(block), 3);
    EXPECT_EQ(block[1], &c);

    PList<int*> copy(l);
    EXPECT_EQ(copy.length(), 3);
    EXPECT_EQ(copy[1], &c);
    copy.append(l);
    EXPECT_EQ(copy.length(), 6);
    // A PList is a List<void*>: assignment through the base works.
    List<void*>& asBase = copy;
    asBase = l;
    EXPECT_EQ(copy.length(), 3);
}

TEST(PList, PrintWritesTheAddresses)
{
    int a = 1;
    PList<int*> l(2);
    l.append(&a);
    std::ostringstream address;
    address << static_cast<const void*>(&a);
    std::ostringstream os;
    l.print(os);
    EXPECT_EQ(os.str(), "len=1 size=2 step=2 root[0]=" + address.str() + " \n");
}

TEST(PList, PlainListLeavesItsObjectsAlive)
{
    Node::destroyed.clear();
    Node n1(1), n2(2);
    {
        PList<Node*> l;
        l.append(&n1);
        l.append(&n2);
    }
    EXPECT_TRUE(Node::destroyed.empty());
}

TEST(PListDctor, DeletesEachElementOnceFromTheLastSkippingNull)
{
    Node::destroyed.clear();
    {
        PListDctor<Node*, opdelete<Node*>> l;
        EXPECT_EQ(l.step(), 8);
        l.append(new Node(1));
        l.append(nullptr);
        l.append(new DerivedNode(2)); // deleted through the virtual destructor
        l.append(new Node(3));
    }
    EXPECT_EQ(Node::destroyed, (std::vector<int>{3, 102, 2, 1}));
}

TEST(PListDctor, RemovedElementsBelongToTheCaller)
{
    Node::destroyed.clear();
    Node* kept = new Node(5);
    {
        PListDctor<Node*, opdelete<Node*>> l;
        l.append(new Node(4));
        l.append(kept);
        l.removeLast();
    }
    EXPECT_EQ(Node::destroyed, (std::vector<int>{4}));
    delete kept;
}

TEST(PListDctor, KernelObjectDeleters)
{
    FakeWhat::deletedIds.clear();
    FakeCurve* shared = new FakeCurve(1);
    FakeWhat::initObj(shared);
    FakeWhat::initObj(shared);
    FakeWhat::initObj(shared); // three uses: the list holds two, someone else one
    {
        PListDctor<FakeCurve*, gkopdelobj> l;
        l.append(shared);
        l.append(shared);
    }
    EXPECT_EQ(shared->uCount, 1);
    EXPECT_TRUE(FakeWhat::deletedIds.empty());
    {
        PListDctor<FakeCurve*, gkopdelobj> l;
        l.append(shared);
    }
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{1}));

    FakeWhat::deletedIds.clear();
    FakeCurve* used = new FakeCurve(2);
    FakeWhat::initObj(used);
    {
        PListDctor<FakeWhat*, gkopdelIfUnsd> l;
        l.append(new FakeCurve(3)); // nobody uses it: deleted
        l.append(used);             // used elsewhere: kept
    }
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{3}));
    EXPECT_EQ(used->uCount, 1);
    FakeWhat::deleteObj(used);
}

TEST(PListDctor, StorageOnlyDeleterRunsNoDestructor)
{
    Node::destroyed.clear();
    {
        PListDctor<Node*, opdeletewhat> l;
        l.append(new Node(1));
    }
    EXPECT_TRUE(Node::destroyed.empty()); // the storage is returned all the same (leak check)
}

TEST(PListDctor, AFailingDeleterDoesNotStopTheOthers)
{
    Node::destroyed.clear();
    {
        PListDctor<Node*, throwingDeleter> l;
        l.append(new Node(1));
        l.append(new Node(2));
        l.append(new Node(3));
    }
    EXPECT_EQ(Node::destroyed, (std::vector<int>{3, 2, 1}));
}

TEST(PListAutoPtr, DeletesInListOrderSkippingNull)
{
    Node::destroyed.clear();
    {
        PListAutoPtr<Node> l;
        EXPECT_EQ(l.step(), 8);
        l.append(new Node(1));
        l.append(nullptr);
        l.append(new DerivedNode(2));
        l.append(new Node(3));
    }
    EXPECT_EQ(Node::destroyed, (std::vector<int>{1, 102, 2, 3}));
}

TEST(PListAutoPtr, SameLayoutAsTheList)
{
    static_assert(sizeof(PList<Node*>) == sizeof(List<void*>));
    static_assert(sizeof(PListDctor<Node*, opdelete<Node*>>) == sizeof(List<void*>));
    static_assert(sizeof(PListAutoPtr<Node>) == sizeof(List<void*>));
    static_assert(!std::is_copy_constructible_v<PListAutoPtr<Node>>);
    static_assert(!std::is_copy_constructible_v<PListDctor<Node*, opdelete<Node*>>>);
}
