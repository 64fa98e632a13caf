/*
 * Turns the stored padding and size into what layout uses, with a negative, NaN or infinite
 * padding counting as 0.
 */
#include "platform/appkit/text/text_container.h"

#include <cmath>

namespace vlm::appkit {

double TextContainer::effectiveLineFragmentPadding() const {
    return std::isfinite(lineFragmentPadding_) && lineFragmentPadding_ > 0 ? lineFragmentPadding_ : 0;
}

double TextContainer::usableLineWidth() const {
    double width = size_.width - 2 * effectiveLineFragmentPadding();
    return width > 0 ? width : 0;  // also maps NaN to 0
}

}  // namespace vlm::appkit
