#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/appkit/application.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/settle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/react/bridge.h"
#include "support/recording_js_side.h"

namespace vlm::testing {

// A clean process-wide state for a test: the test thread is the main thread, the
// preferences store lives in a fresh temporary folder, the application has no windows,
// menu or delegate, and a recording JavaScript side is at hand.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().adoptCurrentThread();
        char pattern[] = "/tmp/vlm-test-XXXXXX";
        configDir_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        foundation::UserDefaults::setStandard(
            std::make_shared<foundation::UserDefaults>(foundation::UserDefaults::defaultPath()));
        appkit::Application::shared().resetForTesting();
        js = std::make_shared<RecordingJsSide>();
    }

    void TearDown() override {
        settle();
        appkit::Application::shared().resetForTesting();
        bridge_.reset();
        settle();
        foundation::Clock::setFixedTimeForTesting(std::nullopt);
        std::filesystem::remove_all(configDir_);
    }

    // A bridge over the recording JavaScript side with every registered module created.
    std::shared_ptr<react::Bridge> bridge() {
        if (!bridge_) {
            bridge_ = react::Bridge::create(js);
            bridge_->start();
        }
        return bridge_;
    }

    // Pumps the main queue until every queue is idle.
    void settle() { ASSERT_TRUE(dispatch::settle(std::chrono::seconds(10))); }

    foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
    const std::string& configDir() const { return configDir_; }

    std::shared_ptr<RecordingJsSide> js;

private:
    std::string configDir_;
    std::shared_ptr<react::Bridge> bridge_;
};

}  // namespace vlm::testing
