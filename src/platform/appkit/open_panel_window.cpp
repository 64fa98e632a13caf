/*
 * The chooser window behind an open panel: a path field, a scrolled list of one folder's rows, and
 * Cancel and Open buttons. goToFolder reads the folder on a serial background queue, and
 * applyListing, back on the main queue, turns the listing into rows: a way up, entries enabled by
 * the panel's type rules, and notes for truncation or read errors. A generation counter drops
 * answers that arrive after the chooser has moved on. Mouse, keys, the typed path and the buttons
 * all end in highlight, goToFolder, or a user_input call that answers the panel; the window holds
 * the panel only weakly.
 */
#include "platform/appkit/open_panel_window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/appkit/button.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text_field.h"
#include "platform/appkit/user_input.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_trimming.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

constexpr double kMargin = 16;
constexpr double kHeaderHeight = 24;
constexpr double kButtonWidth = 88;
constexpr double kButtonHeight = 28;
constexpr const char* kOpenAction = "chooserOpen";
constexpr const char* kCancelAction = "chooserCancel";

// Every row and note is drawn in this one font, taken afresh on each call.
const Font& chooserFont() { return *Font::systemFontOfSize(style::kFontSize); }

// Null when the view is in no window or in a window that is not a chooser; every caller then does
// nothing.
std::shared_ptr<OpenPanelWindow> chooserOf(const View& view) {
    return std::dynamic_pointer_cast<OpenPanelWindow>(view.window());
}

// The folder as a person reads it: the home folder and what is in it start with "~".
std::string displayPath(const std::string& folder) {
    // For example, HOME "/home/a/" is trimmed to "/home/a"; "/home/a/docs" reads "~/docs", while
    // "/home/ab" stays as it is because the next character is not '/'. A HOME of "/" leaves every
    // path untouched.
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return folder;
    std::string prefix = home;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    if (prefix == "/") return folder;
    if (folder == prefix) return "~";
    if (folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0 && folder[prefix.size()] == '/')
        return "~" + folder.substr(prefix.size());
    return folder;
}

// The chooser's content: the path field, the list and the buttons.
class ChooserContentView : public View {
public:
    using View::View;
    const char* className() const override { return "OpenPanelContentView"; }
    bool isFlipped() const override { return true; }
};

// Return in the path field goes where it says; Escape cancels the panel.
class PathFieldDelegate : public TextFieldDelegate {
public:
    // Weak because the window keeps this delegate; a strong pointer back would make a cycle
    // between the two.
    explicit PathFieldDelegate(std::weak_ptr<OpenPanelWindow> chooser) : chooser_(std::move(chooser)) {}
    // Returning true consumes the command; false lets the field handle it as it normally would.
    bool controlTextViewDoCommandBySelector(TextField&, const std::string& selector) override {
        auto chooser = chooser_.lock();
        if (!chooser) return false;
        if (selector == "insertNewline") {
            chooser->openTypedPath();
            return true;
        }
        if (selector == "cancelOperation") {
            chooser->cancel();
            return true;
        }
        return false;
    }

private:
    std::weak_ptr<OpenPanelWindow> chooser_;
};

// The chooser's buttons take focus from Tab; Space or Return presses the focused one.
class ChooserButton : public Button {
public:
    using Button::Button;
    // A disabled button, such as Open with nothing openable highlighted, is passed over by Tab.
    bool acceptsFirstResponder() const override { return isEnabled(); }
    void keyDown(const Event& event) override {
        bool press = event.keyCode == kKeyCodeSpace || event.keyCode == kKeyCodeReturn || event.keyCode == kKeyCodeEnter;
        if (press && isEnabled()) {
            sendAction();
            return;
        }
        Button::keyDown(event);
    }
};

