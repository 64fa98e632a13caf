#include "platform/appkit/open_panel_window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/appkit/button.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/user_input.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

constexpr double kMargin = 16;
constexpr double kHeaderHeight = 24;
constexpr double kButtonWidth = 88;
constexpr double kButtonHeight = 28;
constexpr const char* kOpenAction = "chooserOpen";
constexpr const char* kCancelAction = "chooserCancel";

const Font& chooserFont() { return *Font::systemFontOfSize(style::kFontSize); }

std::shared_ptr<OpenPanelWindow> chooserOf(const View& view) {
    return std::dynamic_pointer_cast<OpenPanelWindow>(view.window());
}

// The folder as a person reads it: the home folder and what is in it start with "~".
std::string displayPath(const std::string& folder) {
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

// The chooser's content: the folder's path in a read-only field at the top.
class ChooserContentView : public View {
public:
    using View::View;
    const char* className() const override { return "OpenPanelContentView"; }
    bool isFlipped() const override { return true; }

    void drawRect(GraphicsContext& context, Rect) override {
        auto chooser = chooserOf(*this);
        if (!chooser) return;
        Rect header = foundation::makeRect(kMargin, 12, bounds().size.width - 2 * kMargin, kHeaderHeight);
        style::paintFieldFrame(context, header, style::ControlState{});
        Rect text = foundation::makeRect(header.minX() + 8, header.minY(), header.size.width - 16, header.size.height);
        const Font& font = chooserFont();
        std::u16string path = foundation::utf8ToUtf16(displayPath(chooser->folder()));
        // A long path shows its end, the folder the list is of.
        auto alignment = font.widthOfString(path) > text.size.width ? TextAlignment::Right : TextAlignment::Left;
        context.drawTextInRect(path, font, text, *paletteColor("labelColor"), alignment);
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
        long first = std::max(0L, static_cast<long>(dirty.minY() / OpenPanelWindow::kRowHeight));
        long last = std::min(static_cast<long>(rows.size()) - 1, static_cast<long>(dirty.maxY() / OpenPanelWindow::kRowHeight));
        for (long i = first; i <= last; ++i) {
            const auto& row = rows[static_cast<std::size_t>(i)];
            Rect r = foundation::makeRect(0, i * OpenPanelWindow::kRowHeight, width, OpenPanelWindow::kRowHeight);
            bool highlighted = i == chooser->highlightedIndex();
            if (highlighted) style::paintSelectionRow(context, foundation::makeRect(4, r.minY() + 1, width - 8, r.size.height - 2));
            auto color = style::rowTextColor(highlighted, row.enabled);
            if (row.kind == OpenPanelWindow::Row::Kind::Note) {
                context.drawTextInRect(foundation::utf8ToUtf16(row.entry.name), font,
                                       foundation::makeRect(30, r.minY(), width - 38, r.size.height), *color);
                continue;
            }
            Rect icon = foundation::makeRect(10, r.minY() + 4, 14, 14);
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
        Point p = convertPointFromView(event.locationInWindow, nullptr);
        long index = static_cast<long>(p.y / OpenPanelWindow::kRowHeight);
        if (p.y < 0 || index >= static_cast<long>(chooser->rows().size())) return;
        chooser->highlight(index);
        if (event.clickCount >= 2 && chooser->highlightedIndex() == index) chooser->openHighlighted();
    }

    void keyDown(const Event& event) override {
        auto chooser = chooserOf(*this);
        if (!chooser || !chooser->handleKey(event)) View::keyDown(event);
    }
};

std::string parentOf(const std::string& folder) {
    std::filesystem::path p(folder);
    auto parent = p.parent_path();
    return parent.empty() ? folder : parent.string();
}

}  // namespace

std::shared_ptr<OpenPanelWindow> OpenPanelWindow::show(const std::shared_ptr<OpenPanel>& panel, const std::string& folder) {
    auto window = std::make_shared<OpenPanelWindow>(foundation::makeRect(0, 0, kWidth, kHeight), panel);
    window->build();
    window->center();
    window->orderFront();
    window->goToFolder(folder);
    return window;
}

OpenPanelWindow::OpenPanelWindow(Rect contentRect, std::weak_ptr<OpenPanel> panel)
    : Window(contentRect, kWindowStyleTitled | kWindowStyleClosable, BackingStore::Buffered, false),
      panel_(std::move(panel)),
      reader_(dispatch::SerialQueue::create("open panel folder reader")) {
    setTitle("Open");
    setReleasedWhenClosed(false);
}

OpenPanelWindow::~OpenPanelWindow() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void OpenPanelWindow::build() {
    auto content = std::make_shared<ChooserContentView>();
    setContentView(content);
    Size size = contentRect().size;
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
        auto button = std::make_shared<Button>(foundation::makeRect(x, buttonsTop, kButtonWidth, kButtonHeight));
        button->setTitle(title);
        button->setTarget(shared_from_this());
        button->setAction(action);
        content->addSubview(button);
        return button;
    };
    makeButton("Cancel", kCancelAction, size.width - kMargin - 2 * kButtonWidth - 8);
    openButton_ = makeButton("Open", kOpenAction, size.width - kMargin - kButtonWidth);
    makeFirstResponder(listView_);

    // The close button cancels, as Cancel does.
    std::weak_ptr<OpenPanelWindow> weak = std::static_pointer_cast<OpenPanelWindow>(shared_from_this());
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, kWindowWillCloseNotification, this, [weak](const foundation::Notification&) {
            auto window = weak.lock();
            auto panel = window ? window->panel_.lock() : nullptr;
            if (panel && panel->isVisible()) user_input::cancelOpenPanel(*panel);
        });
    rowsDidChange();
}

