// Errors of the bundle and of its handlers, the error view, and reloading.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/javascript/error_view.h"

using namespace vlm;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

class ErrorsTest : public vlm::testing::EngineFixture {
protected:
    // Searches only the root's direct subviews and returns the first error view, or null when
    // there is none.
    std::shared_ptr<javascript::ErrorView> errorViewIn(const react::RootView& root) {
        for (const auto& s : root.subviews())
            if (auto e = std::dynamic_pointer_cast<javascript::ErrorView>(s)) return e;
        return nullptr;
    }
    // A substring match against any captured system log line.
    bool logged(const std::string& part) {
        for (const auto& line : logLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

// Mounts one View under every root that runs, and counts the runs it saw.
const char* const kMountingBundle = R"(
globalThis.runs = (globalThis.runs || 0);
globalThis.version = 1;
let next = 1000000;
globalThis.__vlmReceive = function (json) {
  for (const m of JSON.parse(json)) {
    if (m.type !== 'runApplication') continue;
    runs++;
    const tag = next += 2;
    __vlmNative.commit(JSON.stringify({rootTag: m.rootTag, ops: [
      ['create', tag, 'View', {testID: 'v' + version}], ['children', m.rootTag, [tag]], ['frame', tag, 0, 0, 10, 10]]}));
  }
};
)";

}  // namespace

TEST_F(ErrorsTest, ABundleThatThrowsWhileLoadingShowsTheErrorInEveryRootViewAndTheHostStaysUp) {
    // The throw happens inside load(), so the reported stack has a "load@" frame.
    start("function load() { throw new Error('broken at load'); }\nload();");
    // The root opens after the load has already failed, yet it still gets the error view.
    auto first = openRoot("Main");
    settle();
    auto shown = errorViewIn(*first);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "Error: broken at load");
    EXPECT_NE(shown->stack().find("load@"), std::string::npos) << shown->stack();
    EXPECT_TRUE(logged("[JavaScript] Fatal error: Error: broken at load"));

    // A root view opened later shows it too.
    auto second = openRoot("Other");
    settle();
    EXPECT_TRUE(errorViewIn(*second));
    // A failed load does not stop the engine: evaluation still works.
    EXPECT_EQ(eval("1 + 1"), Value(2));  // the engine still answers
}

TEST_F(ErrorsTest, ABundleThatDoesNotParseIsReportedWithWhereItFailed) {
    start("let x = ;");
    auto root = openRoot("Main");
    settle();
    auto shown = errorViewIn(*root);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->message().find("SyntaxError"), std::string::npos);
    EXPECT_EQ(shown->stack(), bundlePath() + ":1");
}

TEST_F(ErrorsTest, AFatalErrorOfOneRootReplacesItsTreeOnlyAndItTakesNoMoreCommits) {
    start(kMountingBundle);
    auto a = openRoot("A");
    auto b = openRoot("B");
    settle();
    // kMountingBundle puts exactly one View under every root that runs.
    ASSERT_EQ(a->subviews().size(), 1u);
    // Arguments: message, stack, root tag, and whether the error is fatal.
    eval("__vlmNative.reportError('render failed', 'Comp@x.js:1:2', " + std::to_string(a->rootTag()) + ", true); 0");
    settle();
    // Still one subview, because the error view replaces the mounted View rather than being added
    // next to it.
    ASSERT_EQ(a->subviews().size(), 1u);
    EXPECT_TRUE(errorViewIn(*a));
    EXPECT_FALSE(errorViewIn(*b));
    EXPECT_EQ(b->subviews().size(), 1u);
    // The fatal log line joins the message and the stack with a newline.
    EXPECT_TRUE(logged("[JavaScript] Fatal error: render failed\nComp@x.js:1:2"));

    eval("__vlmNative.commit(JSON.stringify({rootTag: " + std::to_string(a->rootTag()) +
         ", ops: [['create', 2000000, 'View', {}], ['children', " + std::to_string(a->rootTag()) + ", [2000000]]]})); 0");
    settle();
    // The commit to a failed root is ignored, so the error view stays its only child.
    EXPECT_EQ(a->subviews().size(), 1u);

    // Not fatal: logged only.
    eval("__vlmNative.reportError('minor', '', -1, false); 0");
    settle();
    EXPECT_TRUE(logged("[JavaScript] Error: minor"));
    EXPECT_FALSE(errorViewIn(*b));
}

TEST_F(ErrorsTest, UnhandledRejectionsAndHandlerExceptionsAreLoggedWithTheirStack) {
    // This receiver throws on every message, including the runApplication sent by openRoot below.
    start(R"(
        globalThis.__vlmReceive = function () { throw new TypeError('handler broke'); };
        function reject() { return Promise.reject(new Error('nobody caught me')); }
        reject();
    )");
    auto root = openRoot("Main");
    settle();
    EXPECT_TRUE(logged("[JavaScript] Error: Unhandled promise rejection: Error: nobody caught me\nreject@"));
    EXPECT_TRUE(logged("[JavaScript] Error: TypeError: handler broke"));
    // Neither the rejection nor the handler's exception is fatal, so no error view appears.
    EXPECT_FALSE(errorViewIn(*root));
}

TEST_F(ErrorsTest, ReloadRunsTheBundleFromDiskInAFreshContextAndEveryRootRunsAgain) {
    start(kMountingBundle);
    auto root = openRoot("Main");
    settle();
    ASSERT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(root->subviews()[0]->accessibilityIdentifier(), "v1");
    // A global and a pending 50 ms timer in the old context; after the reload neither should
    // remain.
    eval("globalThis.leftOver = true; __vlmNative.setTimer(1, 50); 0");

    // The bundle changes on disk and breaks; a reload shows the error.
    writeBundle("throw new Error('v2 broken');");
    // The reload reads the bundle from disk again rather than reusing the source it started with.
    ASSERT_TRUE(engineBridge->reload());
    settle();
    EXPECT_TRUE(errorViewIn(*root));
    EXPECT_EQ(root->subviews().size(), 1u);

    // Fixed: the error view goes, the tree comes back from the new code.
    writeBundle(std::string(kMountingBundle) + "globalThis.version = 3;");
    ASSERT_TRUE(engineBridge->reload());
    settle();
    ASSERT_EQ(root->subviews().size(), 1u);
    EXPECT_FALSE(errorViewIn(*root));
    EXPECT_EQ(root->subviews()[0]->accessibilityIdentifier(), "v3");
    // leftOver is gone with the old context, and runs restarts at 0, so it counts only this root's
    // new run.
    EXPECT_EQ(eval("[typeof leftOver, runs]"), Value(Array{"undefined", 1}));
}
