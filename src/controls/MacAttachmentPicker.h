#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/dispatch/task.h"
#include "platform/foundation/value.h"
#include "platform/react/native_module.h"

namespace vlm::controls {

// Asks the user for one file in the open panel and gives it back whole: its name, a MIME
// type from its extension and its contents in Base64.
class MacAttachmentPicker : public react::NativeModule {
public:
    static constexpr std::int64_t kDefaultMaxBytes = 15728640;  // 15 MiB

    std::string className() const override { return "MacAttachmentPicker"; }
    bool requiresMainQueueSetup() const override { return true; }
    std::vector<react::ExportedMethod> exportedMethods() override;

    // Opens a panel on the main queue and settles the promise once the user has answered:
    // the file, null when cancelled, or a rejection.
    void pick(const foundation::Value& params, const std::shared_ptr<react::Promise>& promise);

    // The result for a chosen file, or the rejection: "file_too_large" over a positive
    // limit (by the file's size before reading, or by what it yields: never more than the
    // limit and one byte is read) or "read_failed". Never waits on the file.
    static std::variant<foundation::Dictionary, react::PromiseRejection> attachmentForFile(const std::string& path,
                                                                                          std::int64_t maxBytes);
    // The MIME type for a file extension (any case).
    static std::string mimeTypeForExtension(const std::string& extension);

private:
    static void presentPanel(const foundation::Value& params, const std::shared_ptr<react::Promise>& promise,
                             const std::shared_ptr<dispatch::Queue>& readQueue);
};

}  // namespace vlm::controls
