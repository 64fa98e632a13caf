#pragma once

#include <memory>
#include <string>

#include "platform/appkit/text/text_storage.h"

namespace vlm::text_input {

// The text of one change, in UTF-8, converted as late as it can be: when its change event is
// handed to the JavaScript side (after the keystroke's pixels are on their way), or just
// before the text changes again, whichever comes first. Main thread only.
class ChangedText {
public:
    explicit ChangedText(std::shared_ptr<const appkit::TextStorage> storage) : storage_(std::move(storage)) {}

    // Converts the text as it stands, unless that is done, and lets the storage go.
    void fix();
    // The text, converted now unless it was fixed before; moved out, so it is taken once.
    std::string take();

private:
    std::shared_ptr<const appkit::TextStorage> storage_;
    std::string utf8_;
};

}  // namespace vlm::text_input
