#pragma once

// Small helpers shared by the end-to-end tests: a harness-free environment, checked
// responses, mounting, and the unasked messages received after a point in the run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host_process.h"
#include "platform/foundation/json.h"

namespace vlm::e2e {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

// Every harness variable the launch reads, unset, so the outer environment cannot leak in.
inline std::map<std::string, std::optional<std::string>> cleanEnvironment() {
    std::map<std::string, std::optional<std::string>> env;
    for (const char* name :
         {"VLM_ENABLE_SCROLL_TEST_HARNESS", "VLM_ENABLE_TRANSCRIPT_SCROLL_PERSISTENCE_HARNESS",
          "VLM_ENABLE_TRANSCRIPT_RANGE_NAVIGATION_HARNESS", "VLM_ENABLE_SESSION_FILTERS_POPOVER_HARNESS",
          "VLM_ENABLE_NOTIFICATION_RAIL_HARNESS", "VLM_ENABLE_MARKDOWN_GEOMETRY_HARNESS",
          "VLM_ENABLE_CONNECTIONS_PANEL_HARNESS", "VLM_ENABLE_ACTION_DISPLAY_HARNESS",
          "VLM_ENABLE_DESKTOP_WORKSPACE_HARNESS", "VLM_ENABLE_RICH_SESSION_UI_HARNESS", "VLM_CONNECTIONS_HARNESS_COUNT",
          "VLM_CONNECTIONS_HARNESS_PRESET", "VLM_SCROLL_HARNESS_RUN_ID", "VLM_PROGRESSIVE_SCROLL_BACKING_LIST",
          "VLM_PROGRESSIVE_SCROLL_GROW_ONLY", "VLM_TRANSCRIPT_SCROLL_LIST_IMPLEMENTATION",
          "VLM_TRANSCRIPT_SCROLL_RESTORE_READY_FALSE", "VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON",
          "VELMORA_DESKTOP_RESOURCES"})
        env[name] = std::nullopt;
    return env;
}

inline std::string json(const Value& v) { return foundation::toJson(v); }

// The result of a response that must have succeeded.
inline Value ok(const Value& response) {
    EXPECT_EQ(response["ok"], Value(true)) << json(response);
    return response["result"];
}

// The error code of a response that must have failed.
inline std::string errorCode(const Value& response) {
    EXPECT_EQ(response["ok"], Value(false)) << json(response);
    const Value& code = response["error"]["code"];
    return code.isString() ? code.asString() : std::string();
}

// Any number as a double (the channel writes whole doubles with a fraction, integers without).
inline double num(const Value& v) {
    EXPECT_TRUE(v.isInt() || v.isDouble()) << json(v);
    return v.isInt() || v.isDouble() ? v.asNumber() : 0.0;
}

inline void settle(HostProcess& host) { ok(host.request("settle")); }

inline Dictionary frame(double x, double y, double width, double height) {
    return Dictionary{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// An option of a select or a combo box.
inline Value option(const char* label, const char* value) { return Dictionary{{"label", label}, {"value", value}}; }

// Mounts a view (in the key main window's root view unless a parent is given) and answers its tag.
inline std::int64_t mount(HostProcess& host, const std::string& type, Dictionary props, Dictionary placement,
                          std::optional<std::int64_t> parent = std::nullopt) {
    Dictionary params{{"type", type}, {"props", props}, {"frame", placement}};
    if (parent) params.set("parent", *parent);
    Value tag = ok(host.request("js.mount", params))["tag"];
    EXPECT_TRUE(tag.isInt()) << json(tag);
    return tag.isInt() ? tag.asInt() : -1;
}

inline Value view(HostProcess& host, std::int64_t tag) { return ok(host.request("ui.view", {{"tag", tag}})); }

inline void update(HostProcess& host, std::int64_t tag, Dictionary props) {
    ok(host.request("js.update", {{"tag", tag}, {"props", props}}));
}

// A point in the run: messages received from here on are "new".
inline std::size_t mark(const HostProcess& host) { return host.received().size(); }

struct ViewEvent {
    std::string name;
    Value body;
};

// The view events of one view received since a mark, in order.
inline std::vector<ViewEvent> viewEventsSince(const HostProcess& host, std::size_t from, std::int64_t tag) {
    std::vector<ViewEvent> events;
    const auto& all = host.received();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i]["event"] == Value("js.viewEvent") && all[i]["tag"] == Value(tag))
            events.push_back({all[i]["name"].asString(), all[i]["body"]});
    return events;
}

inline std::vector<std::string> names(const std::vector<ViewEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
}

// Every unasked message of one kind received since a mark, in order.
inline std::vector<Value> messagesSince(const HostProcess& host, std::size_t from, const std::string& event) {
    std::vector<Value> out;
    const auto& all = host.received();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i]["event"] == Value(event)) out.push_back(all[i]);
    return out;
}

// A promise call whose response comes when the promise settles: sent without waiting, under an
// id of its own far above the ones HostProcess hands out.
inline std::int64_t sendPromiseCall(HostProcess& host, const std::string& module, const std::string& method,
                                    Array args) {
    static std::int64_t nextId = 1'000'000;
    std::int64_t id = nextId++;
    host.sendLine(json(Dictionary{{"id", id}, {"op", "js.call"}, {"module", module}, {"method", method}, {"args", args}}));
    return id;
}

inline std::optional<Value> responseWithId(const HostProcess& host, std::int64_t id) {
    for (const auto& m : host.received())
        if (m["id"] == Value(id) && !m.find("event")) return m;
    return std::nullopt;
}

// The response to an earlier promise call. Its work (a file read off the main thread, keys
// on their way from the X server) may take a while on a loaded machine, and a quiet host is
// not yet a finished one: the wait is bounded by time, not by how often the host settled.
inline Value awaitResponse(HostProcess& host, std::int64_t id) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto r = responseWithId(host, id)) return *r;
        ok(host.request("settle", {{"timeoutMs", 15000}}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no response to request " << id;
    return Value();
}

}  // namespace vlm::e2e
