#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vlm::appkit {

// Where the general pasteboard's text lives when a desktop is there: the presenter that owns
// the desktop's clipboard. Called on the main thread.
class PasteboardProvider {
public:
    virtual ~PasteboardProvider() = default;
    // The host copied: take the desktop's clipboard so other applications can paste it.
    virtual void hostCopied() = 0;
    // Another application holds the clipboard: ask it for its text and call `done` later (on
    // the main thread) with the text, or nothing when it has none or does not answer.
    virtual void requestText(std::function<void(std::optional<std::u16string>)> done) = 0;
};

// The general pasteboard: plain text (UTF-8 on the desktop, UTF-16 here). Headless it lives
// in the process; with a provider, a copy also takes the desktop's clipboard and a read asks
// whichever application holds it, without waiting. Main thread only.
class Pasteboard {
public:
    using ReadHandler = std::function<void(std::optional<std::u16string>)>;

    static Pasteboard& general();
    // The selection of the desktop's primary-selection convention (X11's PRIMARY): what the
    // user selected last, pasted with a middle click. It lives beside the general one.
    static Pasteboard& primarySelection();

    // The host copies text: it holds the clipboard from now on.
    void setString(std::u16string text);
    // The text as the host holds it, or nothing when another application holds the clipboard.
    const std::optional<std::u16string>& heldString() const { return held_; }
    // Reads the text: at once when the host holds it (or there is no desktop), else when the
    // holder answers. `done` always runs exactly once, on the main thread.
    void readString(ReadHandler done);

    // Another application took the clipboard (the desktop told the provider).
    void lostOwnership() { held_.reset(); }
    void setProvider(std::shared_ptr<PasteboardProvider> provider);

private:
    std::optional<std::u16string> held_;
    std::shared_ptr<PasteboardProvider> provider_;
};

}  // namespace vlm::appkit
