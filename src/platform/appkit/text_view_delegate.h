#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "platform/appkit/field_editor.h"  // TextRange

namespace vlm::appkit {

class TextView;

// The location of a range that points at nothing (an empty selection nowhere in the text).
inline constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

// What a text view asks and tells its delegate about editing by the user. Every call has a
// default, so a delegate answers only what it cares about.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Before each change the user makes: whether `range` may be replaced by `replacement`.
    virtual bool textShouldChangeTextInRange(TextView& /*textView*/, TextRange /*range*/,
                                             const std::u16string& /*replacement*/) {
        return true;
    }
    // After each change the user makes (typing, deleting, pasting, undo and redo).
    virtual void textDidChange(TextView& /*textView*/) {}
    // Before the text view performs an editing command; true when the delegate handled it,
    // and the text view then does nothing more.
    virtual bool doCommandBySelector(TextView& /*textView*/, const std::string& /*selector*/) { return false; }
};

}  // namespace vlm::appkit
