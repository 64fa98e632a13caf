/*
 * Converts a change's text storage to UTF-8 on first need, then releases the storage.
 */
#include "text_input/ChangedText.h"

namespace vlm::text_input {

void ChangedText::fix() {
    if (!storage_) return;
    utf8_ = storage_->utf8String();
    storage_.reset();
}

std::string ChangedText::take() {
    fix();
    return std::move(utf8_);
}

}  // namespace vlm::text_input
