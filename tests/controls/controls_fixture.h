#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/open_panel.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/json.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"

namespace vlm::testing {

// A value written as JSON.
inline foundation::Value json(std::string_view text) { return foundation::parseJson(text).value(); }

// A key window whose content is a root view; components are mounted under it as the
// renderer does, and their view events are read back from the recording JavaScript side.
class ControlsTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        root = react::RootView::create(bridge(), "ControlsHarness", foundation::Value());
        window = appkit::Window::create(foundation::makeRect(100, 100, 600, 400),
                                        appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        window->setContentView(root);
        window->makeKeyAndOrderFront();
    }

    void TearDown() override {
        for (auto& panel : appkit::OpenPanel::openPanels()) appkit::user_input::cancelOpenPanel(*panel);
        HostFixture::TearDown();
    }

    std::int64_t mount(const std::string& type, const foundation::Dictionary& props,
                       foundation::Rect frame = foundation::makeRect(10, 10, 200, 30),
                       std::optional<std::int64_t> parent = std::nullopt) {
        auto result = bridge()->uiManager().mount(type, props, parent.value_or(root->rootTag()), frame);
        EXPECT_FALSE(result.error.has_value()) << (result.error ? result.error->message : "");
        return result.tag;
    }

    void update(std::int64_t tag, const foundation::Dictionary& props) {
        EXPECT_FALSE(bridge()->uiManager().update(tag, props).has_value());
    }

    template <typename T>
    std::shared_ptr<T> viewFor(std::int64_t tag) {
        auto view = std::dynamic_pointer_cast<T>(bridge()->uiManager().viewForTag(tag));
        EXPECT_TRUE(view) << "no view of the expected class for tag " << tag;
        return view;
    }

    // The component's own inspection fields, as JSON.
    std::string inspect(std::int64_t tag) {
        return foundation::toJson(bridge()->uiManager().componentForTag(tag)->inspect());
    }

    // The view events that reached the JavaScript side, as "name body-json" lines.
    std::vector<std::string> viewEvents() {
        settle();
        std::vector<std::string> out;
        for (const auto& m : js->ofKind("viewEvent")) out.push_back(m.name + " " + foundation::toJson(m.body));
        js->clear();
        return out;
    }

    void click(appkit::View& view, foundation::Point at, int button = 0, std::uint32_t modifiers = 0) {
        appkit::user_input::click(view, at, button, modifiers);
    }
    void key(std::uint16_t code, std::u16string characters = {}, std::uint32_t modifiers = 0) {
        appkit::user_input::pressKey(*window, code, characters, modifiers);
    }

    // Starts a promise call; its outcomes (one once settled) land in the list, read after
    // settle().
    std::shared_ptr<std::vector<react::PromiseOutcome>> startCall(const std::string& module, const std::string& method,
                                                                  const foundation::Array& args) {
        auto outcomes = std::make_shared<std::vector<react::PromiseOutcome>>();
        auto error = bridge()->callMethod(module, method, args, nullptr,
                                          [outcomes](const react::PromiseOutcome& o) { outcomes->push_back(o); });
        EXPECT_EQ(error, react::Bridge::CallError::None);
        return outcomes;
    }

    std::shared_ptr<react::RootView> root;
    std::shared_ptr<appkit::Window> window;
};

}  // namespace vlm::testing
