#pragma once

#include <memory>

#include "platform/appkit/click_gesture_recognizer.h"
#include "platform/appkit/pan_gesture_recognizer.h"
#include "platform/react/basic_view.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// A container that turns pointer input into events: primary-button drags, middle-button
// clicks and, with keyboard adjustment on, Left and Right arrow steps (it then also takes
// focus when clicked and shows the horizontal resize cursor). Positions are reported from
// the top-left corner, y downwards, whatever the view's own coordinates. It draws a grip
// under its children.
class VLMMacDragView : public react::BasicView {
public:
    // Makes a view (of a subclass too) and sets it up.
    template <typename T = VLMMacDragView>
    static std::shared_ptr<T> create() {
        auto view = std::make_shared<T>();
        view->setUp();
        return view;
    }
    const char* className() const override { return "VLMMacDragView"; }

    bool dragEnabled() const { return dragEnabled_; }
    void setDragEnabled(bool enabled);
    bool keyboardAdjustable() const { return keyboardAdjustable_; }
    void setKeyboardAdjustable(bool adjustable);

    void setOnDragStart(react::EventCallback callback) { onDragStart_ = std::move(callback); }
    void setOnDragMove(react::EventCallback callback) { onDragMove_ = std::move(callback); }
    void setOnDragEnd(react::EventCallback callback) { onDragEnd_ = std::move(callback); }
    void setOnDragCancel(react::EventCallback callback) { onDragCancel_ = std::move(callback); }
    void setOnAuxiliaryClick(react::EventCallback callback) { onAuxiliaryClick_ = std::move(callback); }
    void setOnKeyIncrement(react::EventCallback callback) { onKeyIncrement_ = std::move(callback); }
    void setOnKeyDecrement(react::EventCallback callback) { onKeyDecrement_ = std::move(callback); }

    const std::shared_ptr<appkit::PanGestureRecognizer>& panRecognizer() const { return panRecognizer_; }

    bool acceptsFirstResponder() const override;
    void resetCursorRects() override;
    void mouseDown(const appkit::Event& event) override;
    void keyDown(const appkit::Event& event) override;

    foundation::Dictionary payloadForLocation(foundation::Point location, foundation::Point translation) const;
    foundation::Dictionary payloadForRecognizer(const appkit::PanGestureRecognizer& recognizer) const;
    void handlePan(appkit::PanGestureRecognizer& recognizer);
    void handleMiddleClick(appkit::ClickGestureRecognizer& recognizer);

    // Whether a primary-button drag is under way.
    bool isDragging() const;
    // A grip along the longer side, lit while dragging, faint while drags are off.
    void drawRect(appkit::GraphicsContext& context, appkit::Rect dirty) override;

protected:
    void setUp();

private:
    bool dragEnabled_ = true;
    bool keyboardAdjustable_ = false;
    react::EventCallback onDragStart_;
    react::EventCallback onDragMove_;
    react::EventCallback onDragEnd_;
    react::EventCallback onDragCancel_;
    react::EventCallback onAuxiliaryClick_;
    react::EventCallback onKeyIncrement_;
    react::EventCallback onKeyDecrement_;
    std::shared_ptr<appkit::PanGestureRecognizer> panRecognizer_;
};

}  // namespace vlm::controls
