#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/javascript/engine.h"
#include "platform/react/js_side.h"

namespace vlm::javascript {

class GlibSleeper;

// The JavaScript side played by the engine: its queue is the engine's thread, which starts
// with this object and runs the bundle at once (beside the launch, not after it); what
// reaches the side is delivered into the bundle's `__vlmReceive`.
class EngineJsSide : public react::JsSide {
public:
    explicit EngineJsSide(Engine::Options options);
    ~EngineJsSide() override;

    std::shared_ptr<dispatch::SerialQueue> queue() override { return queue_; }
    void bridgeDidStart(const std::shared_ptr<react::Bridge>& bridge) override;
    void moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) override;
    void viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) override;
    void runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props) override;
    void stopApplication(std::int64_t rootTag) override;
    void rootSizeChanged(std::int64_t rootTag, double width, double height) override;
    bool canReload() const override { return true; }
    void reload() override;

    // Evaluates a source text on the engine's thread, after what was handed to the side
    // before; `done` runs there with the outcome.
    void evaluate(std::string source, std::function<void(const EvalResult&)> done);
    // How many times the engine's thread woke from its sleep.
    std::uint64_t wakeUps() const;
    const std::shared_ptr<Engine>& engine() const { return engine_; }

private:
    std::shared_ptr<GlibSleeper> sleeper_;
    std::shared_ptr<dispatch::SerialQueue> queue_;
    std::shared_ptr<Engine> engine_;
    std::mutex bridgeMutex_;
    std::weak_ptr<react::Bridge> bridge_;
};

}  // namespace vlm::javascript
