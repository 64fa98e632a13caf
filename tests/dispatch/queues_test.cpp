#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/dispatch/settle.h"

using namespace vlm::dispatch;

TEST(Queues, SerialQueueRunsInOrderOnItsOwnThreadAndSettleWaitsForIt) {
    MainQueue::shared().adoptCurrentThread();
    auto queue = SerialQueue::create("test");
    std::mutex m;
    std::vector<int> order;
    std::atomic<bool> offMain{true};
    for (int i = 0; i < 50; ++i)
        queue->async([&, i] {
            offMain = offMain && !MainQueue::shared().isMainThread();
            std::lock_guard lock(m);
            order.push_back(i);
        });
    // Work hopping from the queue to the main queue and back is also waited for.
    queue->async([&] { MainQueue::shared().async([&] { queue->async([&] { order.push_back(50); }); }); });
    ASSERT_TRUE(settle(std::chrono::seconds(5)));
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offMain);
}

TEST(Queues, MainQueueTasksPostedDuringATurnRunOnALaterTurn) {
    MainQueue::shared().adoptCurrentThread();
    std::vector<int> seen;
    MainQueue::shared().async([&] {
        seen.push_back(1);
        MainQueue::shared().async([&] { seen.push_back(2); });
    });
    EXPECT_EQ(MainQueue::shared().runPending(), 1u);
    EXPECT_EQ(seen, std::vector<int>{1});
    MainQueue::shared().runPending();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Queues, SettleTimesOutWhileWorkKeepsComing) {
    MainQueue::shared().adoptCurrentThread();
    std::atomic<bool> stop{false};
    std::function<void()> again = [&] {
        if (!stop) MainQueue::shared().async(again);
    };
    MainQueue::shared().async(again);
    EXPECT_FALSE(settle(std::chrono::milliseconds(50)));
    stop = true;
    EXPECT_TRUE(settle(std::chrono::seconds(1)));
}

TEST(Queues, AQueueReleasedByOneOfItsOwnTasksFinishesCleanly) {
    MainQueue::shared().adoptCurrentThread();
    auto queue = SerialQueue::create("self-release");
    std::atomic<bool> ran{false};
    // The task holds the last reference: the queue is destroyed on its own thread.
    queue->async([q = queue, &ran]() mutable {
        ran = true;
        q.reset();
    });
    queue.reset();
    ASSERT_TRUE(settle(std::chrono::seconds(5)));
    EXPECT_TRUE(ran);
}

TEST(Queues, StoppingAQueueRunsWhatItHoldsThenDropsWhatComesLater) {
    MainQueue::shared().adoptCurrentThread();
    auto queue = SerialQueue::create("stopping");
    std::atomic<int> ran{0};
    for (int i = 0; i < 100; ++i)
        queue->async([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            ++ran;
        });
    queue->stop();
    EXPECT_EQ(ran, 100);
    queue->async([&] { ++ran; });
    queue->stop();  // a second stop is harmless
    EXPECT_TRUE(queue->isIdle());
    EXPECT_TRUE(settle(std::chrono::seconds(1)));
    EXPECT_EQ(ran, 100);

    // Stopped by one of its own tasks: what was queued before still runs, nothing after, and
    // settling waits for it (a slow task left behind the stop).
    auto selfStopping = SerialQueue::create("self-stopping");
    std::atomic<bool> queued{false}, stopped{false};
    selfStopping->async([&ran, &queued, &stopped, q = selfStopping.get()] {
        while (!queued) std::this_thread::yield();  // the next task is in before the stop
        q->stop();
        q->async([&ran] { ran += 1000; });
        ++ran;
        stopped = true;
    });
    selfStopping->async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++ran;
    });
    queued = true;
    while (!stopped) std::this_thread::yield();
    EXPECT_TRUE(settle(std::chrono::seconds(5)));
    EXPECT_EQ(ran, 102);
    selfStopping.reset();
}

TEST(Queues, TimersFireInTheirOrderWakeTheSleepingLoopAndCanBeCancelled) {
    MainQueue::shared().adoptCurrentThread();
    auto& main = MainQueue::shared();
    std::vector<int> fired;
    auto now = std::chrono::steady_clock::now();
    main.asyncAt(now + std::chrono::milliseconds(60), [&] {
        fired.push_back(2);
        main.stop();
    });
    std::uint64_t cancelled = main.asyncAt(now + std::chrono::milliseconds(20), [&] { fired.push_back(9); });
    main.asyncAt(now + std::chrono::milliseconds(30), [&] { fired.push_back(1); });
    main.cancelTimer(cancelled);
    std::uint64_t turns = main.turnCount();
    // Nothing else wakes the loop: it sleeps until each timer is due.
    main.run();
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_GE(std::chrono::steady_clock::now() - now, std::chrono::milliseconds(60));
    // The first turn, one per timer, and a wake an earlier test may have left.
    EXPECT_LE(main.turnCount() - turns, 4u) << "the loop woke up for more than its timers";
}

TEST(Queues, SettleWaitsForOutsideWork) {
    MainQueue::shared().adoptCurrentThread();
    beginOutsideWork();
    EXPECT_FALSE(everythingIdle());
    std::thread done([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        endOutsideWork();
    });
    EXPECT_TRUE(settle(std::chrono::seconds(5)));
    EXPECT_TRUE(everythingIdle());
    done.join();
}
