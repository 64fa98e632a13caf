// The chooser a person sees while an open panel waits.
#include <gtest/gtest.h>

#include <fstream>

#include "appkit_drawing/drawing_fixture.h"
#include "platform/appkit/button.h"
#include "platform/appkit/folder_listing.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/open_panel_window.h"
#include "platform/appkit/text_field.h"
#include "platform/appkit/user_input.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_encoding.h"
#include "platform/foundation/file_reading.h"

namespace vlm::testing {
namespace {

namespace fs = std::filesystem;
using appkit::FolderEntry;
using appkit::OpenPanel;
using appkit::OpenPanelWindow;

// Each test gets a fresh temporary folder holding two folders whose first letters differ in case,
// three files with mixed-case names and extensions, and a dot file. That way sorting, type
// filtering and hiding all show in one listing.
class OpenPanelChooser : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        char pattern[] = "/tmp/vlm-chooser-XXXXXX";
        dir = ::mkdtemp(pattern);
        // Owner-only access keeps the folder out of the shared case until the link test widens it.
        fs::permissions(dir, fs::perms::owner_all);
        fs::create_directory(dir / "Zeta folder");
        fs::create_directory(dir / "alpha folder");
        for (const char* name : {"b.png", "A.txt", "c.PNG", ".hidden.png"}) std::ofstream(dir / name) << "x";
    }
    void TearDown() override {
        // Panels a test left open are cancelled before the fixture resets the application and
        // window, and the folder goes last.
        for (auto& panel : OpenPanel::openPanels()) appkit::user_input::cancelOpenPanel(*panel);
        DrawingFixture::TearDown();
        fs::remove_all(dir);
    }

    // A panel begun, its chooser in the test folder with the listing read.
    std::shared_ptr<OpenPanelWindow> begin(std::optional<std::vector<std::string>> types = std::nullopt) {
        panel = OpenPanel::openPanel();
        panel->setAllowedFileTypes(std::move(types));
        // Every answer is appended, so tests check both what the panel answered and how often.
        panel->beginWithCompletionHandler([this](appkit::ModalResponse r) { responses.push_back(r); });
        auto chooser = panel->chooserWindow();
        chooser->goToFolder(dir.string());
        // settle runs queued work, so the rows reflect the folder before a test reads them.
        settle();
        return chooser;
    }

    std::vector<std::string> names(const OpenPanelWindow& chooser) {
        std::vector<std::string> out;
        // A leading "-" marks a row the panel refuses, so one list of strings shows both the order
        // and the enabled state.
        for (const auto& row : chooser.rows()) out.push_back((row.enabled ? "" : "-") + row.entry.name);
        return out;
    }

    // Only the key code is sent; the text is empty.
    void key(OpenPanelWindow& chooser, std::uint16_t code) { appkit::user_input::pressKey(chooser, code, u""); }

    fs::path dir;
    std::shared_ptr<OpenPanel> panel;
    std::vector<appkit::ModalResponse> responses;
};

TEST_F(OpenPanelChooser, ListsFoldersFirstAndGreysWhatThePanelRefuses) {
    auto chooser = begin(std::vector<std::string>{"png"});
    EXPECT_EQ(chooser->folder(), dir.string());
    // Names sort without regard to case, with folders before files after the way up. c.PNG matches
    // "png" despite its case, and .hidden.png is not listed.
    EXPECT_EQ(names(*chooser),
              (std::vector<std::string>{"..", "alpha folder", "Zeta folder", "-A.txt", "b.png", "c.PNG"}));
    // Not one of the application's windows, yet reported with the panel and drawn.
    EXPECT_TRUE(appkit::Application::shared().windows().size() == 1);
    // The chooser neither joins the application's window list nor becomes its key window.
    EXPECT_EQ(appkit::Application::shared().keyWindow(), window);

    Bitmap b = chooser->snapshot();
    // The probe is a 60-pixel strip starting 30 pixels into the row, converted from the chooser's
    // content view to surface pixels. It returns the darkest brightness found there.
    auto rowInk = [&](long index) {
        Rect r = chooser->rectOfRow(index);
        auto surface = [&](foundation::Point p) { return chooser->basePointToSurface(chooser->contentView()->convertPointToView(p, nullptr)); };
        auto a = surface(r.origin);
        auto c = surface(foundation::Point{r.maxX(), r.maxY()});
        Rect pixels = foundation::makeRect(std::min(a.x, c.x) + 30, std::min(a.y, c.y), 60, r.size.height);
        int darkest = 255;
        for (int y = static_cast<int>(pixels.minY()); y < static_cast<int>(pixels.maxY()); ++y)
            for (int x = static_cast<int>(pixels.minX()); x < static_cast<int>(pixels.maxX()); ++x)
                darkest = std::min(darkest, brightness(b.pixelAt(x, y)));
        return darkest;
    };
    // The refused entry is drawn, but lighter than an allowed one.
    EXPECT_LT(rowInk(3), 235);
    // Row 3 is the refused A.txt and row 4 is the allowed b.png.
    EXPECT_GT(rowInk(3), rowInk(4) + 60);
}

