/*
 * Builds Menu and MenuItem objects from the JSON menu resource. It parses the text, reads the root
 * title and recursively builds each items array into a menu.
 */
#include "platform/appkit/main_menu_loader.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"

namespace vlm::appkit {

namespace {

// Values that are missing or not strings become empty text.
std::string textOf(const foundation::Value& v) { return v.isString() ? v.asString() : std::string(); }

std::shared_ptr<Menu> buildMenu(const std::string& title, const foundation::Value& items) {
    auto menu = Menu::create(title);
    if (!items.isArray()) return menu;
    for (const auto& entry : items.asArray()) {
        // Entries that are not dictionaries are skipped; an entry is a separator only when
        // "separator" is the boolean true.
        if (!entry.isDict()) continue;
        if (entry["separator"].isBool() && entry["separator"].asBool()) {
            menu->addItem(MenuItem::separatorItem());
            continue;
        }
        auto item = MenuItem::create(textOf(entry["title"]), textOf(entry["action"]), textOf(entry["keyEquivalent"]));
        // Only the key's presence is checked, so "items" of any type gives a submenu, which is
        // empty when it is not an array.
        if (entry.find("items")) item->setSubmenu(buildMenu(item->title(), entry["items"]));
        menu->addItem(item);
    }
    return menu;
}

}  // namespace

std::shared_ptr<Menu> menuFromResourceText(std::string_view text) {
    auto parsed = foundation::parseJson(text);
    // Gives nothing when parsing fails or the root is not a dictionary.
    if (!parsed || !parsed->isDict()) return nullptr;
    return buildMenu(textOf((*parsed)["title"]), (*parsed)["items"]);
}

std::shared_ptr<Menu> loadMainMenuFromBundle() {
    auto path = foundation::Bundle::main().urlForResource("MainMenu", "json");
    if (!path) return nullptr;
    auto read = foundation::readWholeFile(*path);
    return read.data ? menuFromResourceText(*read.data) : nullptr;
}

}  // namespace vlm::appkit
