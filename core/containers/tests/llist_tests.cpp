#include "containers/llist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> values(const LList<std::string>& l)
{
    std::vector<std::string> out;
    for (const Item<std::string>* p = l.head; p; p = p->next)
        out.push_back(p->elem);
    return out;
}

LList<std::string> listOf(std::initializer_list<const char*> items)
{
    LList<std::string> l;
    for (const char* s : items)
        l.append(s);
    return l;
}

// Length, ends and links agree.
void expectLinked(const LList<std::string>& l)
{
    EXPECT_EQ(l.invariant(), 1);
    int n = 0;
    const Item<std::string>* last = nullptr;
    for (const Item<std::string>* p = l.head; p; p = p->next) {
        ++n;
        last = p;
    }
    EXPECT_EQ(n, l.len);
    EXPECT_EQ(last, l.tail);
}

using V = std::vector<std::string>;

} // namespace

TEST(LList, NewListAndPrint)
{
    LList<int> l;
    EXPECT_EQ(l.len, 0);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
    EXPECT_EQ(l.invariant(), 1);
    std::ostringstream os;
    l.print(os);
    EXPECT_EQ(os.str(), "len=0 \n");

    l.append(7);
    l.append(9);
    std::ostringstream full;
    l.print(full);
    EXPECT_EQ(full.str(), "len=2 element07 element19 \n");

    std::ostringstream item;
    l.tail->print(item);
    EXPECT_EQ(item.str(), "elem = 9\nnext = 0 \n");
}

TEST(LList, LinkingAtPositions)
{
    LList<std::string> l = listOf({"a", "b", "c"});
    EXPECT_EQ(l.at(1), "b");
    l.insert(3, "d");
    EXPECT_EQ(l.tail->elem, "d");
    l.insert(0, "z");
    EXPECT_EQ(l.head->elem, "z");
    l.insert(2, "m");
    l.prepend("y");
    EXPECT_EQ(values(l), (V{"y", "z", "a", "m", "b", "c", "d"}));
    expectLinked(l);

    // Caller-made nodes.
    LList<std::string> k;
    k.appendItem("q", new Item<std::string>("unused"));
    k.prependItem("p", new Item<std::string>("unused"));
    k.insertItem(1, "pq", new Item<std::string>("unused"));
    EXPECT_EQ(values(k), (V{"p", "pq", "q"}));
    expectLinked(k);
}

TEST(LList, Removals)
{
    LList<std::string> l = listOf({"a", "b", "c"});
    l.removeLast();
    EXPECT_EQ(values(l), (V{"a", "b"}));
    EXPECT_EQ(l.tail->elem, "b");
    EXPECT_EQ(l.tail->next, nullptr);
    expectLinked(l);

    LList<std::string> one = listOf({"a"});
    one.removeLast();
    EXPECT_EQ(one.len, 0);
    EXPECT_EQ(one.head, nullptr);
    EXPECT_EQ(one.tail, nullptr);

    LList<std::string> keep = listOf({"a", "b", "c"});
    Item<std::string>* b = keep.head->next;
    keep.removeAt(1, false);
    EXPECT_EQ(values(keep), (V{"a", "c"}));
    EXPECT_EQ(b->elem, "b"); // still alive: the caller owns it now
    delete b;
    keep.removeFirst();
    EXPECT_EQ(values(keep), (V{"c"}));
    expectLinked(keep);
}

TEST(LList, RemoveRangeInTheMiddleKeepsTheLengthRight)
{
    LList<std::string> l = listOf({"a", "b", "c", "d", "e"});
    l.removeRange(1, 2);
    EXPECT_EQ(values(l), (V{"a", "d", "e"}));
    EXPECT_EQ(l.len, 3);
    expectLinked(l);
}

TEST(LList, TruncateAndMoveTail)
{
    for (int n : {0, 3, 5, -1}) {
        LList<std::string> l = listOf({"a", "b", "c"});
        l.truncate(n);
        EXPECT_EQ(values(l), (V{"a", "b", "c"})) << n;
    }
    LList<std::string> t = listOf({"a", "b", "c"});
    t.truncate(1);
    EXPECT_EQ(values(t), (V{"a"}));
    expectLinked(t);

    LList<std::string> l = listOf({"a", "b", "c"});
    LList<std::string> dest = listOf({"x"});
    l.moveTail(1, dest);
    EXPECT_EQ(values(l), (V{"a"}));
    EXPECT_EQ(values(dest), (V{"x", "b", "c"}));
    expectLinked(l);

    LList<std::string> all = listOf({"a", "b", "c"});
    LList<std::string> dest2;
    all.moveTail(0, dest2);
    EXPECT_EQ(values(dest2), (V{"a", "b", "c"}));
    EXPECT_EQ(values(all), (V{"a", "b", "c"})); // truncate(0) changes nothing
}

