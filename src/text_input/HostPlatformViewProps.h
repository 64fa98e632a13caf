#pragma once

#include <string>

#include "platform/foundation/value.h"
#include "text_input/RawPropConversion.h"

namespace vlm::text_input {

// The generic view properties a component's record starts from, as far as this component
// uses them: the test identifier and the accessibility label. Built like every record:
// from the previous one and the raw properties.
struct HostPlatformViewProps {
    HostPlatformViewProps() = default;
    HostPlatformViewProps(const HostPlatformViewProps& source, const foundation::Dictionary& rawProps)
        : testID(convertRawProp(rawProps, "testID", source.testID, std::string())),
          accessibilityLabel(convertRawProp(rawProps, "accessibilityLabel", source.accessibilityLabel, std::string())) {}

    std::string testID;
    std::string accessibilityLabel;
};

}  // namespace vlm::text_input
