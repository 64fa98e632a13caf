#pragma once

#include <cstdint>
#include <memory>

namespace vlm::appkit {

class Window;
class PopupWindow;

// What a presenter hears of a window: it was ordered in or out, miniaturised, hidden or
// shown with the application (Visibility), closed, moved or resized, retitled, it gained
// or lost key status, or it is the application's modal window (an open panel's chooser),
// to be in front with the keyboard, as it came up or as the user pressed in another window.
enum class WindowChange { Visibility, Closed, Frame, Title, Key, Modal };
enum class PopupChange { Shown, Frame, Closed };

// Puts windows on a screen. The toolkit tells it what changed and when pixels are waiting;
// it never holds state of its own about the model. Without one the toolkit is headless.
// Called on the main thread.
class Presenter {
public:
    virtual ~Presenter() = default;
    // "x11" and the like.
    virtual const char* modeName() const = 0;
    virtual void windowChanged(Window& window, WindowChange change) = 0;
    // The window has a dirty region (told once until it is displayed).
    virtual void windowNeedsDisplay(Window& window) = 0;
    virtual void popupChanged(PopupWindow& popup, PopupChange change) = 0;
    virtual void popupNeedsDisplay(PopupWindow& popup) = 0;
    // How often its input thread woke up (an idle host should not).
    virtual std::uint64_t inputWakeups() const { return 0; }
};

// The process's presenter, or null when headless.
Presenter* currentPresenter();
void setCurrentPresenter(std::shared_ptr<Presenter> presenter);

}  // namespace vlm::appkit