// The rows of the folder; it has the keyboard while the chooser is up.
class ChooserListView : public View {
public:
    using View::View;
    const char* className() const override { return "OpenPanelListView"; }
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }

    void drawRect(GraphicsContext& context, Rect dirty) override {
        auto chooser = chooserOf(*this);
        if (!chooser) return;
        const auto& rows = chooser->rows();
        const Font& font = chooserFont();
        double width = bounds().size.width;
        // Only rows that meet the dirty rectangle are drawn: first is the row at its top, last the
        // row at its bottom clamped to the final row. With no rows, last is -1 and the loop does
        // not run.
        long first = std::max(0L, static_cast<long>(dirty.minY() / OpenPanelWindow::kRowHeight));
        long last = std::min(static_cast<long>(rows.size()) - 1, static_cast<long>(dirty.maxY() / OpenPanelWindow::kRowHeight));
        for (long i = first; i <= last; ++i) {
            const auto& row = rows[static_cast<std::size_t>(i)];
            Rect r = foundation::makeRect(0, i * OpenPanelWindow::kRowHeight, width, OpenPanelWindow::kRowHeight);
            bool highlighted = i == chooser->highlightedIndex();
            if (highlighted) style::paintSelectionRow(context, foundation::makeRect(4, r.minY() + 1, width - 8, r.size.height - 2));
            auto color = style::rowTextColor(highlighted, row.enabled);
            // Notes have no icon, but their text starts at the same inset as the names so the
            // columns line up.
            if (row.kind == OpenPanelWindow::Row::Kind::Note) {
                context.drawTextInRect(foundation::utf8ToUtf16(row.entry.name), font,
                                       foundation::makeRect(30, r.minY(), width - 38, r.size.height), *color);
                continue;
            }
            Rect icon = foundation::makeRect(10, r.minY() + 4, 14, 14);
            // The way up is always drawn as a folder and labelled "..", whatever its entry holds.
            bool folder = row.kind == OpenPanelWindow::Row::Kind::Parent || row.entry.kind == FolderEntry::Kind::Folder;
            if (folder)
                style::paintFolderIcon(context, icon, *color);
            else
                style::paintFileIcon(context, icon, *color);
            std::string name = row.kind == OpenPanelWindow::Row::Kind::Parent ? ".." : row.entry.name;
            context.drawTextInRect(foundation::utf8ToUtf16(name), font,
                                   foundation::makeRect(30, r.minY(), width - 38, r.size.height), *color);
        }
    }

    void mouseDown(const Event& event) override {
        auto chooser = chooserOf(*this);
        if (!chooser) return;
        // In the list's own flipped coordinates, y grows downward from the first row.
        Point p = convertPointFromView(event.locationInWindow, nullptr);
        long index = static_cast<long>(p.y / OpenPanelWindow::kRowHeight);
        // The p.y < 0 test is needed because the cast truncates toward zero: a y of -5 would
        // otherwise give row 0.
        if (p.y < 0 || index >= static_cast<long>(chooser->rows().size())) return;
        chooser->highlight(index);
        // highlight refuses rows that cannot be opened, so a double click on a disabled row leaves
        // the highlight elsewhere and opens nothing.
        if (event.clickCount >= 2 && chooser->highlightedIndex() == index) chooser->openHighlighted();
    }

    void keyDown(const Event& event) override {
        auto chooser = chooserOf(*this);
        // handleKey goes first, so arrows, Return, Escape, Left and Delete never reach
        // type-to-select.
        if (chooser && chooser->handleKey(event)) return;
        // Only a printable keystroke counts: not a control character, not DEL, nothing from 0xF700
        // up, and no Control or Command held.
        bool typed = !event.characters.empty() && event.characters[0] >= 0x20 && event.characters[0] != 0x7f &&
                     event.characters[0] < 0xF700 && !event.hasModifier(kControlKeyMask) &&
                     !event.hasModifier(kCommandKeyMask);
        if (chooser && typed) {
            chooser->typeToSelect(event.characters);
            return;
        }
        View::keyDown(event);
    }
};

// A folder is at the top when this returns it unchanged: the root's parent_path is the root
// itself, and a bare name's is empty.
std::string parentOf(const std::string& folder) {
    std::filesystem::path p(folder);
    auto parent = p.parent_path();
    return parent.empty() ? folder : parent.string();
}

}  // namespace

