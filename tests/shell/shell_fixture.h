#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/appkit/main_menu_loader.h"
#include "platform/appkit/user_input.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_info.h"
#include "platform/react/dev_loading_view.h"
#include "shell/app_delegate.h"
#include "shell/launch_switches.h"
#include "support/host_fixture.h"

namespace vlm::foundation {
// Values print as their JSON in test failures.
inline void PrintTo(const Value& value, std::ostream* os) { *os << toJson(value); }
}  // namespace vlm::foundation

namespace vlm::testing {

// Sets and removes environment variables for one test and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    void unset(const std::string& name) { set(name, std::nullopt); }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Every notification of the given names posted on the default centre, with the thread it
// was delivered on.
class NotificationRecorder {
public:
    struct Entry {
        std::string name;
        bool hasSender;
        std::optional<foundation::Value> userInfo;
        std::thread::id thread;
    };

    explicit NotificationRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names)
            foundation::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const foundation::Notification& n) {
                    std::lock_guard lock(mutex_);
                    entries_.push_back({n.name, n.object != nullptr, n.userInfo, std::this_thread::get_id()});
                });
    }
    ~NotificationRecorder() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Menu trees as short texts: "-" for a separator, "Title" or "Title>" for an item with a
// submenu; checked items end in " ✓".
inline std::vector<std::string> itemTitles(const std::shared_ptr<appkit::Menu>& menu) {
    std::vector<std::string> titles;
    if (!menu) return titles;
    for (const auto& item : menu->items()) {
        if (item->isSeparatorItem()) {
            titles.push_back("-");
            continue;
        }
        std::string t = item->title();
        if (item->submenu()) t += ">";
        if (item->state() == appkit::ControlState::On) t += " ✓";
        titles.push_back(t);
    }
    return titles;
}

inline std::shared_ptr<appkit::Menu> submenuAt(const std::vector<std::string>& path) {
    auto item = appkit::user_input::findMenuItem(appkit::Application::shared().mainMenu(), path);
    return item ? item->submenu() : nullptr;
}

inline std::shared_ptr<appkit::MenuItem> menuItemAt(const std::vector<std::string>& path) {
    return appkit::user_input::findMenuItem(appkit::Application::shared().mainMenu(), path);
}

// A clean launch environment: no harness variable or argument from the developer's shell,
// the main queue owned by the test, a recording JavaScript side.
class ShellFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        for (const auto& info : shell::harnessSwitchTable()) env.unset(info.environmentVariable);
        for (const char* name :
             {"VLM_CONNECTIONS_HARNESS_COUNT", "VLM_CONNECTIONS_HARNESS_PRESET", "VLM_SCROLL_HARNESS_RUN_ID",
              "VLM_PROGRESSIVE_SCROLL_BACKING_LIST", "VLM_PROGRESSIVE_SCROLL_GROW_ONLY",
              "VLM_TRANSCRIPT_SCROLL_LIST_IMPLEMENTATION", "VLM_TRANSCRIPT_SCROLL_RESTORE_READY_FALSE",
              "VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON"})
            env.unset(name);
        savedArguments_ = foundation::ProcessInfo::arguments();
        setArguments({});
        react::ReactAppDelegate::setJsSide(js);
    }

    void TearDown() override {
        HostFixture::TearDown();
        delegate_.reset();
        foundation::ProcessInfo::setArguments(savedArguments_);
        react::setDevLoadingViewEnabled(true);
        react::ReactAppDelegate::setJsSide(nullptr);
    }

    // The launch arguments after the program path.
    void setArguments(std::vector<std::string> rest) {
        rest.insert(rest.begin(), "/opt/velmora/velmora-desktop");
        foundation::ProcessInfo::setArguments(rest);
    }

    static std::shared_ptr<appkit::Menu> realMainMenu() {
        auto text = foundation::readWholeFile(VLM_RESOURCES_DIR "/MainMenu.json");
        EXPECT_TRUE(text.data.has_value());
        return appkit::menuFromResourceText(text.data.value_or(""));
    }

    // Runs the whole launch with that main menu, as the application main routine does.
    std::shared_ptr<shell::AppDelegate> launch(std::shared_ptr<appkit::Menu> mainMenu = realMainMenu()) {
        delegate_ = std::make_shared<shell::AppDelegate>();
        auto& app = appkit::Application::shared();
        app.setMainMenu(std::move(mainMenu));
        app.setDelegate(delegate_);
        app.finishLaunching();
        settle();
        return delegate_;
    }

    // The "run" messages that reached the JavaScript side, in order.
    std::vector<RecordingJsSide::Message> runs() const { return js->ofKind("run"); }

    ScopedEnvironment env;

private:
    std::vector<std::string> savedArguments_;
    std::shared_ptr<shell::AppDelegate> delegate_;
};

}  // namespace vlm::testing
