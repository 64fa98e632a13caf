#pragma once

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "text_input/HostPlatformViewProps.h"
#include "text_input/RawPropConversion.h"

namespace vlm::text_input {

// The text input's properties record. Immutable once built; a default-constructed record
// holds the defaults.
class VLMMacTextViewProps : public HostPlatformViewProps {
public:
    VLMMacTextViewProps() = default;
    // Field by field from the previous record and the raw properties: absent keeps the
    // previous value, null gives the default, a value of the wrong kind gives the default
    // and one error line.
    VLMMacTextViewProps(const VLMMacTextViewProps& source, const foundation::Dictionary& rawProps);

    // The record shared by every component view of the process, made on first use.
    static const std::shared_ptr<const VLMMacTextViewProps>& defaultSharedProps();

    std::string initialText;
    std::string placeholder;
    bool editable = true;
    bool autoGrow = false;
    double maxHeight = 0.0;
    SharedColor textColor;
    SharedColor placeholderTextColor;
    double fontSize = 13.0;
};

}  // namespace vlm::text_input
