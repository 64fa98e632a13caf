/*
 * Keeps the process-wide presenter in a function-local static. currentPresenter hands out a raw
 * pointer while this slot keeps ownership.
 */
#include "platform/appkit/presenter.h"

namespace vlm::appkit {

namespace {
std::shared_ptr<Presenter>& slot() {
    static std::shared_ptr<Presenter> presenter;
    return presenter;
}
}  // namespace

Presenter* currentPresenter() { return slot().get(); }

void setCurrentPresenter(std::shared_ptr<Presenter> presenter) { slot() = std::move(presenter); }

}  // namespace vlm::appkit
