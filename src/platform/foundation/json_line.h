#pragma once

#include <sys/uio.h>

#include <vector>

#include "platform/foundation/json_writer.h"
#include "platform/foundation/value.h"

namespace vlm::foundation {

// A value's JSON text as one line, ready to write to a descriptor: long strings that need no
// escaping go out from the value itself (gathered writes), so a large answer is not copied
// into the line first. The value must outlive the line.
class JsonLine {
public:
    explicit JsonLine(const Value& value);
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    // Writes all of the line, through short writes and interruptions: 0, or the errno of the
    // write that failed (what was written before it stays written).
    int writeTo(int fd);

private:
    JsonPieces json_;
    std::vector<iovec> parts_;
};

}  // namespace vlm::foundation
