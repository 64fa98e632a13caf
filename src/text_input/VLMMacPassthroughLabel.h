#pragma once

#include <memory>

#include "platform/appkit/text_field.h"

namespace vlm::text_input {

// The editor's placeholder line. It never answers a hit test, so a click on the
// placeholder reaches the text view below it.
class VLMMacPassthroughLabel : public appkit::TextField {
public:
    using appkit::TextField::TextField;
    const char* className() const override { return "VLMMacPassthroughLabel"; }
    std::shared_ptr<appkit::View> hitTest(appkit::Point /*pointInSuperview*/) override { return nullptr; }

protected:
    bool hasCustomHitTest() const override { return true; }
};

}  // namespace vlm::text_input
