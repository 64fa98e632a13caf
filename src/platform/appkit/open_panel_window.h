#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/folder_listing.h"
#include "platform/appkit/window.h"

namespace vlm::dispatch {
class SerialQueue;
}

namespace vlm::appkit {

class Button;
class OpenPanel;
class ScrollView;
class TextField;
class TextFieldDelegate;

// The chooser a person sees while an open panel waits: a field with the folder's path at
// the top, its entries below (folders first; entries the panel would refuse greyed), Open
// and Cancel. In the list, Up and Down move the highlight, typing the first letters of a
// name highlights it, Return (or a double click) opens the highlighted entry (a folder is
// entered, a file chosen), Left or Backspace go to the parent folder; "/" or "~" start a
// path in the field. Return in the field goes to the folder typed there (from the folder
// shown, "~" being the home folder) or chooses the file. Tab moves between the field, the
// list and the buttons; Escape (or the close button) cancels. Choosing goes through the
// panel exactly as user_input does. It is shown and drawn like a window but is none of the
// application's windows: it is not listed and never becomes the key window; while it is up
// the application sends it every key (Application::modalWindow).
class OpenPanelWindow : public Window {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 400;
    static constexpr double kRowHeight = 22;
    // Entries read from one folder at most; the rest are left out (and the list says so).
    static constexpr std::size_t kMaxEntries = 2000;

    // Shows a chooser for the panel, starting in the folder (read off the main thread).
    static std::shared_ptr<OpenPanelWindow> show(const std::shared_ptr<OpenPanel>& panel, const std::string& folder);
    OpenPanelWindow(Rect contentRect, std::weak_ptr<OpenPanel> panel);
    ~OpenPanelWindow() override;

    bool canBecomeKeyWindow() const override { return false; }
    bool isListedByApplication() const override { return false; }

    // One row of the list: an entry, the way up (".."), or a note.
    struct Row {
        enum class Kind { Parent, Entry, Note } kind = Kind::Entry;
        FolderEntry entry;
        bool enabled = true;
    };
    const std::string& folder() const { return folder_; }
    // Whether the folder is being read (the list is empty meanwhile).
    bool isLoading() const { return loading_; }
    const std::vector<Row>& rows() const { return rows_; }
    long highlightedIndex() const { return highlighted_; }
    // A row's rectangle in the content view (from its top left, y down).
    Rect rectOfRow(long index) const;

    void goToFolder(std::string folder);
    void highlight(long index);
    // Moves the highlight to the next (or previous) row that can be opened.
    void moveHighlight(int step);
    // What Open does with the highlighted row.
    void openHighlighted();
    void cancel();
    // The list's keys (arrows, Return, Enter, Escape, Backspace); false for others.
    bool handleKey(const Event& event);
    // Typed in the list: highlights the first entry whose name starts with what was typed
    // lately (letters typed within a second of each other add up).
    void typeToSelect(const std::u16string& characters);
    // The path field: what it shows, and Return in it.
    const std::shared_ptr<TextField>& pathField() const { return pathField_; }
    void openTypedPath();
    // Escape from anywhere in the chooser.
    void keyDown(const Event& event) override;

    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

private:
    void build();
    void applyListing(FolderListing listing);
    bool canOpen(long index) const;
    void rowsDidChange();
    void scrollRowToVisible(long index);

    std::weak_ptr<OpenPanel> panel_;
    std::string folder_;
    bool loading_ = false;
    std::uint64_t generation_ = 0;  // drops listings of folders left since they were asked for
    std::vector<Row> rows_;
    long highlighted_ = -1;
    std::shared_ptr<dispatch::SerialQueue> reader_;
    std::shared_ptr<View> listView_;
    std::shared_ptr<TextField> pathField_;
    std::shared_ptr<TextFieldDelegate> pathFieldDelegate_;
    std::string typed_;        // the letters typed lately in the list
    double lastTypedAt_ = 0;   // when, on the platform clock
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Button> openButton_;
};

}  // namespace vlm::appkit
