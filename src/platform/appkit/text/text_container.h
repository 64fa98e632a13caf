#pragma once

#include <memory>

#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class LayoutManager;

// The area text is laid out in. Only the width shapes lines: a line may use the width minus
// the line fragment padding at both ends. The height does not cut the text off; all of it is
// laid out. Layout follows the current size: a layout manager notices a new width the next
// time it lays out, and textContainerChangedGeometry lets it drop stale lines at once.
class TextContainer {
public:
    static constexpr double kDefaultLineFragmentPadding = 5;

    TextContainer() = default;
    explicit TextContainer(foundation::Size size) : size_(size) {}

    foundation::Size size() const { return size_; }
    void setSize(foundation::Size size) { size_ = size; }
    void setContainerSize(foundation::Size size) { setSize(size); }

    double lineFragmentPadding() const { return lineFragmentPadding_; }
    // A negative or non-finite padding counts as 0 in layout.
    void setLineFragmentPadding(double padding) { lineFragmentPadding_ = padding; }

    // Whether the owning text view keeps the width equal to its own; the container only
    // records it.
    bool widthTracksTextView() const { return widthTracksTextView_; }
    void setWidthTracksTextView(bool tracks) { widthTracksTextView_ = tracks; }

    // The layout manager this container was added to, if it is still alive.
    std::shared_ptr<LayoutManager> layoutManager() const { return layoutManager_.lock(); }

    // Padding as layout applies it (bad values count as 0).
    double effectiveLineFragmentPadding() const;
    // Width available to a line: width − 2 × padding, never negative; NaN counts as 0.
    double usableLineWidth() const;

private:
    friend class LayoutManager;

    foundation::Size size_{};
    double lineFragmentPadding_ = kDefaultLineFragmentPadding;
    bool widthTracksTextView_ = false;
    std::weak_ptr<LayoutManager> layoutManager_;
};

}  // namespace vlm::appkit