TEST_F(OpenPanelChooser, KeysMoveOpenAndCancel) {
    auto chooser = begin(std::vector<std::string>{"png"});
    EXPECT_EQ(chooser->highlightedIndex(), 1) << "the first entry past the way up";
    // Down skips the refused A.txt; Up comes back.
    key(*chooser, appkit::kKeyCodeDownArrow);
    key(*chooser, appkit::kKeyCodeDownArrow);
    EXPECT_EQ(chooser->highlightedIndex(), 4);
    key(*chooser, appkit::kKeyCodeUpArrow);
    EXPECT_EQ(chooser->highlightedIndex(), 2);
    // Return on a folder enters it; Left goes back up.
    key(*chooser, appkit::kKeyCodeReturn);
    settle();
    EXPECT_EQ(chooser->folder(), (dir / "Zeta folder").string());
    // The entered folder is empty, so only the way up is listed.
    EXPECT_EQ(names(*chooser), std::vector<std::string>{".."});
    key(*chooser, appkit::kKeyCodeLeftArrow);
    settle();
    EXPECT_EQ(chooser->folder(), dir.string());
    // Return on an allowed file chooses it: the panel answers and the chooser closes.
    chooser->highlight(4);
    key(*chooser, appkit::kKeyCodeReturn);
    ASSERT_EQ(responses, std::vector<appkit::ModalResponse>{appkit::ModalResponse::OK});
    EXPECT_EQ(panel->URL(), (dir / "b.png").string());
    EXPECT_TRUE(chooser->isClosed());
    // Once the chooser is closed, the panel no longer hands it out.
    EXPECT_FALSE(panel->chooserWindow());

    // Escape cancels; so does the window's close button.
    auto second = begin();
    // Every begin appends to the same response list, so responses.back() is the latest answer.
    key(*second, appkit::kKeyCodeEscape);
    EXPECT_EQ(responses.back(), appkit::ModalResponse::Cancel);
    EXPECT_TRUE(second->isClosed());
    auto third = begin();
    third->performClose();
    // One OK and two cancels make three answers, and no panel is left open.
    EXPECT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses.back(), appkit::ModalResponse::Cancel);
    EXPECT_TRUE(OpenPanel::openPanels().empty());
}

TEST_F(OpenPanelChooser, WhileItIsUpTheChooserTakesEveryKeyAndOtherWindowsNoPress) {
    // This view can take first responder and counts every press and key that reaches it, so any
    // delivery to the test window while the chooser is modal shows up.
    struct Counting : FlippedView {
        using FlippedView::FlippedView;
        bool acceptsFirstResponder() const override { return true; }
        void mouseDown(const appkit::Event&) override { ++presses; }
        void keyDown(const appkit::Event&) override { ++keys; }
        int presses = 0, keys = 0;
    };
    auto view = place(std::make_shared<Counting>(), foundation::makeRect(10, 10, 100, 100));
    window->makeFirstResponder(view);
    auto chooser = begin(std::vector<std::string>{"png"});
    EXPECT_EQ(appkit::Application::shared().modalWindow(), chooser);
    // Keys meant for the application reach the chooser's list.
    appkit::user_input::pressKeyInApplication(appkit::kKeyCodeDownArrow, u"");
    appkit::user_input::pressKey(*window, appkit::kKeyCodeDownArrow, u"");
    EXPECT_EQ(chooser->highlightedIndex(), 4);
    appkit::user_input::click(*view, {20, 20});
    EXPECT_EQ(view->presses, 0);
    EXPECT_EQ(view->keys, 0);
    key(*chooser, appkit::kKeyCodeEscape);
    // Escape ends the modal session, after which the same press and key each reach the view once.
    EXPECT_FALSE(appkit::Application::shared().modalWindow());
    appkit::user_input::click(*view, {20, 20});
    appkit::user_input::pressKeyInApplication(appkit::kKeyCodeDownArrow, u"");
    EXPECT_EQ(view->presses, 1) << "the panel answered: the window takes presses and keys again";
    EXPECT_EQ(view->keys, 1);
}

