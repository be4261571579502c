/*
 * Checks that the queue runs work only when pumped, in posting order, survives a task that throws,
 * and accepts posts from several threads.
 */
#include "host/MainThreadQueue.h"
#include "support/ExpectedErrors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using host::MainThreadQueue;
using testing::ElementsAre;

TEST(MainThreadQueue, RunsPostedWorkAtTheNextPumpOnceAndInOrder) {
    MainThreadQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] { ran.push_back("first"); });
    queue.Post([&] {
        ran.push_back("second");
        queue.Post([&] { ran.push_back("posted while pumping"); });
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call that posts";

    // The count covers only tasks waiting when the pump began. The one posted by the second task
    // is left for the next pump, so a task that posts again cannot keep a pump going forever.
    EXPECT_EQ(queue.Pump(), 2);
    EXPECT_THAT(ran, ElementsAre("first", "second"));
    EXPECT_EQ(queue.Pump(), 1);
    EXPECT_THAT(ran, ElementsAre("first", "second", "posted while pumping"));
    EXPECT_EQ(queue.Pump(), 0);
}

TEST(MainThreadQueue, LogsAFailingTaskAndRunsTheRest) {
    MainThreadQueue queue;
    testsupport::ExpectedErrors errors;
    bool laterRan = false;
    queue.Post([] { throw std::runtime_error("sign-in exploded"); });
    queue.Post([&] { laterRan = true; });
    queue.Pump();
    EXPECT_TRUE(laterRan);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_THAT(errors.Messages()[0], testing::HasSubstr("sign-in exploded"));
}

TEST(MainThreadQueue, TakesWorkFromOtherThreads) {
    constexpr int Threads = 4;
    constexpr int PostsEach = 1000;
    MainThreadQueue queue;
    // A plain int is enough: workers only post, and the increments run on the thread that pumps.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < Threads; ++worker) {
        workers.emplace_back([&] {
            for (int post = 0; post < PostsEach; ++post)
                queue.Post([&] { ++ran; });
        });
    }
    int pumped = 0;
    // Pumping overlaps with posting, so a pump may find little or nothing. The loop ends once 4 x
    // 1000 tasks have run; a lost post would keep it spinning.
    while (pumped < Threads * PostsEach)
        pumped += queue.Pump();
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(ran, Threads * PostsEach);
}
