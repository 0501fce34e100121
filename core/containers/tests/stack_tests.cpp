#include "containers/stack.h"

#include <gtest/gtest.h>

#include <string>

TEST(Stack, LastInFirstOut)
{
    Stack<std::string> s;
    EXPECT_EQ(s.step(), 8);
    s.push("a");
    s.push("b");
    s.push("c");
    EXPECT_EQ(*s.top(), "c");
    EXPECT_EQ(*s.item(0), "a");
    EXPECT_EQ(*s.item(1), "b");
    EXPECT_EQ(s.depth(), 3);
    s.pop();
    EXPECT_EQ(*s.top(), "b");
    EXPECT_EQ(s.depth(), 2);
}

TEST(Stack, PopShrinksLikeTheListAndFreesWhenEmpty)
{
    Stack<int> s(4);
    for (int i = 0; i < 5; ++i)
        s.push(i);
    EXPECT_EQ(s.size, 8);
    int expected[] = {8, 7, 6, 5};
    for (int e : expected) {
        s.pop();
        EXPECT_EQ(s.size, e);
    }
    EXPECT_EQ(*s.top(), 0);
    s.pop();
    EXPECT_EQ(s.depth(), 0);
    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(s.root, nullptr);
}

TEST(Stack, Assignment)
{
    Stack<int> a(4);
    for (int i = 0; i < 5; ++i)
        a.push(i);
    Stack<int>& alias = a;
    a = alias;
    EXPECT_EQ(a.depth(), 5);
    EXPECT_EQ(*a.top(), 4);

    Stack<int> b(2);
    b.push(42);
    b = a;
    EXPECT_EQ(b.depth(), 5);
    EXPECT_EQ(b.size, 8);
    EXPECT_EQ(b.step(), 4);
    EXPECT_EQ(*b.item(2), 2);

    Stack<int> fromList(static_cast<const List<int>&>(a));
    EXPECT_EQ(fromList.size, 8);
    EXPECT_EQ(*fromList.top(), 4);
}
