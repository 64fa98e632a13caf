/*
 * Checks NotificationCenter delivery rules. An observer is registered with a token, a name, an
 * optional sender filter and a callback; post calls every matching callback synchronously on the
 * posting thread. removeObserver during a post stops a later observer from being called, and
 * suspension holds back every observer except those registered with DeliverImmediately until it
 * ends.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/notification_center.h"

using namespace vlm::foundation;

TEST(NotificationCenter, DeliversSynchronouslyToMatchingObserversOnThePostingThread) {
    NotificationCenter center;
    auto sender = std::make_shared<Object>();
    auto other = std::make_shared<Object>();
    int anySender = 0, oneSender = 0;
    std::thread::id deliveredOn;
    int token = 0;
    // A null sender filter matches posts from any sender.
    center.addObserver(&token, "N", nullptr, [&](const Notification& n) {
        ++anySender;
        deliveredOn = std::this_thread::get_id();
        EXPECT_EQ(n.userInfo.value()["k"].asInt(), 1);
    });
    center.addObserver(&token, "N", sender.get(), [&](const Notification&) { ++oneSender; });
    // The post comes from another thread and is delivered on that thread before join returns.
    std::thread([&] { center.post("N", other, Value(Dictionary{{"k", 1}})); }).join();
    EXPECT_EQ(anySender, 1);
    EXPECT_EQ(oneSender, 0);
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
    center.post("N", sender, Value(Dictionary{{"k", 1}}));
    EXPECT_EQ(oneSender, 1);
}

TEST(NotificationCenter, AnObserverRemovedByAnEarlierOneIsNotCalled) {
    NotificationCenter center;
    int a = 0, b = 0, calls = 0;
    center.addObserver(&a, "N", nullptr, [&](const Notification&) { center.removeObserver(&b); });
    center.addObserver(&b, "N", nullptr, [&](const Notification&) { ++calls; });
    center.post("N");
    EXPECT_EQ(calls, 0);
    // The removed observer is not called, and only a's observer remains.
    EXPECT_EQ(center.observerCount("N"), 1u);
}

TEST(NotificationCenter, SuspensionHoldsOnlyObserversThatDoNotAskForImmediateDelivery) {
    NotificationCenter center;
    int held = 0, immediate = 0, token = 0;
    center.addObserver(&token, "T", nullptr, [&](const Notification&) { ++held; });
    center.addObserver(&token, "T", nullptr, [&](const Notification&) { ++immediate; },
                       SuspensionBehavior::DeliverImmediately);
    center.setSuspended(true);
    center.post("T");
    EXPECT_EQ(immediate, 1);
    EXPECT_EQ(held, 0);
    center.setSuspended(false);
    // Resuming delivers the held notification.
    EXPECT_EQ(held, 1);
}