// build comes first because goToFolder writes the path field and sizes the list, and rowsDidChange
// does nothing before the list exists.
std::shared_ptr<OpenPanelWindow> OpenPanelWindow::show(const std::shared_ptr<OpenPanel>& panel, const std::string& folder) {
    auto window = std::make_shared<OpenPanelWindow>(foundation::makeRect(0, 0, kWidth, kHeight), panel);
    window->build();
    window->center();
    window->orderFront();
    window->goToFolder(folder);
    return window;
}

// reader_ is serial, so folder reads and typed-path checks run one at a time, in the order they
// were asked for.
OpenPanelWindow::OpenPanelWindow(Rect contentRect, std::weak_ptr<OpenPanel> panel)
    : Window(contentRect, kWindowStyleTitled | kWindowStyleClosable, BackingStore::Buffered, false),
      panel_(std::move(panel)),
      reader_(dispatch::SerialQueue::create("open panel folder reader")) {
    setTitle("Open");
    setReleasedWhenClosed(false);
}

// Removes the close-button observer that build registered with this window as its owner.
OpenPanelWindow::~OpenPanelWindow() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void OpenPanelWindow::build() {
    auto content = std::make_shared<ChooserContentView>();
    setContentView(content);
    Size size = contentRect().size;
    // The layout runs top to bottom. The field sits at y 12 and the list 10 below it (12 + 24 + 10
    // = 46). The buttons sit a margin above the bottom, and the list stops 12 above them.
    pathField_ = std::make_shared<TextField>(foundation::makeRect(kMargin, 12, size.width - 2 * kMargin, kHeaderHeight));
    // shared_from_this requires the window to be owned by a shared_ptr already, as show ensures.
    pathFieldDelegate_ =
        std::make_shared<PathFieldDelegate>(std::static_pointer_cast<OpenPanelWindow>(shared_from_this()));
    pathField_->setDelegate(pathFieldDelegate_);
    content->addSubview(pathField_);
    double listTop = 12 + kHeaderHeight + 10;
    double buttonsTop = size.height - kMargin - kButtonHeight;
    scrollView_ = ScrollView::create(foundation::makeRect(kMargin, listTop, size.width - 2 * kMargin, buttonsTop - 12 - listTop));
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setBorderType(BorderType::Line);
    scrollView_->tile();
    listView_ = std::make_shared<ChooserListView>();
    scrollView_->setDocumentView(listView_);
    content->addSubview(scrollView_);

    auto makeButton = [&](const char* title, const char* action, double x) {
        auto button = std::make_shared<ChooserButton>(foundation::makeRect(x, buttonsTop, kButtonWidth, kButtonHeight));
        button->setTitle(title);
        button->setTarget(shared_from_this());
        button->setAction(action);
        content->addSubview(button);
        return button;
    };
    // Open's left edge is at width - 16 - 88; Cancel sits a further button width plus 8 to its
    // left.
    makeButton("Cancel", kCancelAction, size.width - kMargin - 2 * kButtonWidth - 8);
    openButton_ = makeButton("Open", kOpenAction, size.width - kMargin - kButtonWidth);
    // The list takes the keyboard first so that typing selects rows; a leading "/" or "~" moves
    // focus to the field.
    makeFirstResponder(listView_);

    // The close button cancels, as Cancel does.
    std::weak_ptr<OpenPanelWindow> weak = std::static_pointer_cast<OpenPanelWindow>(shared_from_this());
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, kWindowWillCloseNotification, this, [weak](const foundation::Notification&) {
            auto window = weak.lock();
            auto panel = window ? window->panel_.lock() : nullptr;
            // A close caused by the panel ending finds it no longer visible, so nothing is sent a
            // second time.
            if (panel && panel->isVisible()) user_input::cancelOpenPanel(*panel);
        });
    // With no rows yet, this fits the list to the visible area and disables Open.
    rowsDidChange();
}

