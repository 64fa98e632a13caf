// The shell's additions to the main menu and the routines that keep their check marks.
#include <array>
#include <utility>

#include "platform/appkit/application.h"
#include "shell/app_delegate.h"
#include "shell/check_mark.h"

namespace vlm::shell {

namespace {

using appkit::Menu;
using appkit::MenuItem;

// These values match the range selectMarkdownBaseFontSize accepts; 15 gets the "(Default)" label.
constexpr std::array<std::int64_t, 4> kMarkdownBaseFontSizes = {14, 15, 16, 17};
// Each pair holds a menu title and the represented value that selectMarkdownHeaderSize and the
// check-mark update compare against.
constexpr std::array<std::pair<const char*, const char*>, 2> kMarkdownHeaderSizes = {{
    {"Normal", "normal"},
    {"Small", "small"},
}};

// The submenu is found by top-level title. A missing bar, missing item or item without a submenu
// yields null, and callers then install nothing.
std::shared_ptr<Menu> topLevelSubmenu(const std::string& title) {
    auto mainMenu = appkit::Application::shared().mainMenu();
    if (!mainMenu) return nullptr;
    auto item = mainMenu->itemWithTitle(title);
    return item ? item->submenu() : nullptr;
}

std::shared_ptr<Menu> viewSubmenu() { return topLevelSubmenu("View"); }
std::shared_ptr<Menu> helpSubmenu() { return topLevelSubmenu("Help"); }

// An item that only opens a submenu of the same title: no action, no key equivalent.
std::shared_ptr<MenuItem> makeSubmenuItem(const std::string& title) {
    auto item = MenuItem::create(title, "", "");
    item->setSubmenu(Menu::create(title));
    return item;
}

// The result is -1 when nothing matches. The callers' lambdas capture nothing, so they convert to
// this function pointer.
long indexOfFirst(const Menu& menu, bool (*matches)(const MenuItem&)) {
    for (std::size_t i = 0; i < menu.numberOfItems(); ++i)
        if (matches(*menu.itemAtIndex(i))) return static_cast<long>(i);
    return -1;
}

long indexOfTabStripStyleItem(const Menu& menu) {
    // Separators are skipped, so only a real item titled "Tab Strip Style" serves as the anchor.
    return indexOfFirst(menu, [](const MenuItem& i) { return !i.isSeparatorItem() && i.title() == "Tab Strip Style"; });
}

// Right after the item at `anchor`, or at the end without one.
void insertAfter(Menu& menu, const std::shared_ptr<MenuItem>& item, long anchor) {
    // An anchor of -1 appends. Otherwise the item goes at anchor + 1; for example, anchor 3
    // inserts at index 4.
    if (anchor < 0)
        menu.addItem(item);
    else
        menu.insertItem(item, static_cast<std::size_t>(anchor) + 1);
}

// Appends to the Help menu, set apart from what is already there by one separator.
void appendToHelpSection(Menu& help, const std::shared_ptr<MenuItem>& item) {
    // The test looks only at the last item, so each appended item gets its own separator. For
    // example, Help [A] becomes [A, sep, X], and a later append gives [A, sep, X, sep, Develop].
    if (help.numberOfItems() > 0 && !help.items().back()->isSeparatorItem()) help.addItem(MenuItem::separatorItem());
    help.addItem(item);
}

}  // namespace

std::shared_ptr<MenuItem> AppDelegate::makeTargetedItem(const std::string& title, const std::string& action) {
    auto item = MenuItem::create(title, action, "");
    // shared_from_this requires the delegate to be owned by a std::shared_ptr already.
    item->setTarget(shared_from_this());
    return item;
}

void AppDelegate::installTabStripStyleMenuWithSelectedStyle(const std::string& style) {
    auto view = viewSubmenu();
    if (!view) return;
    auto parent = makeSubmenuItem("Tab Strip Style");
    auto submenu = parent->submenu();
    // Autoenabling is off and each item is enabled explicitly, so the items stay enabled without
    // menu validation.
    submenu->setAutoenablesItems(false);
    // Each row points at a delegate field, so the loop fills the fields that
    // updateTabStripStyleMenuState and the Tab Strip Style actions rely on.
    const std::pair<std::shared_ptr<MenuItem>*, std::pair<const char*, const char*>> styles[] = {
        {&toolbarTabsMenuItem, {"Toolbar Tabs", "selectToolbarTabs"}},
        {&codeTabsMenuItem, {"Code Tabs", "selectCodeTabs"}},
        {&underlineTabsMenuItem, {"Underline Tabs", "selectUnderlineTabs"}},
        {&roundedPillsMenuItem, {"Rounded Pills", "selectRoundedPills"}},
    };
    for (const auto& [property, titleAndAction] : styles) {
        *property = makeTargetedItem(titleAndAction.first, titleAndAction.second);
        (*property)->setEnabled(true);
        submenu->addItem(*property);
    }
    // The submenu goes right after the View menu's first separator, or at the end if it has none.
    // Every call builds new items and replaces the fields.
    long separator = indexOfFirst(*view, [](const MenuItem& i) { return i.isSeparatorItem(); });
    insertAfter(*view, parent, separator);
    // The check marks can only be set after all four fields are filled; earlier, the update
    // returns at once.
    updateTabStripStyleMenuState(style);
}

void AppDelegate::installMarkdownDisplayMenusWithBaseFontSize(std::int64_t baseFontSize, const std::string& headerSize) {
    auto view = viewSubmenu();
    if (!view) return;

    auto fontSizeItem = makeSubmenuItem("Font Size");
    fontSizeItem->submenu()->setAutoenablesItems(false);
    // emplace replaces any earlier list, so a repeated call tracks only the newest items.
    markdownBaseFontSizeMenuItems.emplace();
    for (std::int64_t size : kMarkdownBaseFontSizes) {
        auto item = makeTargetedItem(size == 15 ? "15 (Default)" : std::to_string(size), "selectMarkdownBaseFontSize");
        item->setEnabled(true);
        // The represented integer is what selectMarkdownBaseFontSize reads and what the check-mark
        // update compares.
        item->setRepresentedObject(size);
        fontSizeItem->submenu()->addItem(item);
        markdownBaseFontSizeMenuItems->push_back(item);
    }

    auto headersItem = makeSubmenuItem("Markdown Headers");
    headersItem->submenu()->setAutoenablesItems(false);
    markdownHeaderSizeMenuItems.emplace();
    for (const auto& [title, size] : kMarkdownHeaderSizes) {
        auto item = makeTargetedItem(title, "selectMarkdownHeaderSize");
        item->setEnabled(true);
        item->setRepresentedObject(size);
        headersItem->submenu()->addItem(item);
        markdownHeaderSizeMenuItems->push_back(item);
    }

    // With Tab Strip Style at index 3, Font Size lands at 4 and Markdown Headers at 5. Without
    // that anchor, both are appended at the end.
    long anchor = indexOfTabStripStyleItem(*view);
    if (anchor < 0) {
        view->addItem(fontSizeItem);
        view->addItem(headersItem);
    } else {
        insertAfter(*view, fontSizeItem, anchor);
        insertAfter(*view, headersItem, anchor + 1);
    }
    updateMarkdownDisplayMenuStateWithBaseFontSize(baseFontSize, headerSize);
}

void AppDelegate::installSessionsFollowActiveTabMenuWithEnabled(bool enabled) {
    auto view = viewSubmenu();
    if (!view) return;
    // The item is created once and reused. The membership check keeps it from being inserted
    // twice, while its state is refreshed on every call.
    if (!sessionsFollowActiveTabMenuItem)
        sessionsFollowActiveTabMenuItem =
            makeTargetedItem("Follow Active Tab in Sessions List", "toggleSessionsFollowActiveTab");
    sessionsFollowActiveTabMenuItem->setState(checkMarkState(enabled));
    // The slot is directly after Tab Strip Style, ahead of anything inserted there earlier, so the
    // final order depends on which install runs last.
    if (!view->containsItem(sessionsFollowActiveTabMenuItem.get()))
        insertAfter(*view, sessionsFollowActiveTabMenuItem, indexOfTabStripStyleItem(*view));
}

void AppDelegate::installSwitchConnectionWithActiveTabMenuWithEnabled(bool enabled) {
    auto view = viewSubmenu();
    if (!view) return;
    if (!switchConnectionWithActiveTabMenuItem)
        switchConnectionWithActiveTabMenuItem =
            makeTargetedItem("Switch Connection with Active Tab", "toggleSwitchConnectionWithActiveTab");
    switchConnectionWithActiveTabMenuItem->setState(checkMarkState(enabled));
    // The position comes from the Follow Active Tab item's index, so that item should be installed
    // first.
    if (!view->containsItem(switchConnectionWithActiveTabMenuItem.get()))
        insertAfter(*view, switchConnectionWithActiveTabMenuItem,
                    view->indexOfItem(sessionsFollowActiveTabMenuItem.get()));
}

void AppDelegate::installGlobalSettingsMenu() {
    auto mainMenu = appkit::Application::shared().mainMenu();
    // The first top-level item is taken to be the application menu.
    if (!mainMenu || mainMenu->numberOfItems() == 0) return;
    auto appMenu = mainMenu->itemAtIndex(0)->submenu();
    if (!appMenu) return;
    // Either title is accepted. The existing item is renamed to "Settings…" and rewired to
    // openGlobalSettings rather than a new item being added.
    auto item = appMenu->itemWithTitle("Preferences…");
    if (!item) item = appMenu->itemWithTitle("Settings…");
    if (!item) return;
    globalSettingsMenuItem = item;
    item->setTitle("Settings…");
    item->setTarget(shared_from_this());
    item->setAction("openGlobalSettings");
    item->setEnabled(true);
}

void AppDelegate::installClearStoredSessionCachesMenu() {
    auto help = helpSubmenu();
    if (!help) return;
    // The item is created once and reused, and the membership check keeps it from being appended
    // twice.
    if (!clearStoredSessionCachesMenuItem)
        clearStoredSessionCachesMenuItem = makeTargetedItem("Clear Stored Session Caches", "clearStoredSessionCaches");
    if (!help->containsItem(clearStoredSessionCachesMenuItem.get()))
        appendToHelpSection(*help, clearStoredSessionCachesMenuItem);
}

void AppDelegate::installDevelopMenu() {
    auto help = helpSubmenu();
    if (!help) return;
    // A new Develop submenu is built on every call, with no check for an earlier one.
    auto develop = makeSubmenuItem("Develop");
    develop->submenu()->addItem(makeTargetedItem("Notification Testing", "openNotificationTesting"));
    // With an engine running the bundle, Ctrl+R loads it again from disk.
    if (canReload()) {
        auto reload = makeTargetedItem("Reload", kReloadAction);
        reload->setKeyEquivalent("r");
        develop->submenu()->addItem(reload);
    }
    appendToHelpSection(*help, develop);
}

void AppDelegate::updateTabStripStyleMenuState(const std::string& style) {
    // All four items must exist; before installTabStripStyleMenuWithSelectedStyle fills them, this
    // is a no-op.
    if (!toolbarTabsMenuItem || !codeTabsMenuItem || !underlineTabsMenuItem || !roundedPillsMenuItem) return;
    toolbarTabsMenuItem->setState(checkMarkState(style == "toolbarTabs"));
    codeTabsMenuItem->setState(checkMarkState(style == "codeTabs"));
    underlineTabsMenuItem->setState(checkMarkState(style == "underlineTabs"));
    roundedPillsMenuItem->setState(checkMarkState(style == "roundedPills"));
}

void AppDelegate::updateMarkdownDisplayMenuStateWithBaseFontSize(std::int64_t baseFontSize,
                                                                 const std::string& headerSize) {
    if (markdownBaseFontSizeMenuItems)
        for (auto& item : *markdownBaseFontSizeMenuItems)
            item->setState(checkMarkState(item->representedObject().integerReading() == baseFontSize));
    if (markdownHeaderSizeMenuItems)
        for (auto& item : *markdownHeaderSizeMenuItems) {
            const auto& represented = item->representedObject();
            // An item whose represented value is not a string is always left unchecked.
            item->setState(checkMarkState(represented.isString() && represented.asString() == headerSize));
        }
}

}  // namespace vlm::shell
