#pragma once

#include <JavaScriptCore/JavaScript.h>

namespace vlm::javascript {

// Installs `__vlmNative` (the synchronous host functions the package calls) on the
// context's global object. The functions work on the engine running on the calling thread.
void installHostFunctions(JSGlobalContextRef context);

}  // namespace vlm::javascript
