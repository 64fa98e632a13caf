/*
 * Builds a text input properties record from the previous record and a raw property dictionary,
 * converting each of the eight fields in turn, and keeps a single default record for the whole
 * process.
 */
#include "text_input/VLMMacTextViewProps.h"

namespace vlm::text_input {

VLMMacTextViewProps::VLMMacTextViewProps(const VLMMacTextViewProps& source, const foundation::Dictionary& rawProps)
    : HostPlatformViewProps(source, rawProps) {
    // A default-constructed record supplies each fallback, for example editable true and fontSize
    // 13.
    const VLMMacTextViewProps defaults;
    initialText = convertRawProp(rawProps, "initialText", source.initialText, defaults.initialText);
    placeholder = convertRawProp(rawProps, "placeholder", source.placeholder, defaults.placeholder);
    editable = convertRawProp(rawProps, "editable", source.editable, defaults.editable);
    autoGrow = convertRawProp(rawProps, "autoGrow", source.autoGrow, defaults.autoGrow);
    maxHeight = convertRawProp(rawProps, "maxHeight", source.maxHeight, defaults.maxHeight);
    textColor = convertRawProp(rawProps, "textColor", source.textColor, defaults.textColor);
    placeholderTextColor =
        convertRawProp(rawProps, "placeholderTextColor", source.placeholderTextColor, defaults.placeholderTextColor);
    fontSize = convertRawProp(rawProps, "fontSize", source.fontSize, defaults.fontSize);
}

const std::shared_ptr<const VLMMacTextViewProps>& VLMMacTextViewProps::defaultSharedProps() {
    // A function-local static: it is built on the first call, and C++ makes that initialization
    // run once even under concurrent calls.
    static const std::shared_ptr<const VLMMacTextViewProps> shared = std::make_shared<const VLMMacTextViewProps>();
    return shared;
}

}  // namespace vlm::text_input
