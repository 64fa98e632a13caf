#pragma once

#include <chrono>

namespace vlm::dispatch {

// Called on the main thread: runs main-queue turns until the main queue and every serial
// queue are idle at once. Answers false if that did not happen before the timeout.
bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The same test without running anything.
bool everythingIdle();

// Work that goes on outside the queues and that settling waits for as well (pixels on their
// way to a display server): each begin is matched by one end, from any thread.
void beginOutsideWork();
void endOutsideWork();

}  // namespace vlm::dispatch