TEST_F(OpenPanelChooser, TypingSelectsAndTabWalksFieldListAndButtons) {
    auto chooser = begin(std::vector<std::string>{"png"});
    // Type-to-select reads the clock, and fixing it at 1000 keeps "z" and "x" in one typed run.
    foundation::Clock::setFixedTimeForTesting(1000);
    auto type = [&](const char16_t* text) { appkit::user_input::typeText(*chooser, text); };
    type(u"z");
    EXPECT_EQ(chooser->highlightedIndex(), 2) << "Zeta folder, whatever the case";
    type(u"x");
    EXPECT_EQ(chooser->highlightedIndex(), 2) << "no name starts with zx";
    // Moving the fixed time to 1002 counts as a pause, so "b" starts a new search and finds b.png.
    foundation::Clock::setFixedTimeForTesting(1002);
    type(u"b");
    EXPECT_EQ(chooser->highlightedIndex(), 4) << "a pause starts again";
    type(u"A");
    EXPECT_EQ(chooser->highlightedIndex(), 4) << "A.txt cannot be chosen";
    // The clock is released so that later code reads real time again.
    foundation::Clock::setFixedTimeForTesting(std::nullopt);

    // Tab: list, Cancel, Open, the path field, the list again.
    auto focused = [&] { return std::string(std::dynamic_pointer_cast<appkit::View>(chooser->firstResponder())->className()); };
    EXPECT_EQ(focused(), "OpenPanelListView");
    std::vector<std::string> walk;
    // After each Tab, a focused button is recorded by its title and anything else by its class
    // name.
    for (int i = 0; i < 4; ++i) {
        key(*chooser, appkit::kKeyCodeTab);
        auto button = std::dynamic_pointer_cast<appkit::Button>(chooser->firstResponder());
        walk.push_back(button ? button->title() : focused());
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"Cancel", "Open", "TextField", "OpenPanelListView"}));
    // Space presses the focused button.
    key(*chooser, appkit::kKeyCodeTab);
    appkit::user_input::pressKey(*chooser, appkit::kKeyCodeSpace, u" ");
    EXPECT_EQ(responses, std::vector<appkit::ModalResponse>{appkit::ModalResponse::Cancel});
}

TEST_F(OpenPanelChooser, ThePathFieldGoesWhereItSays) {
    auto chooser = begin(std::vector<std::string>{"png"});
    auto field = chooser->pathField();
    EXPECT_EQ(field->stringValue(), dir.string());
    auto enter = [&](const char16_t* path) {
        chooser->makeFirstResponder(field);
        appkit::user_input::typeText(*chooser, path);
        key(*chooser, appkit::kKeyCodeReturn);
        settle();
    };
    enter(u"Zeta folder");
    EXPECT_EQ(chooser->folder(), (dir / "Zeta folder").string()) << "from the folder shown";
    // After the move, the field shows the new folder's full path.
    EXPECT_EQ(field->stringValue(), (dir / "Zeta folder").string());
    // Resolved from Zeta folder, this names a missing folder.
    enter(u"../nothing here");
    EXPECT_EQ(chooser->folder(), (dir / "Zeta folder").string()) << "nothing there: the chooser stays";
    // "/" typed in the list starts a path in the field.
    key(*chooser, appkit::kKeyCodeTab);
    ASSERT_NE(chooser->firstResponder(), field);
    appkit::user_input::typeText(*chooser, u"/");
    EXPECT_EQ(chooser->firstResponder(), field);
    // This is the rest of the absolute path without the "/" already typed. It names an allowed
    // file, so Return chooses it.
    appkit::user_input::typeText(*chooser, foundation::utf8ToUtf16(dir.string().substr(1) + "/b.png"));
    key(*chooser, appkit::kKeyCodeReturn);
    settle();
    ASSERT_EQ(responses, std::vector<appkit::ModalResponse>{appkit::ModalResponse::OK});
    EXPECT_EQ(panel->URL(), (dir / "b.png").string());

    // Escape in the field cancels.
    auto second = begin();
    second->makeFirstResponder(second->pathField());
    // Escape cancels with focus in the path field, just as it does in the list.
    key(*second, appkit::kKeyCodeEscape);
    EXPECT_EQ(responses.back(), appkit::ModalResponse::Cancel);
}

TEST_F(OpenPanelChooser, ListingIsBoundedAndDoesNotFollowLinksInSharedFolders) {
    // With a limit of 3, the listing stops at three entries and reports that it was cut short.
    auto listing = appkit::listFolder(dir.string(), 3);
    EXPECT_TRUE(listing.truncated);
    EXPECT_EQ(listing.entries.size(), 3u);

    fs::create_symlink(dir / "alpha folder", dir / "link to folder");
    // Returns the link's kind from a fresh listing, or Other when it is not listed.
    auto linked = [&] {
        for (const auto& e : appkit::listFolder(dir.string(), 100).entries)
            if (e.name == "link to folder") return e.kind;
        return FolderEntry::Kind::Other;
    };
    EXPECT_EQ(linked(), FolderEntry::Kind::Folder) << "an owner-only folder: the link is followed";
    // Every permission bit plus the sticky bit, and the test expects isSharedFolder to count that
    // as shared.
    fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
    EXPECT_TRUE(foundation::isSharedFolder(dir.string()));
    EXPECT_EQ(linked(), FolderEntry::Kind::Link) << "a shared folder: the link is not followed";

    // A folder that does not exist gives an error message and no entries.
    auto missing = appkit::listFolder((dir / "nothing here").string(), 100);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(missing.entries.empty());
}

}  // namespace
}  // namespace vlm::testing
