#pragma once

namespace vlm::text_input {

// The name the renderer knows the multiline text input by.
inline constexpr const char VLMMacTextViewComponentName[] = "VLMMacTextView";

}  // namespace vlm::text_input
