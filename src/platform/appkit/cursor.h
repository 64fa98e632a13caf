#pragma once

namespace vlm::appkit {

enum class Cursor { Arrow, IBeam, ResizeLeftRight };

const char* cursorName(Cursor cursor);  // "arrow", "iBeam", "resizeLeftRight"

}  // namespace vlm::appkit
