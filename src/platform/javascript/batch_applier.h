#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/foundation/value.h"

namespace vlm::react {
class Bridge;
}

namespace vlm::javascript {

// Applies the renderer's commits on the main thread, each in one main-queue task, through
// the bridge's UI manager: create, update, children, frame, command, delete. An op naming an
// unknown tag or type, or malformed, is skipped with a warning on standard error; the rest of
// the batch is applied. Root views that show an error view take no commits until a reload.
class BatchApplier {
public:
    void apply(react::Bridge& bridge, const foundation::Value& batch);

    // The root view (every live one for −1) lets its tree go and shows the error instead.
    void showError(react::Bridge& bridge, std::int64_t rootTag, const std::string& message, const std::string& stack);
    // Before a reload: every root view takes commits again.
    void clearErrors() { broken_.clear(); }
    bool showsError(std::int64_t rootTag) const { return broken_.count(rootTag) > 0; }

private:
    std::set<std::int64_t> broken_;
};

}  // namespace vlm::javascript
