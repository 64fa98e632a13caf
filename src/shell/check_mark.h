#pragma once

#include "platform/appkit/menu.h"

namespace vlm::shell {

// The check mark of a toggle or a choice: on or off.
inline appkit::ControlState checkMarkState(bool on) { return on ? appkit::ControlState::On : appkit::ControlState::Off; }

}  // namespace vlm::shell
