#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/appkit/window.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/javascript/engine_js_side.h"
#include "platform/react/bridge.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"

namespace vlm::foundation {
// Failures show values as JSON.
inline void PrintTo(const Value& value, std::ostream* os) { *os << toJson(value); }
}  // namespace vlm::foundation

namespace vlm::testing {

// A bundle that keeps every message it receives in `got`.
inline const char* const kRecordingBundle = R"(
globalThis.got = [];
globalThis.__vlmReceive = function (json) { for (const m of JSON.parse(json)) got.push(m); };
)";

// The engine on its thread with a bundle written to a temporary file, a bridge over it, the
// system log's lines, and root views in windows.
class EngineFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        logSink_ = foundation::SystemLog::addSink([this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        });
    }

    void TearDown() override {
        windows_.clear();
        if (engineBridge) engineBridge->invalidate();
        engineBridge.reset();
        side.reset();
        foundation::SystemLog::removeSink(logSink_);
        HostFixture::TearDown();
    }

    std::string bundlePath() const { return configDir() + "/test.jsbundle"; }
    void writeBundle(const std::string& source) { std::ofstream(bundlePath()) << source; }

    // Starts the engine on the bundle and a bridge over it, and waits for both.
    void start(const std::string& source) {
        writeBundle(source);
        javascript::Engine::Options options;
        options.bundlePath = bundlePath();
        side = std::make_shared<javascript::EngineJsSide>(options);
        engineBridge = react::Bridge::create(side);
        engineBridge->start();
        settle();
    }

    // Evaluates in the engine, after what was handed to it before; the JSON value, or the
    // error message prefixed with "error: ".
    foundation::Value eval(const std::string& source) {
        auto result = std::make_shared<std::promise<javascript::EvalResult>>();
        auto future = result->get_future();
        side->evaluate(source, [result](const javascript::EvalResult& r) { result->set_value(r); });
        settle();
        auto r = future.get();
        if (!r.ok) return foundation::Value("error: " + r.error);
        auto parsed = foundation::parseJson(r.json);
        return parsed ? *parsed : foundation::Value();
    }

    // A root view for the module in a window of the size.
    std::shared_ptr<react::RootView> openRoot(const std::string& moduleName, double width = 400, double height = 300) {
        auto root = react::RootView::create(engineBridge, moduleName, foundation::Dictionary{{"from", "test"}});
        auto window = appkit::Window::create(foundation::makeRect(0, 0, width, height), 0);
        window->setContentView(root);
        windows_.push_back(window);
        return root;
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    std::shared_ptr<javascript::EngineJsSide> side;
    std::shared_ptr<react::Bridge> engineBridge;

private:
    int logSink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::vector<std::shared_ptr<appkit::Window>> windows_;
};

}  // namespace vlm::testing
