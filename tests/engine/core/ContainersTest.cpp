// The engine's small containers: the queue that keeps its storage and the sorted-list set.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FlatSet.h"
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
