// The asset object's pointer list: the cursor rules of adding, stepping and
// removing, and which lists free their items.
#include <gtest/gtest.h>

#include "player_assets/papilist.h"

namespace {

// Counts its own destruction in a counter of the test, which therefore has to outlive each item;
// the tests declare the counter before the list.
struct Counted {
    explicit Counted(int v, int* freed_count) : value(v), freed(freed_count) {}
    ~Counted() { ++*freed; }
    int value;
    int* freed;
};

TEST(PapiList, AppendMovesTheCursorPrependKeepsIt)
{
    int freed = 0;
    PapiList<Counted> list;
    list.Prepend(new Counted(1, &freed));   // on an empty list: Append
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->value, 1);
    // The list is now 1, 2 with the cursor on 2. Putting 0 in front makes it 0, 1, 2 and leaves
    // the cursor on the same item, not at the same index.
    list.Append(new Counted(2, &freed));
    EXPECT_EQ(list.Current()->value, 2);
    list.Prepend(new Counted(0, &freed));
    EXPECT_EQ(list.Current()->value, 2) << "Prepend keeps the cursor";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemAt(0)->value, 0);
    EXPECT_EQ(list.ItemAt(2)->value, 2);
    EXPECT_EQ(list.ItemAt(3), nullptr) << "n equal to the count";
    EXPECT_EQ(list.ItemAt(-1), nullptr);

    // The cursor stands on the tail, so this step takes it off the list. The next step wraps round
    // to the first item.
    EXPECT_EQ(list.Next(), nullptr) << "past the tail";
    EXPECT_TRUE(list.AtEnd());
    EXPECT_EQ(list.Next()->value, 0) << "from past the end to the first";
    list.Rewind();
    EXPECT_EQ(list.Current()->value, 0);
}

TEST(PapiList, RemovingFreesOwnedItemsAndMovesTheCursorOn)
{
    int freed = 0;
    PapiList<Counted> list;
    Counted* items[4];
    for (int i = 0; i < 4; ++i) list.Append(items[i] = new Counted(i, &freed));
    list.Rewind();
    list.Next();   // on item 1
    list.RemoveCurrent();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(list.Current(), items[2]);
    EXPECT_EQ(list.Remove(items[2]), 2) << "the new count";
    EXPECT_EQ(list.Current(), items[3]) << "a removed cursor node moves the cursor on";
    EXPECT_EQ(list.Remove(items[1]), 2) << "an item not held changes nothing";
    // Items 0 and 3 are left, so clearing brings the count of freed items from 2 to 4.
    list.Clear();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.AtEnd());
    list.RemoveCurrent();   // nothing at the cursor
    EXPECT_EQ(list.Count(), 0);
}

TEST(PapiList, ANotOwningListOnlyUnlinks)
{
    // These items live on the stack, so a list that owned them would delete memory that never came
    // from new.
    int freed = 0;
    Counted a(1, &freed), b(2, &freed);
    {
        PapiList<Counted> list(true);
        list.Append(&a);
        list.Append(&b);
        list.Append(&a);
        // The list held a, b, a; without its first node it is b, a.
        EXPECT_EQ(list.Remove(&a), 2) << "the first node holding it";
        EXPECT_EQ(list.ItemAt(1), &a);
    }
    EXPECT_EQ(freed, 0);
    // Reset gives an empty owning list.
    PapiList<Counted> list(true);
    list.Append(&a);
    // The items have to be unlinked while the list is still not owning; switched first, it would
    // delete a.
    list.Reset();
    EXPECT_EQ(freed, 0) << "the items of the not-owning list stay";
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.NotOwning());
    list.Append(new Counted(3, &freed));
    list.Clear();
    EXPECT_EQ(freed, 1);
}

}  // namespace
