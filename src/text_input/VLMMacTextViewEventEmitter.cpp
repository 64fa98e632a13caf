#include "text_input/VLMMacTextViewEventEmitter.h"

namespace vlm::text_input {

using foundation::Dictionary;

void VLMMacTextViewEventEmitter::onChange(const OnChange& event) const {
    if (sink_) sink_("change", Dictionary{{"text", event.text}});
}

void VLMMacTextViewEventEmitter::onSubmit(const OnSubmit& event) const {
    if (sink_) sink_("submit", Dictionary{{"text", event.text}});
}

void VLMMacTextViewEventEmitter::onMacContentSizeChange(const OnMacContentSizeChange& event) const {
    if (sink_)
        sink_("macContentSizeChange",
              Dictionary{{"width", event.width}, {"height", event.height}, {"textLength", event.textLength}});
}

}  // namespace vlm::text_input
