#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/react/component.h"
#include "text_input/ChangedText.h"

namespace vlm::text_input {

// Sends the text input's three events to the JavaScript side, each under its event type
// with a plain-object payload.
class VLMMacTextViewEventEmitter {
public:
    struct OnSubmit {
        std::string text;
    };
    struct OnMacContentSizeChange {
        double width = 0;
        double height = 0;
        std::int32_t textLength = 0;
    };

    explicit VLMMacTextViewEventEmitter(react::ViewEventSink sink) : sink_(std::move(sink)) {}

    // The text is converted when the event is handed to the JavaScript side (see ChangedText).
    void onChange(std::shared_ptr<ChangedText> text) const;                  // "change"
    // The text moves into the event body: a long text is not copied again here.
    void onSubmit(OnSubmit event) const;                                     // "submit"
    void onMacContentSizeChange(const OnMacContentSizeChange& event) const;  // "macContentSizeChange"

private:
    react::ViewEventSink sink_;
};

}  // namespace vlm::text_input
