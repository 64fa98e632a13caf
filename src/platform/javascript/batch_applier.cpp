/*
 * Turns JSON commit batches into calls on the bridge's UI manager. apply checks the batch shape
 * and the root's error state, then hands each op to applyOp. applyOp checks that op's arguments
 * and dispatches by its name, and warn reports any skipped op while the rest of the batch goes on.
 * showError replaces a root view's tree with an error view and records the root in broken_, so
 * apply drops later batches for it until clearErrors empties the set.
 */
#include "platform/javascript/batch_applier.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/json.h"
#include "platform/appkit/button.h"
#include "platform/javascript/error_view.h"
#include "platform/react/bridge.h"
#include "platform/react/root_view.h"

namespace vlm::javascript {

using foundation::Value;

namespace {

// A function-local static, so the reference the dict lambda returns for missing props outlives the
// call.
const foundation::Dictionary& emptyDictionary() {
    static const foundation::Dictionary empty;
    return empty;
}

// The op's JSON is cut to 200 bytes before printing, so a large props dictionary does not flood
// standard error.
void warn(const Value& op, const std::string& why) {
    std::string text = foundation::toJson(op);
    if (text.size() > 200) text = text.substr(0, 200) + "…";
    std::fprintf(stderr, "velmora-desktop: commit op %s skipped: %s\n", text.c_str(), why.c_str());
}

// Only int or double values pass; a string such as "5", NaN or an infinity gives nothing, so a
// frame op holding one is skipped.
std::optional<double> finite(const Value& v) {
    if (!v.isInt() && !v.isDouble()) return std::nullopt;
    double d = v.asNumber();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Applies one op; answers why it was skipped, or nothing.
std::optional<std::string> applyOp(react::UIManager& ui, const foundation::Array& op) {
    // apply has already checked that the op is non-empty and starts with a string, so indexing 0
    // here is within range.
    const std::string& kind = op[0].asString();
    // Every kind takes its tag at index 1; without a readable tag the op is refused before its
    // kind is looked at, so even an unknown kind answers "no tag".
    auto tag = op.size() > 1 ? react::tagFromValue(op[1]) : std::nullopt;
    if (!tag) return "no tag";
    // An index past the end or a non-dictionary gives the shared empty dictionary, so "update"
    // without props still calls update with nothing to change.
    auto dict = [&](std::size_t i) -> const foundation::Dictionary& {
        return op.size() > i && op[i].isDict() ? op[i].asDict() : emptyDictionary();
    };
    std::optional<react::UIManager::MountError> error;
    if (kind == "create") {
        if (op.size() < 3 || !op[2].isString()) return "no type name";
        error = ui.create(*tag, op[2].asString(), dict(3));
    } else if (kind == "update") {
        error = ui.update(*tag, dict(2));
    } else if (kind == "children") {
        if (op.size() < 3 || !op[2].isArray()) return "no list of children";
        std::vector<std::int64_t> children;
        // Entries that are not readable tags are dropped silently: [4, "x", 7] sets children 4 and
        // 7.
        for (const auto& c : op[2].asArray())
            if (auto t = react::tagFromValue(c)) children.push_back(*t);
        error = ui.setChildren(*tag, children);
    } else if (kind == "frame") {
        if (op.size() < 6) return "a frame needs x, y, width and height";
        auto x = finite(op[2]), y = finite(op[3]), w = finite(op[4]), h = finite(op[5]);
        if (!x || !y || !w || !h) return "a frame needs four finite numbers";
        // Only width and height are clamped: a frame of 10, 20, -5, 30 lays out a 0×30 rect at
        // (10, 20).
        error = ui.layout(*tag, foundation::makeRect(*x, *y, std::max(0.0, *w), std::max(0.0, *h)));
    } else if (kind == "command") {
        if (op.size() < 3 || !op[2].isString()) return "no command name";
        foundation::Array args = op.size() > 3 && op[3].isArray() ? op[3].asArray() : foundation::Array{};
        error = ui.command(*tag, op[2].asString(), args);
    } else if (kind == "delete") {
        error = ui.destroy(*tag);
    } else {
        return "unknown op";
    }
    if (error) return error->message;
    return std::nullopt;
}

}  // namespace

void BatchApplier::apply(react::Bridge& bridge, const Value& batch) {
    if (!batch.isDict() || !batch["ops"].isArray()) {
        std::fprintf(stderr, "velmora-desktop: a commit without \"ops\" skipped\n");
        return;
    }
    // A batch for a root that shows an error view is dropped whole and without a warning; a batch
    // without a readable rootTag is applied.
    if (auto root = react::tagFromValue(batch["rootTag"]); root && broken_.count(*root)) return;
    auto& ui = bridge.uiManager();
    for (const auto& op : batch["ops"].asArray()) {
        if (!op.isArray() || op.asArray().empty() || !op.asArray()[0].isString()) {
            warn(op, "an op is a list that starts with its name");
            continue;
        }
        if (auto why = applyOp(ui, op.asArray())) warn(op, *why);
    }
}

void BatchApplier::showError(react::Bridge& bridge, std::int64_t rootTag, const std::string& message,
                             const std::string& stack) {
    auto& ui = bridge.uiManager();
    for (const auto& root : ui.rootViews()) {
        // −1 matches every root view.
        if (rootTag != -1 && root->rootTag() != rootTag) continue;
        // The tree goes and the root is marked broken before the error view is added, so commits
        // still queued for that root are ignored.
        ui.dropTree(root->rootTag());
        broken_.insert(root->rootTag());
        auto view = ErrorView::create(message, stack);
        // The mask keeps the view covering the root as the window resizes; its frame is set only
        // after it is added.
        view->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
        root->addSubview(view);
        view->setFrame(root->bounds());
        // Tagged as the views of a tree are, so that a driver finds them by identifier.
        ui.registerView(ui.allocateTag(), view);
        ui.registerView(ui.allocateTag(), view->reloadButton());
    }
}

}  // namespace vlm::javascript
