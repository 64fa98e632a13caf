#pragma once

#include <memory>
#include <string_view>

#include "platform/appkit/menu.h"

namespace vlm::appkit {

// Builds a menu tree from its resource text: {"title", "items": [...]} where each item is
// {"title", "action", "keyEquivalent", "items"} or {"separator": true}; an item with
// "items" carries a submenu of the same title. Nothing for malformed text.
std::shared_ptr<Menu> menuFromResourceText(std::string_view text);

// The main menu resource "MainMenu.json" of the application bundle, or nothing.
std::shared_ptr<Menu> loadMainMenuFromBundle();

}  // namespace vlm::appkit
