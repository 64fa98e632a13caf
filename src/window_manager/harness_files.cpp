// The file channel of the test harnesses: state records written under /tmp, and the
// command the shell leaves there read back.

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text_encoding.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager/harness_command_file.h"

namespace vlm::window_manager {

using foundation::Dictionary;
using foundation::Value;

namespace {

constexpr const char* kProgressiveScrollStatePath = "/tmp/vlm-progressive-scroll-harness-state.json";
constexpr const char* kMarkdownGeometryStatePath = "/tmp/vlm-markdown-geometry-harness-state.json";
constexpr const char* kConnectionsPanelStatePath = "/tmp/vlm-connections-panel-harness-state.json";
constexpr const char* kDesktopWorkspaceStatePath = "/tmp/vlm-desktop-workspace-harness-state.json";

// A command file is a small JSON object; anything larger is not one the shell wrote.
constexpr std::uint64_t kMaxCommandFileBytes = 1 << 20;

}  // namespace

Value readHarnessCommandFile(const std::string& path) {
    // Only a regular file: a link, FIFO or device planted at the path reads as no command.
    auto bytes = foundation::readRegularFile(path, kMaxCommandFileBytes);
    auto text = bytes ? foundation::jsonTextAsUtf8(std::move(*bytes)) : std::nullopt;
    auto command = text ? foundation::parseJson(*text) : std::nullopt;
    return command && command->isDict() ? std::move(*command) : Value();
}

void DesktopWindowManager::recordHarnessState(const char* path, const Value& state) {
    Dictionary record = state.isDict() ? state.asDict() : Dictionary{};
    record.set("recordedAtMs", foundation::currentTimeMillis());
    // Replaced whole, so a reader sees the previous record or this one; a failed write
    // leaves the previous record and is not reported.
    foundation::writeFileAtomically(path, foundation::toJson(Value(std::move(record))));
}

void DesktopWindowManager::recordProgressiveScrollHarnessState(const Value& state) {
    recordHarnessState(kProgressiveScrollStatePath, state);
}

void DesktopWindowManager::recordMarkdownGeometryHarnessState(const Value& state) {
    recordHarnessState(kMarkdownGeometryStatePath, state);
}

void DesktopWindowManager::recordConnectionsPanelHarnessState(const Value& state) {
    recordHarnessState(kConnectionsPanelStatePath, state);
}

void DesktopWindowManager::recordDesktopWorkspaceHarnessState(const Value& state) {
    recordHarnessState(kDesktopWorkspaceStatePath, state);
}

void DesktopWindowManager::readProgressiveScrollHarnessCommand(const std::shared_ptr<react::Promise>& promise) {
    promise->resolve(readHarnessCommandFile(vocabulary::kProgressiveScrollHarnessCommandPath));
}

}  // namespace vlm::window_manager
