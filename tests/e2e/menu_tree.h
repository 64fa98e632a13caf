#pragma once

// Reading the menu trees that ui.menus and ui.dock.menu answer.

#include <string>
#include <vector>

#include "e2e_support.h"

namespace vlm::e2e {

// The item at a path of titles from the menu bar down, or null.
inline Value menuItem(const Value& menus, const std::vector<std::string>& path) {
    Value items = menus;
    Value found;
    for (const auto& title : path) {
        found = Value();
        if (!items.isArray()) return Value();
        for (const auto& item : items.asArray())
            if (item["title"] == Value(title)) {
                found = item;
                break;
            }
        if (found.isNull()) return Value();
        items = found["items"];
    }
    return found;
}

// Titles of a list of items; a separator reads as "-".
inline std::vector<std::string> titles(const Value& items) {
    std::vector<std::string> out;
    if (!items.isArray()) return out;
    for (const auto& item : items.asArray())
        out.push_back(item["separator"] == Value(true) ? "-" : item["title"].asString());
    return out;
}

// Titles of the items whose check mark is on.
inline std::vector<std::string> checked(const Value& items) {
    std::vector<std::string> out;
    if (!items.isArray()) return out;
    for (const auto& item : items.asArray())
        if (item["state"] == Value("on")) out.push_back(item["title"].asString());
    return out;
}

inline Value menus(HostProcess& host) { return ok(host.request("ui.menus")); }

inline void chooseMenuItem(HostProcess& host, std::vector<std::string> path) {
    Array titles;
    for (auto& t : path) titles.push_back(t);
    ok(host.request("ui.menu.click", {{"path", titles}}));
}

}  // namespace vlm::e2e
