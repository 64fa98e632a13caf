/*
 * Draws a failed root's error screen: a red background, the message in bold 16-point white, then
 * the stack in 12-point translucent white, with a Reload button pinned to the lower left. A helper
 * wraps text to the margin-inset width and returns the height it used, and drawRect adds that
 * height to place the stack below the message.
 */
#include "platform/javascript/error_view.h"

#include "platform/appkit/button.h"
#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/text/attributed_text_layout.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::javascript {

namespace {

constexpr double kMargin = 20;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 28;
// Long stacks are cut: the view shows what fits, the log keeps the whole stack.
constexpr std::size_t kMaxShownStack = 16 * 1024;

// Draws wrapped text from `top`; answers the height it took.
double drawWrapped(appkit::GraphicsContext& context, const std::string& text, std::shared_ptr<const appkit::Font> font,
                   double top, double width, const appkit::Color& color) {
    appkit::AttributedTextLayout::Options options;
    options.maxWidth = width;
    auto layout = appkit::AttributedTextLayout::layOut({{foundation::utf8ToUtf16(text), std::move(font)}}, options);
    for (const auto& line : layout.lines())
        for (const auto& f : line.fragments)
            context.drawText(f.text, *f.font, appkit::Point{kMargin + f.x, top + line.top + line.baseline}, color);
    return layout.height();
}

}  // namespace

std::shared_ptr<ErrorView> ErrorView::create(std::string message, std::string stack) {
    auto view = std::make_shared<ErrorView>(std::move(message), std::move(stack));
    // The constructor only configures the button; it becomes a subview here, so a view built
    // without create has no button on screen.
    view->addSubview(view->reload_);
    return view;
}

ErrorView::ErrorView(std::string message, std::string stack)
    : message_(std::move(message)), stack_(std::move(stack)), reload_(std::make_shared<appkit::Button>()) {
    if (stack_.size() > kMaxShownStack) stack_.resize(kMaxShownStack);
    reload_->setTitle("Reload");
    reload_->setAction("reload");
    setAccessibilityIdentifier("JavaScriptErrorView");
    setAccessibilityLabel(message_);
    reload_->setAccessibilityIdentifier("JavaScriptErrorReloadButton");
}

void ErrorView::setFrame(appkit::Rect frame) {
    appkit::View::setFrame(frame);
    // Because the view is flipped, y grows downward: with a height of 400 the button's top is 400
    // − 20 − 28 = 352, which leaves a 20-point margin below it.
    reload_->setFrame(foundation::makeRect(kMargin, frame.size.height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight));
}

void ErrorView::drawRect(appkit::GraphicsContext& context, appkit::Rect) {
    context.fillRect(bounds(), *appkit::Color::colorWithSRGB(0.70, 0.11, 0.11));
    auto white = appkit::Color::colorWithWhite(1);
    // The whole view is repainted whatever the dirty rect is; a view 600 points wide leaves 560
    // points of text width.
    double width = bounds().size.width - 2 * kMargin;
    double top = kMargin;
    top += drawWrapped(context, message_, appkit::Font::boldSystemFontOfSize(16), top, width, *white) + 12;
    drawWrapped(context, stack_, appkit::Font::systemFontOfSize(12), top, width, *appkit::Color::colorWithWhite(1, 0.85));
}

}  // namespace vlm::javascript