// Empty before build or for an index out of range. Two corners are converted to the content view,
// and min and abs keep the size positive whichever way each view's axis points.
Rect OpenPanelWindow::rectOfRow(long index) const {
    if (!listView_ || index < 0 || index >= static_cast<long>(rows_.size())) return {};
    Rect local = foundation::makeRect(0, index * kRowHeight, listView_->bounds().size.width, kRowHeight);
    auto content = contentView();
    Point a = listView_->convertPointToView(local.origin, content.get());
    Point b = listView_->convertPointToView(Point{local.maxX(), local.maxY()}, content.get());
    return foundation::makeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Rows are cleared at once and the generation bumped, so any read or typed-path check still in
// flight is ignored when it comes back.
void OpenPanelWindow::goToFolder(std::string folder) {
    folder_ = folder;
    if (pathField_) pathField_->setStringValue(displayPath(folder_));
    loading_ = true;
    rows_.clear();
    highlighted_ = -1;
    std::uint64_t generation = ++generation_;
    rowsDidChange();
    std::weak_ptr<OpenPanelWindow> weak = std::static_pointer_cast<OpenPanelWindow>(shared_from_this());
    // Reading a folder may block (a slow disk, a network mount): never on the main thread.
    reader_->async([weak, folder, generation] {
        // The listing is capped at kMaxEntries; it is shared so the main-queue block can copy the
        // pointer and move out of it.
        auto listing = std::make_shared<FolderListing>(listFolder(folder, kMaxEntries));
        dispatch::MainQueue::shared().async([weak, listing, generation] {
            auto window = weak.lock();
            // A closed chooser is not repopulated, even when its read is the current one.
            if (window && window->generation_ == generation && !window->isClosed()) window->applyListing(std::move(*listing));
        });
    });
}

void OpenPanelWindow::applyListing(FolderListing listing) {
    auto panel = panel_.lock();
    loading_ = false;
    rows_.clear();
    // The way up comes first, unless this folder is at the top.
    if (parentOf(folder_) != folder_)
        rows_.push_back(Row{Row::Kind::Parent, FolderEntry{"..", parentOf(folder_), FolderEntry::Kind::Folder}, true});
    for (auto& entry : listing.entries) {
        // Folders are always enabled so they can be browsed even when only files can be chosen.
        // Files follow allowsFileNamed and are all disabled once the panel is gone; entries of any
        // other kind stay disabled.
        bool enabled = entry.kind == FolderEntry::Kind::Folder ||
                       (entry.kind == FolderEntry::Kind::File && panel && panel->allowsFileNamed(entry.name));
        rows_.push_back(Row{Row::Kind::Entry, std::move(entry), enabled});
    }
    // Notes come after the entries and are never enabled, so they can never be highlighted or
    // opened.
    if (listing.truncated)
        rows_.push_back(Row{Row::Kind::Note,
                            FolderEntry{"Only the first " + std::to_string(kMaxEntries) + " entries are shown", "", {}},
                            false});
    if (!listing.error.empty())
        rows_.push_back(Row{Row::Kind::Note, FolderEntry{"This folder cannot be read: " + listing.error, "", {}}, false});
    // The first entry that can be opened, past the way up.
    highlighted_ = -1;
    // For example, rows "..", a disabled "a.txt" and an enabled "b.png" highlight row 2. With no
    // openable entry the way up is taken; with neither, the index stays -1 and Open is disabled.
    for (long i = 0; i < static_cast<long>(rows_.size()) && highlighted_ < 0; ++i)
        if (rows_[static_cast<std::size_t>(i)].kind == Row::Kind::Entry && canOpen(i)) highlighted_ = i;
    if (highlighted_ < 0 && !rows_.empty() && rows_[0].kind == Row::Kind::Parent) highlighted_ = 0;
    rowsDidChange();
}

bool OpenPanelWindow::canOpen(long index) const {
    if (index < 0 || index >= static_cast<long>(rows_.size())) return false;
    const Row& row = rows_[static_cast<std::size_t>(index)];
    return row.kind != Row::Kind::Note && row.enabled;
}

void OpenPanelWindow::rowsDidChange() {
    if (!listView_) return;
    Size visible = scrollView_->contentView()->bounds().size;
    // The list is at least as tall as the visible area, and otherwise rows times the row height,
    // so clicks below the last row still reach it and are ignored there.
    listView_->setFrame(foundation::makeRect(0, 0, visible.width, std::max(visible.height, rows_.size() * kRowHeight)));
    // The list scrolls to the top first and then only as far as it must to show the highlight.
    scrollView_->contentView()->scrollToPoint(Point{0, 0});
    scrollRowToVisible(highlighted_);
    listView_->setNeedsDisplay();
    contentView()->setNeedsDisplay();
    openButton_->setEnabled(canOpen(highlighted_));
}

// Scrolls as little as possible: a row above the view becomes its top row, and a row whose bottom
// lies 30 below the view scrolls the view down by 30. The offset never goes below 0.
void OpenPanelWindow::scrollRowToVisible(long index) {
    if (index < 0) return;
    auto clip = scrollView_->contentView();
    Rect visible = clip->bounds();
    double top = index * kRowHeight, bottom = top + kRowHeight;
    double y = visible.origin.y;
    if (top < y) y = top;
    if (bottom > y + visible.size.height) y = bottom - visible.size.height;
    clip->scrollToPoint(Point{0, std::max(0.0, y)});
}

// Rows that cannot be opened are ignored, as is a repeat of the current row; only the old and new
// rows are redrawn.
void OpenPanelWindow::highlight(long index) {
    if (!canOpen(index) || index == highlighted_) return;
    auto old = highlighted_;
    highlighted_ = index;
    for (long i : {old, index})
        if (i >= 0)
            listView_->setNeedsDisplayInRect(
                foundation::makeRect(0, i * kRowHeight, listView_->bounds().size.width, kRowHeight));
    scrollRowToVisible(index);
    openButton_->setEnabled(canOpen(highlighted_));
}

// Steps over disabled rows and notes, and stays put at either end. From -1, a downward step starts
// at row 0, while an upward one does nothing.
void OpenPanelWindow::moveHighlight(int step) {
    long n = static_cast<long>(rows_.size());
    for (long i = highlighted_ + step; i >= 0 && i < n; i += step) {
        if (canOpen(i)) {
            highlight(i);
            return;
        }
    }
}

// The way up always navigates, and so does a folder when directories cannot be chosen. Anything
// else goes to the panel through user_input.
void OpenPanelWindow::openHighlighted() {
    auto panel = panel_.lock();
    if (!panel || !canOpen(highlighted_)) return;
    const Row& row = rows_[static_cast<std::size_t>(highlighted_)];
    bool folder = row.kind == Row::Kind::Parent || row.entry.kind == FolderEntry::Kind::Folder;
    if (row.kind == Row::Kind::Parent || (folder && !panel->canChooseDirectories())) {
        goToFolder(row.entry.path);
        return;
    }
    user_input::chooseInOpenPanel(*panel, row.entry.path);
}

void OpenPanelWindow::cancel() {
    if (auto panel = panel_.lock()) user_input::cancelOpenPanel(*panel);
}

// Left Arrow and Delete go up a folder; at the top they are still consumed but do nothing.
bool OpenPanelWindow::handleKey(const Event& event) {
    if (event.type != EventType::KeyDown) return false;
    switch (event.keyCode) {
        case kKeyCodeUpArrow: moveHighlight(-1); return true;
        case kKeyCodeDownArrow: moveHighlight(1); return true;
        case kKeyCodeReturn:
        case kKeyCodeEnter: openHighlighted(); return true;
        case kKeyCodeEscape: cancel(); return true;
        case kKeyCodeLeftArrow:
        case kKeyCodeDelete:
            if (parentOf(folder_) != folder_) goToFolder(parentOf(folder_));
            return true;
        default: return false;
    }
}

// Keys pressed within a second of each other build one prefix: "d" then "o" searches "do", while a
// pause longer than a second starts over.
void OpenPanelWindow::typeToSelect(const std::u16string& characters) {
    double now = foundation::Clock::now();
    if (now - lastTypedAt_ > 1.0) typed_.clear();
    lastTypedAt_ = now;
    // A path starts in the field, as the desktop's choosers do.
    if (typed_.empty() && (characters == u"/" || characters == u"~")) {
        // Focused, the field's text is all selected: the character replaces it.
        makeFirstResponder(pathField_);
        pathField_->insertText(characters);
        return;
    }
    typed_ += foundation::utf16ToUtf8(characters);
    auto startsWith = [](const std::string& name, const std::string& prefix) {
        if (name.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
                return false;
        return true;
    };
    // The first openable entry in row order whose name starts with the prefix is highlighted; with
    // no match, the highlight stays.
    for (long i = 0; i < static_cast<long>(rows_.size()); ++i) {
        const Row& row = rows_[static_cast<std::size_t>(i)];
        if (row.kind == Row::Kind::Entry && canOpen(i) && startsWith(row.entry.name, typed_)) {
            highlight(i);
            return;
        }
    }
}

// "~" and "~/x" resolve under HOME, a leading "/" is absolute, and anything else is relative to
// the current folder. For example, in "/a", "../b/" becomes "/a/../b/", normalised to "/b/" and
// trimmed to "/b".
void OpenPanelWindow::openTypedPath() {
    std::string text = foundation::trimmingWhitespaceAndNewlines(pathField_->stringValue());
    if (text.empty()) return;
    std::filesystem::path path;
    const char* home = std::getenv("HOME");
    if ((text == "~" || text.rfind("~/", 0) == 0) && home && home[0] == '/')
        path = std::filesystem::path(home) / text.substr(text.size() > 1 ? 2 : 1);
    else if (text[0] == '/')
        path = text;
    else
        path = std::filesystem::path(folder_) / text;
    std::string target = path.lexically_normal().string();
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    std::weak_ptr<OpenPanelWindow> weak = std::static_pointer_cast<OpenPanelWindow>(shared_from_this());
    // The generation is captured but not bumped, so if the chooser moves to another folder
    // meanwhile the answer is dropped.
    std::uint64_t generation = generation_;
    // What is there is asked off the main thread, as a folder is read.
    reader_->async([weak, target, generation] {
        std::error_code ec;
        bool folder = std::filesystem::is_directory(target, ec);
        // symlink_status counts a link that leads nowhere as something there; a path with nothing
        // there does nothing at all.
        bool exists = folder || std::filesystem::exists(std::filesystem::symlink_status(target, ec));
        dispatch::MainQueue::shared().async([weak, target, generation, folder, exists] {
            auto window = weak.lock();
            if (!window || window->generation_ != generation || window->isClosed()) return;
            auto panel = window->panel_.lock();
            // A folder is entered when directories cannot be chosen, and focus returns to the
            // list. An existing file, or a folder that may be chosen, goes to the panel.
            if (folder && !(panel && panel->canChooseDirectories())) {
                window->goToFolder(target);
                window->makeFirstResponder(window->listView_);
            } else if (exists && panel) {
                user_input::chooseInOpenPanel(*panel, target);
            }
        });
    });
}

void OpenPanelWindow::keyDown(const Event& event) {
    // Escape is handled at window level so it cancels even while a button or the field has focus.
    if (event.keyCode == kKeyCodeEscape) {
        cancel();
        return;
    }
    Window::keyDown(event);
}

// Naming the two button actions here lets their target-action calls reach performSelector.
bool OpenPanelWindow::respondsToSelector(const std::string& selector) const {
    return selector == kOpenAction || selector == kCancelAction || Window::respondsToSelector(selector);
}

bool OpenPanelWindow::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    if (selector == kOpenAction) {
        openHighlighted();
        return true;
    }
    if (selector == kCancelAction) {
        cancel();
        return true;
    }
    return Window::performSelector(selector, sender);
}

}  // namespace vlm::appkit
