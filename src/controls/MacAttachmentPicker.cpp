#include "controls/MacAttachmentPicker.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/appkit/open_panel.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/base64.h"
#include "platform/foundation/file_reading.h"

namespace vlm::controls {

using foundation::Dictionary;
using foundation::Value;
using react::PromiseRejection;

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

PromiseRejection tooLarge(std::uint64_t length, std::int64_t limit) {
    char message[128];
    std::snprintf(message, sizeof message, "File too large (%" PRIu64 " bytes). Limit is %" PRId64 " bytes.", length,
                  limit);
    return PromiseRejection{"file_too_large", message, std::nullopt};
}

}  // namespace

std::vector<react::ExportedMethod> MacAttachmentPicker::exportedMethods() {
    std::weak_ptr<MacAttachmentPicker> weak = self<MacAttachmentPicker>();
    return {{"pick", react::ExportedMethod::Kind::Promise,
             [weak](const foundation::Array& args, const std::shared_ptr<react::Promise>& promise) {
                 auto module = weak.lock();
                 if (!module) return;
                 module->pick(args.empty() ? Value() : args[0], promise);
             }}};
}

void MacAttachmentPicker::pick(const Value& params, const std::shared_ptr<react::Promise>& promise) {
    dispatch::MainQueue::shared().async([params, promise] {
        try {
            presentPanel(params, promise);
        } catch (const std::exception& e) {
            std::string reason = e.what();
            promise->reject("pick_failed", reason.empty() ? "Failed to pick file" : reason);
        } catch (...) {
            promise->reject("pick_failed", "Failed to pick file");
        }
    });
}

void MacAttachmentPicker::presentPanel(const Value& params, const std::shared_ptr<react::Promise>& promise) {
    // Parameters that are not a dictionary count as absent.
    const Value& extensions = params["allowedExtensions"];
    std::int64_t maxBytes = kDefaultMaxBytes;
    if (const Value& limit = params["maxBytes"]; limit.isNumber() || limit.isString())
        maxBytes = limit.integerReading().value_or(kDefaultMaxBytes);

    auto panel = appkit::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(true);
    if (extensions.isArray() && !extensions.asArray().empty()) {
        std::vector<std::string> types;
        for (const auto& entry : extensions.asArray()) {
            if (!entry.isString()) continue;
            std::string type = trimmed(entry.asString());
            if (!type.empty()) types.push_back(std::move(type));
        }
        if (!types.empty()) panel->setAllowedFileTypes(std::move(types));
    }

    std::weak_ptr<appkit::OpenPanel> weakPanel = panel;
    panel->beginWithCompletionHandler([weakPanel, promise, maxBytes](appkit::ModalResponse response) {
        auto panel = weakPanel.lock();
        if (response != appkit::ModalResponse::OK || !panel || !panel->URL()) {
            promise->resolve(Value());
            return;
        }
        auto outcome = attachmentForFile(*panel->URL(), maxBytes);
        if (auto* result = std::get_if<Dictionary>(&outcome)) {
            promise->resolve(std::move(*result));
        } else {
            auto& rejection = std::get<PromiseRejection>(outcome);
            promise->reject(std::move(rejection.code), std::move(rejection.message), std::move(rejection.error));
        }
    });
}

std::variant<Dictionary, PromiseRejection> MacAttachmentPicker::attachmentForFile(const std::string& path,
                                                                                 std::int64_t maxBytes) {
    // Refused before reading, so a huge file is never loaded only to be turned away.
    if (auto size = foundation::fileSize(path); size && maxBytes > 0 && *size > static_cast<std::uint64_t>(maxBytes))
        return tooLarge(*size, maxBytes);

    foundation::FileReadResult read = foundation::readWholeFile(path);
    if (!read.data) {
        if (!read.error) return PromiseRejection{"read_failed", "Failed to read file", std::nullopt};
        Value error = Dictionary{{"domain", "NSPOSIXErrorDomain"},
                                 {"code", read.error->code},
                                 {"localizedDescription", read.error->description}};
        return PromiseRejection{"read_failed", read.error->description, std::move(error)};
    }
    // The file may have grown between the two looks.
    if (maxBytes > 0 && read.data->size() > static_cast<std::uint64_t>(maxBytes))
        return tooLarge(read.data->size(), maxBytes);

    std::filesystem::path file = path;
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    Dictionary result;
    result.set("filename", file.filename().string());
    result.set("mime_type", mimeTypeForExtension(extension));
    result.set("data_base64", foundation::base64Encode(*read.data));
    return result;
}

std::string MacAttachmentPicker::mimeTypeForExtension(const std::string& extension) {
    std::string ext = lowercased(extension);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "webp") return "image/webp";
    if (ext == "pdf") return "application/pdf";
    return "application/octet-stream";
}

VLM_REGISTER_MODULE(MacAttachmentPicker);

}  // namespace vlm::controls
