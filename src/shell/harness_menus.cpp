// The two harness menus: each item issues one command through the command file.
#include "shell/harness_menus.h"

#include <array>
#include <string_view>

#include "platform/appkit/application.h"
#include "shell/app_delegate.h"

namespace vlm::shell {

namespace {

// Each entry pairs the selector its menu item sends with the command text that selector posts.
// Every action name should appear only once across both tables, because harnessMenuItemForAction
// returns the first match.
constexpr std::array<HarnessMenuItem, 9> kScrollHarnessItems = {{
    {"Scroll Harness Top", "progressiveScrollHarnessTop", "top"},
    {"Scroll Harness Bottom", "progressiveScrollHarnessBottom", "bottom"},
    {"Scroll Harness Message 60", "progressiveScrollHarnessMessage60", "message60"},
    {"Scroll Harness Message 120", "progressiveScrollHarnessMessage120", "message120"},
    {"Scroll Harness Window Top", "progressiveScrollHarnessWindowTop", "windowTop"},
    {"Scroll Harness Window Bottom", "progressiveScrollHarnessWindowBottom", "windowBottom"},
    {"Scroll Harness Read Anchor", "progressiveScrollHarnessReadAnchor", "readAnchor"},
    {"Scroll Harness Load Above", "progressiveScrollHarnessLoadAbove", "loadAbove"},
    {"Scroll Harness Load Below", "progressiveScrollHarnessLoadBelow", "loadBelow"},
}};

// The titles, actions and commands are spelled independently, so a title can be renamed without
// touching what a harness driver reads from the command file.
constexpr std::array<HarnessMenuItem, 15> kTranscriptHarnessItems = {{
    {"Transcript Harness Read", "transcriptScrollHarnessRead", "read"},
    {"Transcript Harness Offset Round Trip", "transcriptScrollHarnessOffsetRoundTrip", "offsetRoundTrip"},
    {"Transcript Harness Message Anchor Save", "transcriptScrollHarnessMessageAnchorSave", "messageAnchorSave"},
    {"Transcript Harness Message Anchor Restore", "transcriptScrollHarnessMessageAnchorRestore",
     "messageAnchorRestore"},
    {"Transcript Harness Message Anchor Round Trip", "transcriptScrollHarnessMessageAnchorRoundTrip",
     "messageAnchorRoundTrip"},
    // The command names the message anchor although the title does not.
    {"Transcript Harness Release Delayed Anchor", "transcriptScrollHarnessReleaseDelayedAnchor",
     "releaseDelayedMessageAnchor"},
    {"Transcript Harness Release Delayed Offset Anchor", "transcriptScrollHarnessReleaseDelayedOffsetAnchor",
     "releaseDelayedOffsetAnchor"},
    {"Transcript Harness Navigation Separation", "transcriptScrollHarnessNavigationSeparation",
     "navigationSeparation"},
    {"Transcript Harness Prepare Manual Detach", "transcriptScrollHarnessPrepareManualDetach", "prepareManualDetach"},
    {"Transcript Harness Semantic After Manual Detach", "transcriptScrollHarnessSemanticAfterManualDetach",
     "semanticAfterManualDetach"},
    {"Transcript Harness Semantic After Manual Reattach", "transcriptScrollHarnessSemanticAfterManualReattach",
     "semanticAfterManualReattach"},
    {"Transcript Harness Long Distance Bottom", "transcriptScrollHarnessLongDistanceBottom", "longDistanceBottom"},
    {"Transcript Harness Far Message Anchor", "transcriptScrollHarnessFarMessageAnchor", "farMessageAnchor"},
    {"Transcript Harness Semantic Content Follow", "transcriptScrollHarnessSemanticContentFollow",
     "semanticContentFollow"},
    {"Transcript Harness Feedback Loop", "transcriptScrollHarnessFeedbackLoop", "feedbackLoop"},
}};

}  // namespace

const HarnessMenu& progressiveScrollHarnessMenu() {
    // The menu is built once, on the first call. The span views the namespace-scope array, so the
    // returned reference and its items stay valid for the life of the program.
    static const HarnessMenu menu{"Scroll Harness", kScrollHarnessItems};
    return menu;
}

const HarnessMenu& transcriptScrollPersistenceHarnessMenu() {
    static const HarnessMenu menu{"Transcript Scroll Harness", kTranscriptHarnessItems};
    return menu;
}

// The Scroll Harness menu is searched first, then the transcript menu, comparing exact text. For
// example, "transcriptScrollHarnessRead" yields the Read item with command "read". An unknown or
// empty action yields nullptr.
const HarnessMenuItem* harnessMenuItemForAction(std::string_view action) {
    for (const auto* menu : {&progressiveScrollHarnessMenu(), &transcriptScrollPersistenceHarnessMenu()})
        for (const auto& item : menu->items)
            if (action == item.action) return &item;
    return nullptr;
}

namespace {

// Appends the menu after every menu already in the menu bar.
void installHarnessMenu(AppDelegate& delegate, const HarnessMenu& harness) {
    auto mainMenu = appkit::Application::shared().mainMenu();
    // Without a main menu the harness menu is silently not installed.
    if (!mainMenu) return;
    // The top item has no action and no key equivalent; it only carries the submenu.
    auto top = appkit::MenuItem::create(harness.title, "", "");
    auto submenu = appkit::Menu::create(harness.title);
    top->setSubmenu(submenu);
    for (const auto& entry : harness.items) {
        auto item = appkit::MenuItem::create(entry.title, entry.action, "");
        // shared_from_this requires the delegate to be owned by a std::shared_ptr already;
        // otherwise it throws std::bad_weak_ptr.
        item->setTarget(delegate.shared_from_this());
        submenu->addItem(item);
    }
    // Nothing checks for an existing copy, so each call appends another menu.
    mainMenu->addItem(top);
}

}  // namespace

void AppDelegate::installProgressiveScrollHarnessMenu() { installHarnessMenu(*this, progressiveScrollHarnessMenu()); }

void AppDelegate::installTranscriptScrollPersistenceHarnessMenu() {
    installHarnessMenu(*this, transcriptScrollPersistenceHarnessMenu());
}

}  // namespace vlm::shell
