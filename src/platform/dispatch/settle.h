#pragma once

#include <chrono>

namespace vlm::dispatch {

// Called on the main thread: runs main-queue turns until the main queue and every serial
// queue are idle at once. Answers false if that did not happen before the timeout.
bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The same test without running anything.
bool everythingIdle();

}  // namespace vlm::dispatch
