#pragma once

#include <cstdint>
#include <memory>

#include "platform/appkit/menu.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/value.h"
#include "platform/react/bridge.h"

namespace vlm::automation {

// The host's framework bridge (through the application delegate), or nothing before launch.
std::shared_ptr<react::Bridge> currentBridge();

// Lookups that throw OpError("not_found") when there is no such thing. A window is one of
// the application's or the chooser of an open panel.
std::shared_ptr<appkit::Window> windowWithId(std::int64_t id);
// The open panel named by the "panel" parameter.
std::shared_ptr<appkit::OpenPanel> panelWithId(const foundation::Dictionary& params);
std::shared_ptr<appkit::View> viewWithTag(std::int64_t tag);
react::Bridge& requireBridge();

// Descriptions in the channel's shapes.
foundation::Value describeRect(const foundation::Rect& rect);
foundation::Value describeWindow(const appkit::Window& window);
foundation::Value describeMenuItems(const std::shared_ptr<appkit::Menu>& menu);

// A rectangle parameter {"x","y","width","height"} (missing members are 0).
foundation::Rect rectParam(const foundation::Value& value);
// A point parameter {"x","y"}.
foundation::Point pointParam(const foundation::Value& value, const char* name);
// Modifier names ("shift", "option", "control", "command") to flags.
std::uint32_t modifiersParam(const foundation::Dictionary& params);
// "left", "right", "middle" to a button number.
int buttonParam(const foundation::Dictionary& params);

}  // namespace vlm::automation
