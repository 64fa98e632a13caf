#pragma once

#include <memory>

#include "platform/appkit/view.h"

namespace vlm::appkit {

// A plain view controller: it holds its view.
class ViewController : public foundation::Object {
public:
    explicit ViewController(std::shared_ptr<View> view = nullptr) : view_(std::move(view)) {}
    std::shared_ptr<View> view() const { return view_; }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

private:
    std::shared_ptr<View> view_;
};

}  // namespace vlm::appkit
