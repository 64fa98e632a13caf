#pragma once

#include <span>
#include <string_view>

namespace vlm::shell {

// One item of a harness menu: its title, the action it is resolved by, and the command that
// action issues.
struct HarnessMenuItem {
    const char* title;
    const char* action;
    const char* command;
};

struct HarnessMenu {
    const char* title;
    std::span<const HarnessMenuItem> items;
};

// The Scroll Harness menu and the Transcript Scroll Harness menu, items in menu order.
const HarnessMenu& progressiveScrollHarnessMenu();
const HarnessMenu& transcriptScrollPersistenceHarnessMenu();

// The harness item whose action has this name, or nothing.
const HarnessMenuItem* harnessMenuItemForAction(std::string_view action);

}  // namespace vlm::shell
