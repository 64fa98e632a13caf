#pragma once

#include "platform/appkit/drawing/bitmap.h"

namespace vlm::display {

// The application's icon at a size (pixels, square): a rounded tile with a chevron "V" and
// a caret line, the same picture the desktop entry installs. Drawn, not loaded, so the
// window's icon and the installed one cannot drift apart.
appkit::Bitmap drawAppIcon(int size);

}  // namespace vlm::display