TEST(LList, Reverse)
{
    LList<std::string> l = listOf({"a", "b", "c"});
    l.reverse();
    EXPECT_EQ(values(l), (V{"c", "b", "a"}));
    EXPECT_EQ(l.head->elem, "c");
    EXPECT_EQ(l.tail->elem, "a");
    expectLinked(l);
    LList<std::string> one = listOf({"a"});
    one.reverse();
    EXPECT_EQ(values(one), (V{"a"}));
    expectLinked(one);
    LList<std::string> none;
    none.reverse();
    EXPECT_EQ(none.invariant(), 1);
}

TEST(LList, TakeOverCopyAndUnique)
{
    LList<std::string> mine = listOf({"old"});
    LList<std::string> other = listOf({"a", "b"});
    Item<std::string>* firstNode = other.head;
    mine.takeOver(other);
    EXPECT_EQ(values(mine), (V{"a", "b"}));
    EXPECT_EQ(mine.head, firstNode);
    EXPECT_EQ(other.len, 0);
    EXPECT_EQ(other.head, nullptr);
    mine.takeOver(mine); // taking over itself keeps everything
    EXPECT_EQ(values(mine), (V{"a", "b"}));

    mine.appendUnique("a");
    EXPECT_EQ(mine.len, 2);
    mine.appendUnique("c");
    EXPECT_EQ(mine.find("c"), 2);
    EXPECT_EQ(mine.find("zz"), -1);

    LList<std::string> copy(mine);
    EXPECT_TRUE(copy == mine);
    EXPECT_NE(copy.head, mine.head);
    copy.clear();
    EXPECT_EQ(values(mine), (V{"a", "b", "c"}));
    EXPECT_TRUE(copy != mine);

    LList<std::string> assigned = listOf({"q"});
    assigned = mine;
    EXPECT_EQ(values(assigned), (V{"a", "b", "c"}));
    expectLinked(assigned);
    // forget drops the nodes without deleting them: another owner has them.
    Item<std::string>* nodes = assigned.head;
    EXPECT_EQ(assigned.forget(), 0);
    EXPECT_EQ(assigned.len, 0);
    EXPECT_EQ(assigned.head, nullptr);
    EXPECT_EQ(assigned.invariant(), 1);
    int alive = 0;
    while (nodes) {
        Item<std::string>* following = nodes->next;
        delete nodes;
        nodes = following;
        ++alive;
    }
    EXPECT_EQ(alive, 3);
}

TEST(LList, Iterator)
{
    LList<std::string> l = listOf({"a", "b", "c"});
    LListIterator<std::string> it(l, 2);
    EXPECT_EQ(it.cursor, l.tail);
    EXPECT_EQ(it.index(), 2);
    EXPECT_EQ(*it.prev(), "b");
    EXPECT_EQ(*it.prev(), "a");
    EXPECT_EQ(it.index(), 0);

    std::vector<std::string> seen;
    std::string v;
    LListIterator<std::string> walk(l);
    EXPECT_EQ(walk.cursor, nullptr);
    for (std::string* p = walk.first(v); p; p = walk.next(v))
        seen.push_back(v);
    EXPECT_EQ(seen, (V{"a", "b", "c"}));
    EXPECT_EQ(*walk.last(), "c");

    LListIterator<std::string> detached;
    EXPECT_EQ(detached.invariant(), 1);
    detached = it;
    EXPECT_EQ(detached.header, &l);
    detached.set(l, 1);
    EXPECT_EQ(detached.cursor, l.head->next);
    detached.attach(l);
    EXPECT_EQ(detached.cursor, nullptr);

    std::ostringstream os;
    LListIterator<std::string> none;
    none.print(os);
    EXPECT_EQ(os.str(), "cursor =0 header =0 \n");
}
