// The text input as the mounting layer drives it: one handle per mounted element over a
// component view that is taken from, and given back to, a small pool of recycled views.
#include <memory>
#include <vector>

#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"
#include "platform/react/component.h"
#include "text_input/VLMMacTextView.h"
#include "text_input/VLMMacTextViewComponentName.h"

namespace vlm::text_input {

namespace {

using foundation::Dictionary;
using foundation::Value;

// Recycled component views, reused by the next mounts; main thread only.
class RecyclePool {
public:
    static constexpr std::size_t kCapacity = 8;

    static RecyclePool& shared() {
        static RecyclePool pool;
        return pool;
    }

    std::shared_ptr<VLMMacTextView> take() {
        if (views_.empty()) return VLMMacTextView::create();
        auto view = std::move(views_.back());
        views_.pop_back();
        return view;
    }

    void give(std::shared_ptr<VLMMacTextView> view) {
        if (views_.size() < kCapacity) views_.push_back(std::move(view));
    }

private:
    std::vector<std::shared_ptr<VLMMacTextView>> views_;
};

Dictionary rectValue(appkit::Rect r) {
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// The selection in UTF-16 code units; a selection of nothing has a null location.
Dictionary selectedRangeValue(appkit::TextRange r) {
    Value location = r.location == appkit::kNotFound ? Value() : Value(static_cast<std::int64_t>(r.location));
    return {{"location", location}, {"length", static_cast<std::int64_t>(r.length)}};
}

class VLMMacTextViewHandle : public react::ComponentHandle {
public:
    VLMMacTextViewHandle(std::shared_ptr<VLMMacTextView> view, react::ViewEventSink events) : view_(std::move(view)) {
        view_->setEventEmitter(std::make_shared<const VLMMacTextViewEventEmitter>(std::move(events)));
    }

    std::shared_ptr<appkit::View> view() const override { return view_; }

    void updateProps(const Dictionary& rawProps) override {
        auto old = view_->props();
        view_->updateProps(std::make_shared<const VLMMacTextViewProps>(*old, rawProps), old);
    }

    void handleCommand(const std::string& name, const foundation::Array& args) override {
        view_->handleCommand(name, args);
    }

    void prepareForUnmount() override {
        view_->prepareForRecycle();
        RecyclePool::shared().give(view_);
    }

    Dictionary inspect() const override {
        const auto& content = *view_->contentView();
        const auto& textView = content.textView();
        auto window = textView->window();
        appkit::Size clip = content.clipSize();
        // The cursor the window shows over the middle of the box.
        appkit::Cursor cursor = appkit::Cursor::Arrow;
        if (auto w = content.window()) {
            appkit::Size size = content.bounds().size;
            cursor = w->cursorAtPoint(appkit::user_input::windowPointForViewPoint(content, {size.width / 2, size.height / 2}));
        }
        return {
            {"text", foundation::utf16ToUtf8(textView->string())},
            {"placeholder", foundation::utf16ToUtf8(content.placeholder())},
            {"placeholderVisible", !content.placeholderLabel()->isHidden()},
            {"editable", content.isEditable()},
            {"fontSize", content.fontSize()},
            {"hasVerticalScroller", content.scrollView()->hasVerticalScroller()},
            {"textViewFrame", rectValue(textView->frame())},
            {"clipSize", Dictionary{{"width", clip.width}, {"height", clip.height}}},
            {"inputIdentifier", textView->accessibilityIdentifier()},
            {"inputLabel", textView->accessibilityLabel()},
            {"textViewFirstResponder", window && window->firstResponder() == textView},
            {"selectedRange", selectedRangeValue(textView->selectedRange())},
            {"scrollOffsetY", content.scrollView()->contentView()->bounds().origin.y},
            {"cursor", appkit::cursorName(cursor)},
        };
    }

private:
    std::shared_ptr<VLMMacTextView> view_;
};

}  // namespace

VLM_REGISTER_COMPONENT_CLASS(VLMMacTextView, VLMMacTextViewComponentName,
                             [](std::int64_t /*tag*/, react::ViewEventSink events) -> std::unique_ptr<react::ComponentHandle> {
                                 return std::make_unique<VLMMacTextViewHandle>(RecyclePool::shared().take(),
                                                                               std::move(events));
                             });

}  // namespace vlm::text_input

namespace vlm::text_input {

namespace {

// What the JavaScript side learns of the text input: its properties record, its two commands,
// and its three events, which it sends without event properties.
react::ViewTypeDescription describeTextInput() {
    react::ViewTypeDescription d;
    d.props = {{"initialText", "text"},  {"placeholder", "text"},     {"editable", "boolean"},
               {"autoGrow", "boolean"},  {"maxHeight", "number"},     {"textColor", "any"},
               {"placeholderTextColor", "any"}, {"fontSize", "number"}, {"testID", "text"},
               {"accessibilityLabel", "text"}};
    d.commands = {"setText", "focus"};
    d.events = {"change", "submit", "macContentSizeChange"};
    return d;
}

}  // namespace

VLM_REGISTER_VIEW_TYPE_DESCRIPTION(VLMMacTextView, VLMMacTextViewComponentName, describeTextInput);

}  // namespace vlm::text_input
