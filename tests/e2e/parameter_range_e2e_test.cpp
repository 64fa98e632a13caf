// Numbers out of range in requests: refused or clamped, never wrapped.
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace vlm::e2e;

// Each value is at or beyond the 64-bit integer range, or far past any useful wait. The host must
// accept it as a timeout by clamping it rather than wrapping it into a small or negative number.
// Every request is expected to succeed with a default Value as its result.
TEST(ParameterRangeE2E, SettleTimeoutsOfAnySizeAreClamped) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    for (Value timeout : {Value(1e13), Value(1e308), Value(9.3e18), Value(INT64_MAX)}) {
        SCOPED_TRACE(json(timeout));
        EXPECT_EQ(ok(host.request("settle", {{"timeoutMs", timeout}})), Value());
    }
    // No time at all: idle already, or a timeout.
    for (Value timeout : {Value(-1e308), Value(-5)}) {
        // The trace names the value in a failure message, because all cases share one loop.
        SCOPED_TRACE(json(timeout));
        Value response = host.request("settle", {{"timeoutMs", timeout}});
        // A negative timeout allows no waiting at all, so either outcome is accepted: success if
        // the host was already idle, otherwise a "timeout" error.
        if (response["ok"] != Value(true)) {
            EXPECT_EQ(errorCode(response), "timeout");
        }
    }
    // A fractional timeout is not a whole number, so it is refused rather than truncated to 10.
    EXPECT_EQ(errorCode(host.request("settle", {{"timeoutMs", 10.5}})), "bad_request");
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ParameterRangeE2E, IntegersOutsideTheSixtyFourBitRangeAreBadRequests) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    struct Case {
        const char* op;
        const char* key;
        Value value;
    };
    // -1e19 is below the smallest 64-bit integer, which is about -9.22e18. Every case asks for a
    // whole number the host cannot hold as a 64-bit integer.
    const Case cases[] = {
        {"ui.view", "tag", Value(1e300)},
        {"ui.view", "tag", Value(-1e19)},
        {"ui.view", "tag", Value(9223372036854775808.0)},  // 2^63, one past the largest
        {"ui.window.close", "window", Value(1e308)},
        {"ui.popover.dismiss", "popover", Value(-1e308)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + json(c.value));
        EXPECT_EQ(errorCode(host.request(c.op, {{c.key, c.value}})), "bad_request");
    }
    // Written as a JSON integer too large for 64 bits.
    host.sendLine(R"({"id":900,"op":"ui.view","tag":18446744073709551615})");
    // The line is written as raw text so the number, the largest unsigned 64-bit value, reaches
    // the host's JSON parser as digits. settle lets the reply arrive before it is looked up by id
    // 900.
    settle(host);
    auto response = responseWithId(host, 900);
    // ASSERT stops the test here, so the dereference below only happens when a reply was found.
    ASSERT_TRUE(response);
    EXPECT_EQ(errorCode(*response), "bad_request");
    // The largest integer is still an integer: there is simply no such view.
    EXPECT_EQ(errorCode(host.request("ui.view", {{"tag", Value(INT64_MAX)}})), "not_found");
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Checks that the host matches a popover id on all 64 bits, not a truncated copy.
TEST(ParameterRangeE2E, PopoverIdsCompareAsTheFullInteger) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                {"method", "openApplicationActionDialogPopover"},
                                {"args", Array{Dictionary{}}}}));
    settle(host);
    // The dialog opened above must be the only popover, so index 0 is its entry.
    auto popovers = ok(host.request("ui.popovers")).asArray();
    ASSERT_EQ(popovers.size(), 1u);
    std::int64_t id = popovers[0]["id"].asInt();
    // The same low 32 bits, another number.
    EXPECT_EQ(errorCode(host.request("ui.popover.dismiss", {{"popover", id + (std::int64_t(1) << 32)}})), "not_found");
    // settle gives any wrongly matched dismissal time to take effect before the popover is checked
    // again.
    settle(host);
    popovers = ok(host.request("ui.popovers")).asArray();
    ASSERT_EQ(popovers.size(), 1u);
    EXPECT_EQ(popovers[0]["shown"], Value(true));
    EXPECT_EQ(host.closeAndWait(), 0);
}
