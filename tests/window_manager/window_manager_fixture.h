#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/appkit/color.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/window.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"

namespace vlm::testing {

// A host with the window manager loaded, a recording JavaScript side, the module's log
// lines collected, and helpers to call it and listen to it as the JavaScript side does.
class WindowManagerTest : public HostFixture {
protected:
    static constexpr const char* kModule = "DesktopWindowManager";
    static constexpr const char* kLogPrefix = "[DesktopWindowManager] ";

    void SetUp() override {
        HostFixture::SetUp();
        sink_ = foundation::SystemLog::addSink([this](const std::string& line) {
            if (line.rfind(kLogPrefix, 0) != 0) return;
            std::lock_guard lock(logMutex_);
            log_.push_back(line.substr(std::string(kLogPrefix).size()));
        });
        bridge();
    }

    void TearDown() override {
        for (auto& p : appkit::Popover::popovers()) p->performClose();
        settle();
        foundation::SystemLog::removeSink(sink_);
        appkit::Color::resetNamedColorsForTesting();
        appkit::Appearance::setLookupAvailableForTesting(true);
        foundation::UserDefaults::standard().setGlobalObject("AppleInterfaceStyle", {});
        mainWindow_.reset();
        HostFixture::TearDown();
    }

    // A method without result; answers once it has returned and everything has settled.
    void call(const std::string& method, foundation::Array args = {}) {
        std::atomic<bool> returned{false};
        ASSERT_EQ(bridge()->callMethod(kModule, method, args, [&] { returned = true; }, nullptr),
                  react::Bridge::CallError::None);
        settle();
        ASSERT_TRUE(returned.load());
    }

    react::PromiseOutcome callPromise(const std::string& method) {
        std::mutex m;
        std::optional<react::PromiseOutcome> outcome;
        int settlements = 0;
        bridge()->callMethod(kModule, method, {}, nullptr, [&](const react::PromiseOutcome& o) {
            std::lock_guard lock(m);
            outcome = o;
            ++settlements;
        });
        settle();
        std::lock_guard lock(m);
        EXPECT_EQ(settlements, 1);
        return outcome.value_or(react::PromiseOutcome{});
    }

    void listen() {
        bridge()->addListener(kModule, "any", [] {});
        settle();
    }
    void unlisten() {
        bridge()->removeListeners(kModule, 1, [] {});
        settle();
    }

    // Events that reached the JavaScript side: name and body as compact JSON (keys in order).
    using Event = std::pair<std::string, std::string>;
    std::vector<Event> events() const {
        std::vector<Event> out;
        for (auto& m : js->ofKind("event")) out.emplace_back(m.name, foundation::toJson(m.body));
        return out;
    }
    // Root components the JavaScript side was asked to run, with their properties.
    std::vector<RecordingJsSide::Message> runs() const { return js->ofKind("run"); }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }
    void clearRecords() {
        js->clear();
        std::lock_guard lock(logMutex_);
        log_.clear();
    }

    std::vector<std::shared_ptr<appkit::Window>> windows() const { return appkit::Application::shared().windows(); }
    std::shared_ptr<appkit::Window> windowTitled(const std::string& title) const {
        for (auto& w : windows())
            if (w->title() == title) return w;
        return nullptr;
    }

    // A key main window whose content is a root view; answers the root view's tag.
    std::int64_t openMainWindow() {
        auto root = react::RootView::create(bridge(), "DesktopApp", foundation::Dictionary{});
        mainWindow_ = appkit::Window::create(foundation::makeRect(0, 0, 800, 600),
                                             appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        mainWindow_->setContentView(root);
        mainWindow_->makeKeyAndOrderFront();
        return root->rootTag();
    }
    // A basic view mounted in the main window's root view, as an anchor.
    std::int64_t mountAnchor(std::int64_t rootTag) {
        auto result = bridge()->uiManager().mount("View", {}, rootTag, foundation::makeRect(10, 20, 100, 40));
        EXPECT_FALSE(result.error);
        return result.tag;
    }

    std::shared_ptr<appkit::Window> mainWindow_;

private:
    int sink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

inline foundation::Value dict(foundation::Dictionary d) { return foundation::Value(std::move(d)); }

}  // namespace vlm::testing
