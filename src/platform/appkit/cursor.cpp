/*
 * Maps each cursor to its name; the trailing return gives "arrow" for a value outside the
 * enumeration.
 */
#include "platform/appkit/cursor.h"

namespace vlm::appkit {

const char* cursorName(Cursor cursor) {
    switch (cursor) {
        case Cursor::Arrow: return "arrow";
        case Cursor::IBeam: return "iBeam";
        case Cursor::ResizeLeftRight: return "resizeLeftRight";
    }
    return "arrow";
}

}  // namespace vlm::appkit
