/*
 * Drives window-manager automation ops directly through their registry, keeping each reply's
 * result or error code, and checks what they do to popovers, user defaults and the events sent to
 * the relay. run looks an op up and calls it, turns a thrown OpError into the same errorCode a
 * reply would carry, and settles before returning.
 */
#include <gtest/gtest.h>

#include "automation/op_registry.h"
#include "platform/foundation/notification_center.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;

// Keeps the result of ok, or only the code of error; the message is dropped.
class CapturedReply : public automation::Reply {
public:
    void ok(Value result) override { this->result = std::move(result); }
    void error(const std::string& code, const std::string&) override { errorCode = code; }
    void releaseSequence() override {}
    std::optional<Value> result;
    std::string errorCode;
};

class WindowManagerOpsTest : public WindowManagerTest {
protected:
    std::shared_ptr<CapturedReply> run(const std::string& op, Dictionary params = {}) {
        auto reply = std::make_shared<CapturedReply>();
        const auto* handler = automation::OpRegistry::find(op);
        EXPECT_TRUE(handler) << op;
        try {
            (*handler)(params, reply);
        } catch (const automation::OpError& e) {
            reply->errorCode = e.code();
        }
        // Lets queued work finish so the op's effects can be checked.
        settle();
        return reply;
    }
};

TEST_F(WindowManagerOpsTest, PopoversAreListedAndDismissedAsByAClickOutside) {
    openMainWindow();
    listen();
    // Opens the popover through the app's own call, so ui.popovers has one to report.
    call("openMessageLimitPopover", {dict({})});
    auto listed = run("ui.popovers")->result.value();
    ASSERT_EQ(listed.asArray().size(), 1u);
    const auto& p = listed.asArray()[0];
    EXPECT_EQ(p["shown"], Value(true));
    EXPECT_EQ(foundation::toJson(p["contentSize"]), R"({"width":380.0,"height":260.0})");
    EXPECT_EQ(foundation::toJson(p["positioningRect"]), R"({"x":400.0,"y":300.0,"width":1.0,"height":1.0})");
    EXPECT_EQ(p["preferredEdge"], Value("maxY"));
    EXPECT_EQ(p["moduleName"], Value("MessageLimitPopoverView"));
    EXPECT_EQ(p["identifier"], Value("desktop-popover"));
    EXPECT_EQ(p["label"], Value("desktop-popover"));

    // An unknown number gives not_found, and a missing popover parameter gives bad_request.
    EXPECT_EQ(run("ui.popover.dismiss", {{"popover", 987654}})->errorCode, "not_found");
    EXPECT_EQ(run("ui.popover.dismiss", {})->errorCode, "bad_request");
    auto dismissed = run("ui.popover.dismiss", {{"popover", p["id"]}});
    EXPECT_TRUE(dismissed->result);
    EXPECT_EQ(run("ui.popovers")->result.value().asArray().size(), 0u);
    // Dismissing sends nothing to the relay.
    EXPECT_TRUE(events().empty());
}

TEST_F(WindowManagerOpsTest, AppearanceAndColourChangesReachTheRelay) {
    listen();
    EXPECT_TRUE(run("sys.appearance", {{"style", "Dark"}})->result);
    EXPECT_EQ(foundation::UserDefaults::standard().objectForKey("AppleInterfaceStyle"), Value("Dark"));
    // A null style removes the default rather than storing a value.
    EXPECT_TRUE(run("sys.appearance", {{"style", Value()}})->result);
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey("AppleInterfaceStyle"));
    EXPECT_EQ(run("sys.appearance", {{"style", 3}})->errorCode, "bad_request");
    EXPECT_TRUE(run("sys.colorsChanged")->result);
    auto sent = events();
    // One event per accepted change: dark, then light once the default is removed, then light
    // again for the colour change; the rejected style sends none.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].second.find(R"("appearance":"dark")"), std::string::npos);
    EXPECT_NE(sent[1].second.find(R"("appearance":"light")"), std::string::npos);
    EXPECT_NE(sent[2].second.find(R"("appearance":"light")"), std::string::npos);
}

}  // namespace
}  // namespace vlm::testing
