/*
 * Builds the pop-up's menu from the stored options, placeholder and selected value, and reports
 * the user's choices. rebuildMenu empties the menu and adds the placeholder item, whose
 * represented object is an empty string, followed by one item for each usable option; it then
 * reselects the stored value. applyTitleAppearance greys the button face whenever the placeholder
 * is chosen. handleChange runs through the button's self-targeted action and passes the chosen
 * value to the onChange callback. The setters only store their values, so a caller rebuilds the
 * menu after changing them.
 */
#include "controls/VLMMacSelect.h"

#include "controls/option_entry.h"
#include "platform/appkit/color.h"

namespace vlm::controls {

using appkit::MenuItem;

namespace {
// A null item, or an item whose represented object is not text, yields an empty string, so the
// placeholder reports an empty value.
std::string valueOf(const std::shared_ptr<MenuItem>& item) {
    if (!item || !item->representedObject().isString()) return {};
    return item->representedObject().asString();
}
}  // namespace

std::shared_ptr<VLMMacSelect> VLMMacSelect::create() {
    auto select = std::make_shared<VLMMacSelect>();
    // The button is its own action target, so "handleChange" reaches it through respondsToSelector
    // and performSelector below.
    select->setTarget(select);
    select->setAction("handleChange");
    return select;
}

bool VLMMacSelect::isPlaceholderItem(const std::shared_ptr<MenuItem>& item) const {
    // Only the first item can be the placeholder, and only while a placeholder text is set; an
    // empty represented object marks it, because no option with an empty value is ever added.
    if (!item || !isPlaceholderConfigured() || itemAtIndex(0) != item) return false;
    return item->representedObject().isString() && item->representedObject().asString().empty();
}

void VLMMacSelect::rebuildMenu() {
    removeAllItems();
    if (isPlaceholderConfigured()) {
        addItemWithTitle(placeholder_);
        auto item = lastItem();
        item->setRepresentedObject(std::string());
        item->setAttributedTitle(appkit::AttributedTitle{placeholder_, appkit::Color::secondaryLabelColor()});
        item->setEnabled(true);
    }
    for (const auto& entry : options_) {
        auto option = OptionEntry::read(entry);
        if (!option) continue;
        std::string label = option->label.empty() ? option->value : option->label;
        // The empty value belongs to the placeholder, so such an option is dropped; an option
        // without a label shows its value instead, e.g. {value: "fr"} appears as "fr".
        if (option->value.empty()) continue;
        addItemWithTitle(label);
        lastItem()->setRepresentedObject(option->value);
    }
    applySelectedValue();
    applyTitleAppearance();
}

void VLMMacSelect::applySelectedValue() {
    const std::string& wanted = selectedValue_;
    if (!wanted.empty()) {
        for (const auto& item : itemArray()) {
            if (item->representedObject().isString() && item->representedObject().asString() == wanted) {
                selectItem(item);
                applyTitleAppearance();
                return;
            }
        }
    }
    // When nothing is wanted or nothing matches, a configured placeholder is chosen; without one,
    // the button's current selection stays.
    if (isPlaceholderConfigured() && numberOfItems() > 0) selectItemAtIndex(0);
    applyTitleAppearance();
}

void VLMMacSelect::applyTitleAppearance() {
    if (isPlaceholderItem(selectedItem()))
        setAttributedTitle(appkit::AttributedTitle{placeholder_, appkit::Color::secondaryLabelColor()});
    else
        setAttributedTitle(std::nullopt);
}

void VLMMacSelect::handleChange() {
    if (!onChange_) return;
    std::string value = valueOf(selectedItem());
    applyTitleAppearance();
    onChange_(foundation::Dictionary{{"value", value}});
}

bool VLMMacSelect::respondsToSelector(const std::string& selector) const { return selector == "handleChange"; }

bool VLMMacSelect::performSelector(const std::string& selector, const foundation::ObjectPtr&) {
    if (selector != "handleChange") return false;
    handleChange();
    return true;
}

}  // namespace vlm::controls
