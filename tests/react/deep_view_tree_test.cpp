// A very deep mounted tree: a chain of nested views goes through mounting, layout, window
// changes, hit testing, the key view loop, unmounting and destruction without walks that
// grow the stack with the depth (AddressSanitizer's larger frames overflow it first).
#include <gtest/gtest.h>

#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/react/basic_view.h"
#include "platform/react/root_view.h"
#include "support/host_fixture.h"

using namespace vlm;
using foundation::makeRect;

namespace {

constexpr int kDepth = 20000;

// Counts its layout passes.
class CountingView : public react::BasicView {
public:
    void layout() override {
        ++layouts;
        BasicView::layout();
    }
    int layouts = 0;
};

class DeepViewTreeTest : public vlm::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        root = react::RootView::create(bridge(), "DeepHarness", foundation::Value());
        window = appkit::Window::create(makeRect(0, 0, 400, 300), appkit::kWindowStyleTitled);
        window->setContentView(root);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        window.reset();
        root.reset();
        HostFixture::TearDown();
    }
    react::UIManager& ui() { return bridge()->uiManager(); }

    std::shared_ptr<react::RootView> root;
    std::shared_ptr<appkit::Window> window;
};

TEST_F(DeepViewTreeTest, AChainOfNestedViewsLivesAndGoesWithoutDeepRecursion) {
    std::vector<std::int64_t> tags;
    std::int64_t parent = root->rootTag();
    for (int i = 0; i < kDepth; ++i) {
        auto mounted = ui().mount("View", {}, parent, makeRect(0, 0, 200, 150));
        ASSERT_FALSE(mounted.error);
        tags.push_back(parent = mounted.tag);
    }
    settle();  // the window's layout pass
    auto top = ui().viewForTag(tags.front());
    auto deepest = ui().viewForTag(tags.back());
    EXPECT_EQ(deepest->window(), window);
    EXPECT_FALSE(deepest->needsLayout());

    // Every view covers its parent's top left corner: a point there hits the deepest.
    auto point = appkit::user_input::windowPointForViewPoint(*deepest, {5, 5});
    EXPECT_EQ(root->hitTest(point), deepest);
    appkit::user_input::click(*deepest, {5, 5});
    EXPECT_EQ(window->cursorAtPoint(point), appkit::Cursor::Arrow);
    EXPECT_TRUE(window->keyViewLoop().empty());

    // Out of the window and back, and a layout pass over the whole subtree.
    window->setContentView(nullptr);
    EXPECT_EQ(deepest->window(), nullptr);
    window->setContentView(root);
    EXPECT_EQ(deepest->window(), window);
    deepest->setNeedsLayout(true);
    root->layoutSubtreeIfNeeded();
    EXPECT_FALSE(deepest->needsLayout());

    // Unmounting the top takes the whole chain; the last reference drops every view.
    std::weak_ptr<appkit::View> weakTop = top, weakDeepest = deepest;
    top.reset();
    deepest.reset();
    EXPECT_FALSE(ui().unmount(tags.front()));
    EXPECT_FALSE(ui().componentForTag(tags.back()));
    EXPECT_TRUE(weakTop.expired());
    EXPECT_TRUE(weakDeepest.expired());
    settle();
}

TEST_F(DeepViewTreeTest, ALoneDeepChainIsDestroyedWithoutDeepRecursion) {
    std::weak_ptr<appkit::View> weakLeaf;
    {
        auto chainTop = std::make_shared<react::BasicView>();
        auto parent = chainTop;
        for (int i = 0; i < kDepth; ++i) {
            auto child = std::make_shared<react::BasicView>();
            parent->addSubview(child);
            parent = child;
        }
        weakLeaf = parent;
    }
    EXPECT_TRUE(weakLeaf.expired());
}

TEST_F(DeepViewTreeTest, ALayoutPassLaysOutOnlyTheViewsThatAskedParentsFirst) {
    auto a = std::make_shared<CountingView>();
    auto b = std::make_shared<CountingView>();
    root->addSubview(a);
    a->addSubview(b);
    settle();
    EXPECT_EQ(a->layouts, 1);
    EXPECT_EQ(b->layouts, 1);
    // Marked child first, then its parent: one pass lays out each once.
    b->setNeedsLayout(true);
    a->setNeedsLayout(true);
    settle();
    EXPECT_EQ(a->layouts, 2);
    EXPECT_EQ(b->layouts, 2);
    // Nothing marked: a pass touches no view.
    window->setNeedsLayout();
    settle();
    EXPECT_EQ(a->layouts, 2);
    EXPECT_EQ(b->layouts, 2);
}

}  // namespace
