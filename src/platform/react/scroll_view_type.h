#pragma once

namespace vlm::react {

// Registers the framework's "ScrollView" type.
void registerScrollViewType();

}  // namespace vlm::react
