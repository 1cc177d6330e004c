/*
 * Posts callbacks to the queue from a worker thread and from the test thread, then drains it by
 * hand to check order and the pending count.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/sdk/MainThreadQueue.h"

using namespace engine;

TEST(MainThreadQueueTest, DrainRunsWhatWasPostedBeforeItInOrderFromAnyThread) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    // A callback that posts again waits for the next drain.
    queue.Post([&] { queue.Post([&] { ran.push_back(-1); }); });
    auto run = [](const std::function<void()>& fn) { fn(); };
    queue.Drain(run);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_EQ(queue.pending(), 1u);
    // The first drain left the nested callback pending, so this one runs it and appends -1.
    queue.Drain(run);
    EXPECT_EQ(ran.back(), -1);
    EXPECT_EQ(queue.pending(), 0u);
}
