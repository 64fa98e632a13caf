/*
 * Gives each text input test a key main window whose content is a root view, run by a bridge that
 * resolves the "VLMMacTextView" name. Helpers mount the component under that root, reach its view,
 * its editor and its inspected state, read the view events sent to JavaScript, and send typing and
 * key presses to the window. Setup and teardown both settle first, and every event read settles
 * too, so work deferred to a later turn is counted. Tests clear the recorded messages with
 * js->clear() to start counting from a known point.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/text/font.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/react/dependency_provider.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"
#include "text_input/VLMMacTextView.h"

namespace vlm::testing {

// A key main window whose content is a root view, with a bridge that knows the text input
// component by its JavaScript name, as the application's component table does.
class TextInputFixture : public HostFixture {
protected:
    // The map's key and value are the same name, and mount() looks the component up by that key.
    struct Components : react::DependencyProvider {
        std::map<std::string, std::string> thirdPartyFabricComponents() const override {
            return {{"VLMMacTextView", "VLMMacTextView"}};
        }
    };

    // The bridge is started before the root view is built on it. The window is made key and
    // frontmost so first responder and key tests have somewhere to go. The final settle and clear
    // keep setup's own messages out of every test.
    void SetUp() override {
        HostFixture::SetUp();
        textBridge = react::Bridge::create(js, std::make_shared<Components>());
        textBridge->start();
        window = appkit::Window::create(foundation::makeRect(100, 100, 480, 320),
                                        appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        root = react::RootView::create(textBridge, "TextInputHarness", foundation::Dictionary{});
        window->setContentView(root);
        window->makeKeyAndOrderFront();
        settle();
        js->clear();
    }

    // Settling first runs queued work while the window and bridge still exist. The window is
    // closed before the references are dropped, and the base teardown runs last.
    void TearDown() override {
        settle();
        if (window) window->close();
        window.reset();
        root.reset();
        textBridge.reset();
        HostFixture::TearDown();
    }

    // Mounts at the root's origin, 200×40 unless given. A mount error records a failed
    // expectation, but the tag is still returned and the test goes on.
    std::int64_t mount(const foundation::Dictionary& props, double width = 200, double height = 40) {
        auto result = textBridge->uiManager().mount("VLMMacTextView", props, root->rootTag(),
                                                    foundation::makeRect(0, 0, width, height));
        EXPECT_FALSE(result.error.has_value());
        return result.tag;
    }
    // dynamic_pointer_cast yields null when the tag's view is not this component; editor()
    // dereferences the result without checking it.
    std::shared_ptr<text_input::VLMMacTextView> component(std::int64_t tag) {
        return std::dynamic_pointer_cast<text_input::VLMMacTextView>(textBridge->uiManager().viewForTag(tag));
    }
    text_input::VLMMacTextViewContentView& editor(std::int64_t tag) { return *component(tag)->contentView(); }
    foundation::Value inspect(std::int64_t tag) {
        return foundation::Value(textBridge->uiManager().componentForTag(tag)->inspect());
    }

    // View events that reached the JavaScript side, as (name, body).
    std::vector<RecordingJsSide::Message> viewEvents() {
        // Settling before reading delivers events that a turn after an edit produces, such as
        // change events.
        settle();
        return js->ofKind("viewEvent");
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (auto& m : viewEvents()) names.push_back(m.name);
        return names;
    }

    // Heights of n lines of 13-point text in the editor (inset 8 above and below).
    static double linesHeight(int n, double fontSize = 13) {
        // For n = 2 this is ceil(2 × lineHeight + 16), rounded up to a whole point; fontSize
        // changes only the line height, never the 16.
        return std::ceil(n * appkit::Font::systemFontOfSize(fontSize)->lineHeight() + 16);
    }

    void type(const std::u16string& text) { appkit::user_input::typeText(*window, text); }
    void press(std::uint16_t key, std::uint32_t modifiers = 0) {
        // Only Return carries characters ("\r"); every other key is sent with an empty string and
        // is known by its key code alone.
        appkit::user_input::pressKey(*window, key, key == appkit::kKeyCodeReturn ? u"\r" : u"", modifiers);
    }

    // Each is shared ownership held for one test and released in TearDown.
    std::shared_ptr<react::Bridge> textBridge;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<react::RootView> root;
};

}  // namespace vlm::testing
