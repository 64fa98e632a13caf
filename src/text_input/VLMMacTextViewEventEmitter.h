#pragma once

#include <cstdint>
#include <string>

#include "platform/react/component.h"

namespace vlm::text_input {

// Sends the text input's three events to the JavaScript side, each under its event type
// with a plain-object payload.
class VLMMacTextViewEventEmitter {
public:
    struct OnChange {
        std::string text;
    };
    struct OnSubmit {
        std::string text;
    };
    struct OnMacContentSizeChange {
        double width = 0;
        double height = 0;
        std::int32_t textLength = 0;
    };

    explicit VLMMacTextViewEventEmitter(react::ViewEventSink sink) : sink_(std::move(sink)) {}

    // The text moves into the event body: a long text is not copied again here.
    void onChange(OnChange event) const;                                     // "change"
    void onSubmit(OnSubmit event) const;                                     // "submit"
    void onMacContentSizeChange(const OnMacContentSizeChange& event) const;  // "macContentSizeChange"

private:
    react::ViewEventSink sink_;
};

}  // namespace vlm::text_input
