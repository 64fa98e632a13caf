#pragma once

#include <memory>
#include <string>

#include "platform/appkit/view.h"

namespace vlm::appkit {
class Button;
}

namespace vlm::javascript {

// What a root view shows instead of its tree when its JavaScript failed: the error's message,
// its stack, and a Reload button (the "reload" action, along the responder chain).
class ErrorView : public appkit::View {
public:
    static std::shared_ptr<ErrorView> create(std::string message, std::string stack);
    ErrorView(std::string message, std::string stack);

    bool isFlipped() const override { return true; }
    const char* className() const override { return "ErrorView"; }
    const std::string& message() const { return message_; }
    const std::string& stack() const { return stack_; }
    const std::shared_ptr<appkit::Button>& reloadButton() const { return reload_; }

    void setFrame(appkit::Rect frame) override;
    void drawRect(appkit::GraphicsContext& context, appkit::Rect dirty) override;

private:
    std::string message_;
    std::string stack_;
    std::shared_ptr<appkit::Button> reload_;
};

}  // namespace vlm::javascript
