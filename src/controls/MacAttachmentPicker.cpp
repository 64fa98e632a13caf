/*
 * A module that exports one promise method, pick, which lets the user choose one file and resolves
 * with its name, MIME type and Base64 contents. pick moves to the main queue, where presentPanel
 * configures and shows an open panel. The panel's completion hands the read to the module's method
 * queue. There attachmentForFile reads under a size limit, and settle turns its outcome into a
 * resolve or a reject. A cancelled panel resolves with null rather than rejecting.
 */
#include "controls/MacAttachmentPicker.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "platform/appkit/open_panel.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/base64.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/path_components.h"
#include "platform/foundation/string_trimming.h"

namespace vlm::controls {

using foundation::Dictionary;
using foundation::Value;
using react::PromiseRejection;

namespace {

std::string lowercased(std::string text) {
    // Bytes pass through unsigned char so values above 127 are valid arguments to std::tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

PromiseRejection tooLarge(std::uint64_t length, std::int64_t limit) {
    // Two 64-bit numbers of at most 20 digits each, plus the fixed text, fit well within 128
    // bytes.
    char message[128];
    std::snprintf(message, sizeof message, "File too large (%" PRIu64 " bytes). Limit is %" PRId64 " bytes.", length,
                  limit);
    return PromiseRejection{"file_too_large", message, std::nullopt};
}

void settle(react::Promise& promise, std::variant<Dictionary, PromiseRejection> outcome) {
    // A Dictionary outcome resolves the promise. Otherwise the rejection's code, message and
    // optional error are moved into reject.
    if (auto* result = std::get_if<Dictionary>(&outcome)) {
        promise.resolve(std::move(*result));
    } else {
        auto& rejection = std::get<PromiseRejection>(outcome);
        promise.reject(std::move(rejection.code), std::move(rejection.message), std::move(rejection.error));
    }
}

}  // namespace

std::vector<react::ExportedMethod> MacAttachmentPicker::exportedMethods() {
    // Held weakly so the exported method does not keep the module alive. Once the module is gone,
    // the call does nothing.
    std::weak_ptr<MacAttachmentPicker> weak = self<MacAttachmentPicker>();
    return {{"pick", react::ExportedMethod::Kind::Promise,
             [weak](const foundation::Array& args, const std::shared_ptr<react::Promise>& promise) {
                 auto module = weak.lock();
                 if (!module) return;
                 // The first argument carries the parameters; no arguments count as null.
                 module->pick(args.empty() ? Value() : args[0], promise);
             }}};
}

void MacAttachmentPicker::pick(const Value& params, const std::shared_ptr<react::Promise>& promise) {
    // The chosen file is read back on this module's queue: a slow or stuck file never holds
    // up the main thread, and the host counts the read as work until the promise settles.
    auto readQueue = methodQueue();
    // The panel is shown on the main queue. Any exception while setting it up becomes a
    // pick_failed rejection, with a generic message when what() is empty.
    dispatch::MainQueue::shared().async([params, promise, readQueue] {
        try {
            presentPanel(params, promise, readQueue);
        } catch (const std::exception& e) {
            std::string reason = e.what();
            promise->reject("pick_failed", reason.empty() ? "Failed to pick file" : reason);
        } catch (...) {
            promise->reject("pick_failed", "Failed to pick file");
        }
    });
}

void MacAttachmentPicker::presentPanel(const Value& params, const std::shared_ptr<react::Promise>& promise,
                                       const std::shared_ptr<dispatch::Queue>& readQueue) {
    // Parameters that are not a dictionary count as absent.
    const Value& extensions = params["allowedExtensions"];
    std::int64_t maxBytes = kDefaultMaxBytes;
    // maxBytes may be a number or a numeric string. An unreadable value keeps the default. Zero or
    // a negative value lifts the limit, as attachmentForFile shows.
    if (const Value& limit = params["maxBytes"]; limit.isNumber() || limit.isString())
        maxBytes = limit.integerReading().value_or(kDefaultMaxBytes);

    auto panel = appkit::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(true);
    // Non-string entries are skipped, and strings are trimmed, with empty results dropped.
    // Example: [" png ", "", 3] gives ["png"]. When nothing is left, no type filter is set.
    if (extensions.isArray() && !extensions.asArray().empty()) {
        std::vector<std::string> types;
        for (const auto& entry : extensions.asArray()) {
            if (!entry.isString()) continue;
            std::string type = foundation::trimmingWhitespaceAndNewlines(entry.asString());
            if (!type.empty()) types.push_back(std::move(type));
        }
        if (!types.empty()) panel->setAllowedFileTypes(std::move(types));
    }

    // The completion handler holds the panel only weakly, so the panel does not keep itself alive
    // through its own handler.
    std::weak_ptr<appkit::OpenPanel> weakPanel = panel;
    panel->beginWithCompletionHandler([weakPanel, promise, maxBytes, readQueue](appkit::ModalResponse response) {
        auto panel = weakPanel.lock();
        // Cancelling, a panel already gone, or no chosen URL all resolve with null.
        if (response != appkit::ModalResponse::OK || !panel || !panel->URL()) {
            promise->resolve(Value());
            return;
        }
        // The path is copied into the read, which may run later on another queue.
        auto read = [path = *panel->URL(), maxBytes, promise] {
            try {
                settle(*promise, attachmentForFile(path, maxBytes));
            } catch (const std::exception&) {  // out of memory for the contents or their Base64
                promise->reject("read_failed", "Failed to read file");
            }
        };
        // A module made without a bridge has no queue of its own: it reads in place.
        if (readQueue)
            readQueue->async(std::move(read));
        else
            read();
    });
}

std::variant<Dictionary, PromiseRejection> MacAttachmentPicker::attachmentForFile(const std::string& path,
                                                                                 std::int64_t maxBytes) {
    // A non-positive maxBytes means no limit. Example: maxBytes 0 reads with UINT64_MAX. The
    // original maxBytes is still what tooLarge reports.
    std::uint64_t limit = maxBytes > 0 ? static_cast<std::uint64_t>(maxBytes) : UINT64_MAX;
    foundation::LimitedFileRead read = foundation::readFileWithLimit(path, limit);
    // An oversize file is reported with its actual length, not read.
    if (read.lengthOverLimit) return tooLarge(*read.lengthOverLimit, maxBytes);
    if (!read.data) {
        // A failure that carries no error details gets a generic rejection.
        if (!read.error) return PromiseRejection{"read_failed", "Failed to read file", std::nullopt};
        // The error detail has the shape of a POSIX-domain error, with the code and description
        // from the read.
        Value error = Dictionary{{"domain", "NSPOSIXErrorDomain"},
                                 {"code", read.error->code},
                                 {"localizedDescription", read.error->description}};
        return PromiseRejection{"read_failed", read.error->description, std::move(error)};
    }

    Dictionary result;
    result.set("filename", foundation::lastPathComponent(path));
    // The MIME type is derived from the path's extension alone, never from the file's contents.
    result.set("mime_type", mimeTypeForExtension(foundation::pathExtension(path)));
    result.set("data_base64", foundation::base64Encode(*read.data));
    return result;
}

std::string MacAttachmentPicker::mimeTypeForExtension(const std::string& extension) {
    // Matching is case-insensitive: "JPG" and "jpeg" both give image/jpeg. Any extension not
    // listed, or none at all, gives application/octet-stream.
    std::string ext = lowercased(extension);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "webp") return "image/webp";
    if (ext == "pdf") return "application/pdf";
    return "application/octet-stream";
}

// Registers the module so its exported methods can be called from the JavaScript side.
VLM_REGISTER_MODULE(MacAttachmentPicker);

}  // namespace vlm::controls