Rect OpenPanelWindow::rectOfRow(long index) const {
    if (!listView_ || index < 0 || index >= static_cast<long>(rows_.size())) return {};
    Rect local = foundation::makeRect(0, index * kRowHeight, listView_->bounds().size.width, kRowHeight);
    auto content = contentView();
    Point a = listView_->convertPointToView(local.origin, content.get());
    Point b = listView_->convertPointToView(Point{local.maxX(), local.maxY()}, content.get());
    return foundation::makeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void OpenPanelWindow::goToFolder(std::string folder) {
    folder_ = folder;
    loading_ = true;
    rows_.clear();
    highlighted_ = -1;
    std::uint64_t generation = ++generation_;
    rowsDidChange();
    std::weak_ptr<OpenPanelWindow> weak = std::static_pointer_cast<OpenPanelWindow>(shared_from_this());
    // Reading a folder may block (a slow disk, a network mount): never on the main thread.
    reader_->async([weak, folder, generation] {
        auto listing = std::make_shared<FolderListing>(listFolder(folder, kMaxEntries));
        dispatch::MainQueue::shared().async([weak, listing, generation] {
            auto window = weak.lock();
            if (window && window->generation_ == generation && !window->isClosed()) window->applyListing(std::move(*listing));
        });
    });
}

void OpenPanelWindow::applyListing(FolderListing listing) {
    auto panel = panel_.lock();
    loading_ = false;
    rows_.clear();
    if (parentOf(folder_) != folder_)
        rows_.push_back(Row{Row::Kind::Parent, FolderEntry{"..", parentOf(folder_), FolderEntry::Kind::Folder}, true});
    for (auto& entry : listing.entries) {
        bool enabled = entry.kind == FolderEntry::Kind::Folder ||
                       (entry.kind == FolderEntry::Kind::File && panel && panel->allowsFileNamed(entry.name));
        rows_.push_back(Row{Row::Kind::Entry, std::move(entry), enabled});
    }
    if (listing.truncated)
        rows_.push_back(Row{Row::Kind::Note,
                            FolderEntry{"Only the first " + std::to_string(kMaxEntries) + " entries are shown", "", {}},
                            false});
    if (!listing.error.empty())
        rows_.push_back(Row{Row::Kind::Note, FolderEntry{"This folder cannot be read: " + listing.error, "", {}}, false});
    // The first entry that can be opened, past the way up.
    highlighted_ = -1;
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
    listView_->setFrame(foundation::makeRect(0, 0, visible.width, std::max(visible.height, rows_.size() * kRowHeight)));
    scrollView_->contentView()->scrollToPoint(Point{0, 0});
    scrollRowToVisible(highlighted_);
    listView_->setNeedsDisplay();
    contentView()->setNeedsDisplay();
    openButton_->setEnabled(canOpen(highlighted_));
}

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

void OpenPanelWindow::moveHighlight(int step) {
    long n = static_cast<long>(rows_.size());
    for (long i = highlighted_ + step; i >= 0 && i < n; i += step) {
        if (canOpen(i)) {
            highlight(i);
            return;
        }
    }
}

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
