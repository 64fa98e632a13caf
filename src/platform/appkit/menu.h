#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/event.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

namespace vlm::appkit {

class Menu;
class Color;

enum class ControlState { Mixed = -1, Off = 0, On = 1 };

// A styled title: a plain text with a foreground colour.
struct AttributedTitle {
    std::string text;
    std::shared_ptr<const Color> foregroundColor;
};

class MenuItem : public foundation::Object {
public:
    static std::shared_ptr<MenuItem> create(std::string title, std::string action = {}, std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separatorItem();
    MenuItem(std::string title, std::string action, std::string keyEquivalent, bool separator);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    foundation::ObjectPtr target() const { return target_.lock(); }
    void setTarget(const foundation::ObjectPtr& target) { target_ = target; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    ControlState state() const { return state_; }
    void setState(ControlState state) { state_ = state; }
    // The flag as set; whether the user can choose the item also depends on its menu's
    // automatic enabling (isEffectivelyEnabled).
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const foundation::Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(foundation::Value value) { representedObject_ = std::move(value); }
    const std::optional<AttributedTitle>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<AttributedTitle> title) { attributedTitle_ = std::move(title); }
    std::shared_ptr<Menu> submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    bool isSeparatorItem() const { return separator_; }
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }

    bool isEffectivelyEnabled() const;

    // Whether a key down is this item's key equivalent: the command modifier (the flag
    // given) with the key and neither of Option and the other of Control and Command. For a
    // letter, Shift must agree with the case of the equivalent ("Z" is Shift-Z); for any
    // other key the typed character says it all.
    bool matchesKeyEquivalent(const Event& event, std::uint32_t commandFlag) const;

private:
    friend class Menu;
    std::string title_;
    std::string action_;
    std::string keyEquivalent_;
    bool separator_;
    std::weak_ptr<foundation::Object> target_;
    ControlState state_ = ControlState::Off;
    bool enabled_ = true;
    foundation::Value representedObject_;
    std::optional<AttributedTitle> attributedTitle_;
    std::shared_ptr<Menu> submenu_;
    std::weak_ptr<Menu> menu_;
};

class Menu : public foundation::Object {
public:
    static std::shared_ptr<Menu> create(std::string title = {});
    explicit Menu(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    bool autoenablesItems() const { return autoenablesItems_; }
    void setAutoenablesItems(bool on) { autoenablesItems_ = on; }

    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    std::size_t numberOfItems() const { return items_.size(); }
    std::shared_ptr<MenuItem> itemAtIndex(std::size_t index) const;
    // -1 when the item is not in this menu.
    long indexOfItem(const MenuItem* item) const;
    bool containsItem(const MenuItem* item) const { return indexOfItem(item) >= 0; }
    // The first item with exactly this title.
    std::shared_ptr<MenuItem> itemWithTitle(const std::string& title) const;
    // The first enabled item, in this menu or its submenus in menu order, whose key
    // equivalent the key down is.
    std::shared_ptr<MenuItem> itemWithKeyEquivalent(const Event& event, std::uint32_t commandFlag) const;
    void addItem(const std::shared_ptr<MenuItem>& item);
    void insertItem(const std::shared_ptr<MenuItem>& item, std::size_t index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();

private:
    std::string title_;
    bool autoenablesItems_ = true;
    std::vector<std::shared_ptr<MenuItem>> items_;
};

}  // namespace vlm::appkit
