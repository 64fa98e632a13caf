/*
 * Builds each text input event's body and passes it to the view's event sink under its type name;
 * every method does nothing when the sink is empty.
 */
#include "text_input/VLMMacTextViewEventEmitter.h"

namespace vlm::text_input {

using foundation::Dictionary;

namespace {

// {"text": text}, the text moved in (an initializer list would copy it).
Dictionary textBody(std::string text) {
    Dictionary body;
    body.set("text", foundation::Value(std::move(text)));
    return body;
}

}  // namespace

void VLMMacTextViewEventEmitter::onChange(std::shared_ptr<ChangedText> text) const {
    // The change body is built inside a closure that takes the text only when the sink runs it,
    // and the captured shared pointer keeps the text alive until then.
    if (sink_) sink_.later("change", [text = std::move(text)] { return foundation::Value(textBody(text->take())); });
}

void VLMMacTextViewEventEmitter::onSubmit(OnSubmit event) const {
    if (sink_) sink_("submit", textBody(std::move(event.text)));
}

void VLMMacTextViewEventEmitter::onMacContentSizeChange(const OnMacContentSizeChange& event) const {
    if (sink_)
        sink_("macContentSizeChange",
              Dictionary{{"width", event.width}, {"height", event.height}, {"textLength", event.textLength}});
}

}  // namespace vlm::text_input
