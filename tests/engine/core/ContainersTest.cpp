// The engine's small containers: the queue that keeps its storage, the sorted-list set and
// the lists lent for the length of a call.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FlatSet.h"
#include "engine/core/LentList.h"
#include "engine/core/RingQueue.h"

namespace {

template <typename T>
std::vector<T> contents(const engine::RingQueue<T>& q) {
    return std::vector<T>(q.begin(), q.end());
}

TEST(RingQueue, KeepsFirstInFirstOutAcrossTheWrapAndWhileGrowingWrapped) {
    engine::RingQueue<int> q;
    for (int i = 0; i < 8; ++i) q.push_back(i);
    for (int i = 0; i < 5; ++i) q.pop_front();   // the head is now in the middle of the block
    for (int i = 8; i < 13; ++i) q.push_back(i); // wraps round
    EXPECT_EQ(contents(q), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    q.push_back(13); // full and wrapped: grows, order kept
    EXPECT_EQ(contents(q), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(q.front(), 5);
    EXPECT_EQ(q.size(), 9u);
    while (!q.empty()) q.pop_front();
    q.push_back(42);
    EXPECT_EQ(contents(q), (std::vector<int>{42}));
}

TEST(RingQueue, LetsGoOfWhatLeavesAndRemovesInOrder) {
    engine::RingQueue<std::string> q;
    for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h"}) q.push_back(s);
    q.pop_front();
    q.pop_front();
    q.push_back("i"); // wrapped
    q.removeIf([](const std::string& s) { return s == "d" || s == "i" || s == "c"; });
    EXPECT_EQ(contents(q), (std::vector<std::string>{"e", "f", "g", "h"}));
    q.push_back("j");
    EXPECT_EQ(contents(q), (std::vector<std::string>{"e", "f", "g", "h", "j"}));
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.begin(), q.end());
}

TEST(RingQueue, ReservedRoomKeepsTheOrderAndServesEveryItemUpToIt) {
    engine::RingQueue<int> q;
    for (int i = 0; i < 8; ++i) q.push_back(i);
    for (int i = 0; i < 6; ++i) q.pop_front();
    for (int i = 8; i < 12; ++i) q.push_back(i); // wrapped: 6..11
    q.reserve(20);
    EXPECT_EQ(q.capacity(), 20u);
    EXPECT_EQ(contents(q), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    for (int i = 12; i < 26; ++i) q.push_back(i); // up to the room: no growth
    EXPECT_EQ(q.capacity(), 20u);
    EXPECT_EQ(q.front(), 6);
    EXPECT_EQ(q.size(), 20u);
    q.reserve(4); // less than there is: nothing changes
    EXPECT_EQ(q.capacity(), 20u);
    q.push_back(26); // past it: doubles
    EXPECT_EQ(q.capacity(), 40u);
    EXPECT_EQ(q[20], 26);
}

TEST(LentList, EachDepthHasItsOwnListEmptyWhenLentAndKeptWithItsRoom) {
    const int* outerRoom = nullptr;
    const int* innerRoom = nullptr;
    {
        const engine::LentList<int> outer;
        EXPECT_TRUE(outer->empty());
        outer->assign(100, 1);
        outerRoom = outer->data();
        {
            const engine::LentList<int> inner; // borrowed while the outer one is out
            EXPECT_TRUE(inner->empty());
            EXPECT_NE(&*inner, &*outer);
            inner->assign(50, 2);
            innerRoom = inner->data();
        }
        EXPECT_EQ(outer->size(), 100u); // the inner lease left the outer list alone
        EXPECT_EQ(outer->back(), 1);
    }
    const engine::LentList<int> again; // the outer depth's list again, emptied, room kept
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    EXPECT_EQ(again->data(), outerRoom);
    const engine::LentList<int> second;
    EXPECT_GE(second->capacity(), 50u);
    EXPECT_EQ(second->data(), innerRoom);
}

TEST(FlatSet, HoldsEachValueOnceInAscendingOrder) {
    engine::FlatSet<int> s;
    EXPECT_TRUE(s.insert(5));
    EXPECT_TRUE(s.insert(1));
    EXPECT_FALSE(s.insert(5));
    EXPECT_TRUE(s.insert(3));
    EXPECT_EQ(std::vector<int>(s.begin(), s.end()), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(s.contains(3));
    EXPECT_EQ(s.count(4), 0u);
    s.erase(3);
    s.erase(4); // not there: nothing happens
    EXPECT_EQ(std::vector<int>(s.begin(), s.end()), (std::vector<int>{1, 5}));
    engine::FlatSet<int> copy = s;
    EXPECT_TRUE(copy == s);
    s.clear();
    EXPECT_TRUE(s.empty());
}

} // namespace
