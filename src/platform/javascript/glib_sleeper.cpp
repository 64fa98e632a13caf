/*
 * Owns a new GLib main context for its whole lifetime, pushed as the thread default at start and
 * popped after the finishing callback; each sleep blocks for one context iteration and counts the
 * wake-up.
 */
#include "platform/javascript/glib_sleeper.h"

#include <glib.h>

namespace vlm::javascript {

GlibSleeper::GlibSleeper() : context_(g_main_context_new()) {}

GlibSleeper::~GlibSleeper() { g_main_context_unref(context_); }

void GlibSleeper::threadStarted() { g_main_context_push_thread_default(context_); }

void GlibSleeper::threadFinishing() {
    if (finishing_) finishing_();
    g_main_context_pop_thread_default(context_);
}

void GlibSleeper::sleep() {
    g_main_context_iteration(context_, TRUE);
    wakeUps_.fetch_add(1, std::memory_order_relaxed);
}

void GlibSleeper::wake() { g_main_context_wakeup(context_); }

}  // namespace vlm::javascript
