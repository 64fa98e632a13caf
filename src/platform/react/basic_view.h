#pragma once

#include "platform/appkit/view.h"

namespace vlm::react {

// The framework's basic view: a plain container with flipped coordinates, as the
// JavaScript layout places its children from the top left.
class BasicView : public appkit::View {
public:
    using appkit::View::View;
    bool isFlipped() const override { return true; }
    const char* className() const override { return "View"; }
};

}  // namespace vlm::react
