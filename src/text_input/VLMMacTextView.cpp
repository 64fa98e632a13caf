/*
 * Builds the text input around its content view, wires the content view's callbacks to the event
 * emitter, and maps property records and commands onto content-view calls. create must be used
 * rather than the constructor alone, because setUp calls shared_from_this, which needs the view to
 * be owned by a shared_ptr already. The callbacks hold only a weak reference, so they do nothing
 * once the view is gone or while no emitter is set.
 */
#include "text_input/VLMMacTextView.h"

#include "platform/foundation/text_encoding.h"

namespace vlm::text_input {

namespace {

// Strict conversion: invalid UTF-8 gives an empty optional instead of a repaired string.
std::optional<std::u16string> textFromUtf8(const std::string& utf8) { return foundation::utf8ToUtf16Strict(utf8); }

}  // namespace

std::shared_ptr<VLMMacTextView> VLMMacTextView::create(appkit::Rect frame) {
    auto view = std::make_shared<VLMMacTextView>(frame);
    view->setUp();
    return view;
}

VLMMacTextView::VLMMacTextView(appkit::Rect frame) : appkit::View(frame) {}

void VLMMacTextView::setUp() {
    _props = VLMMacTextViewProps::defaultSharedProps();
    _macTextViewContentView = VLMMacTextViewContentView::create(bounds());

    // A weak reference, because the component owns the content view, which owns these callbacks; a
    // strong capture would keep the component alive through that cycle.
    std::weak_ptr<VLMMacTextView> weak = std::static_pointer_cast<VLMMacTextView>(shared_from_this());
    _macTextViewContentView->setOnChangeText([weak](const std::shared_ptr<ChangedText>& text) {
        auto self = weak.lock();
        if (self && self->_eventEmitter) self->_eventEmitter->onChange(text);
    });
    _macTextViewContentView->setOnSubmitText([weak](const appkit::TextStorage& text) {
        auto self = weak.lock();
        // Submit converts the storage at once, whereas change passes its ChangedText on for
        // conversion later.
        if (self && self->_eventEmitter) self->_eventEmitter->onSubmit({text.utf8String()});
    });
    _macTextViewContentView->setOnContentHeightChange([weak](double width, double height, std::int64_t length) {
        auto self = weak.lock();
        if (self && self->_eventEmitter)
            self->_eventEmitter->onMacContentSizeChange({width, height, static_cast<std::int32_t>(length)});
    });

    // The component's content view fills it.
    _macTextViewContentView->setAutoresizingMask(appkit::kViewWidthSizable | appkit::kViewHeightSizable);
    addSubview(_macTextViewContentView);
}

void VLMMacTextView::updateProps(const SharedProps& props, const SharedProps& /*oldProps*/) {
    const VLMMacTextViewProps& p = *props;
    auto& content = *_macTextViewContentView;
    content.setInitialText(textFromUtf8(p.initialText));
    content.setPlaceholder(textFromUtf8(p.placeholder));
    content.setEditable(p.editable);
    content.setAutoGrow(p.autoGrow);
    content.setMaxHeight(p.maxHeight);
    content.setTextColor(p.textColor);
    content.setPlaceholderTextColor(p.placeholderTextColor);
    content.setFontSize(p.fontSize);
    // Text that is not valid UTF-8 leaves the identifier and label unset.
    content.setInputAccessibilityIdentifier(textFromUtf8(p.testID) ? p.testID : std::string());
    content.setInputAccessibilityLabel(textFromUtf8(p.accessibilityLabel) ? p.accessibilityLabel : std::string());
    // The base: the generic view properties on the component view itself.
    setAccessibilityIdentifier(p.testID);
    setAccessibilityLabel(p.accessibilityLabel);
    // The record is stored last, so props() still returns the previous record while the content
    // view is being updated.
    _props = props;
}

void VLMMacTextView::handleCommand(const std::string& name, const foundation::Array& args) {
    // Commands are matched by exact name; any other name does nothing.
    if (name == "setText") {
        // A text sets it and a null empties the box; no argument, or one of another kind,
        // says nothing about the text and is ignored.
        if (args.empty()) return;
        // Null sends an empty string. A string is converted strictly, so invalid UTF-8 reaches the
        // content view as an empty optional.
        if (args[0].isNull()) setText(std::u16string());
        else if (args[0].isString()) setText(textFromUtf8(args[0].asString()));
    } else if (name == "focus") {
        focus();
    }
}

void VLMMacTextView::setText(std::optional<std::u16string> text) {
    _macTextViewContentView->setTextProgrammatically(std::move(text));
}

void VLMMacTextView::focus() { _macTextViewContentView->focusInput(); }

void VLMMacTextView::prepareForRecycle() {
    _macTextViewContentView->resetForRecycle();
    _props = VLMMacTextViewProps::defaultSharedProps();
    // From here on, callbacks find no emitter and send no events until a new emitter is set.
    _eventEmitter.reset();
    // Identifier and label are cleared on the component view as well, so a reused view does not
    // carry over the previous element's values.
    setAccessibilityIdentifier({});
    setAccessibilityLabel({});
}

}  // namespace vlm::text_input
