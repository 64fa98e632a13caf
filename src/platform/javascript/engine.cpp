/*
 * Hosts one JavaScriptCore context and the traffic between it and the native side. start creates
 * the context, install puts `__vlmHost`, the `__vlmReceive` accessor and the rejection callback on
 * it, and runBundle evaluates the bundle. Messages for the script wait in outbox_ until flush
 * hands them all to the receiver as one JSON array string; host calls come back through
 * callModule, commit, setTimer and the others. The bridge arrives from any thread through
 * setBridge under bridgeMutex_, and main-queue work carries a weak bridge plus the shared applier.
 * generation_ lets promise outcomes meant for a torn-down context be dropped.
 */
#include "platform/javascript/engine.h"

#include <glib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/dispatch/activity.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/system_log.h"
#include "platform/javascript/batch_applier.h"
#include "platform/javascript/host_functions.h"
#include "platform/javascript/js_text.h"
#include "platform/javascript/native_descriptions.h"
#include "platform/react/bridge.h"

// Scanned by dropEngineOptionsFromEnvironment.
extern char** environ;

// Exported by the Debian library (2.50) but declared in no public header: `function` is called
// with (promise, reason) for each rejection nobody handled, at the microtask checkpoint.
extern "C" void JSGlobalContextSetUnhandledRejectionCallback(JSGlobalContextRef ctx, JSObjectRef function,
                                                             JSValueRef* exception);

namespace vlm::javascript {

using foundation::Dictionary;
using foundation::Value;

namespace {

// Set by start and cleared by tearDown, so callbacks from the context, which carry no engine
// pointer, find the engine of the thread they run on.
thread_local Engine* currentEngine = nullptr;

// How long the first host call that needs the modules waits for the bridge to create them
// (the launch does that beside the bundle's first evaluation).
constexpr auto kBridgeWait = std::chrono::seconds(10);

// A JavaScript number as a message value: an integer when it is one.
Value numberValue(double d) {
    // An integer only when it is finite, whole and below 2^53 in magnitude, so the cast is exact:
    // 3.0 becomes 3, while 3.5 and 1e300 stay doubles.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return Value(static_cast<std::int64_t>(d));
    return Value(d);
}

// argv[0] is the promise and argv[1] the reason; the report is non-fatal and names no root.
JSValueRef unhandledRejection(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc, const JSValueRef argv[], JSValueRef*) {
    if (Engine* engine = Engine::current(); engine && argc >= 2) {
        auto thrown = describeThrown(ctx, argv[1]);
        engine->reportError("Unhandled promise rejection: " + thrown.message, thrown.stack, -1, false);
    }
    return JSValueMakeUndefined(ctx);
}

// `__vlmReceive` is an accessor of the global object, so the host learns when the package
// defines it and hands over the messages kept until then.
JSValueRef receiverGet(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
    Engine* engine = Engine::current();
    return engine && engine->receiver() ? engine->receiver() : JSValueMakeUndefined(ctx);
}

// A call without an argument clears the receiver.
JSValueRef receiverSet(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc, const JSValueRef argv[], JSValueRef*) {
    if (Engine* engine = Engine::current()) engine->setReceiver(argc > 0 ? argv[0] : nullptr);
    return JSValueMakeUndefined(ctx);
}

}  // namespace

// A heap record owned by its GSource through the destroy notify; engine and id let fireTimer find
// its map entry, and imminent records whether it counts in imminentTimers_.
struct Engine::Timer {
    Engine* engine;
    double id;
    bool imminent;
    GSource* source;
};

Engine::Engine(Options options, std::weak_ptr<dispatch::SerialQueue> queue)
    : options_(std::move(options)), queue_(std::move(queue)), applier_(std::make_shared<BatchApplier>()) {}

Engine::~Engine() = default;

Engine* Engine::current() { return currentEngine; }

void Engine::setBridge(const std::shared_ptr<react::Bridge>& bridge) {
    {
        std::lock_guard lock(bridgeMutex_);
        // bridgeKnown_ is set even for a null bridge, so waiters in bridge() stop waiting and get
        // null.
        bridge_ = bridge;
        bridgeKnown_ = true;
    }
    bridgeSet_.notify_all();
}

std::shared_ptr<react::Bridge> Engine::bridge() {
    std::unique_lock lock(bridgeMutex_);
    // Waits at most kBridgeWait; after a timeout, or once the bridge is gone, the weak pointer
    // yields null.
    bridgeSet_.wait_for(lock, kBridgeWait, [&] { return bridgeKnown_; });
    return bridge_.lock();
}

void Engine::start() {
    // The engine pointer and the generation are set before the context exists, so callbacks made
    // while the bundle runs find this engine and outcomes of earlier contexts count as stale.
    currentEngine = this;
    ++generation_;
    context_ = JSGlobalContextCreate(nullptr);
    JSGlobalContextSetName(context_, JsString("Velmora"));
    install();
    runBundle();
}

void Engine::install() {
    installHostFunctions(context_);
    JSObjectRef global = JSContextGetGlobalObject(context_);

    bool dark = appkit::systemInterfaceStyleIsDark();
    // Exposed to the script as `__vlmHost` and kept out of enumeration; bundleURL is null when no
    // bundle is set.
    Dictionary host{{"platform", "linux"},
                    {"bundleURL", options_.bundlePath ? Value(*options_.bundlePath) : Value()},
                    {"appearance", dark ? "dark" : "light"}};
    JsString hostJson(foundation::toJson(host));
    JSObjectSetProperty(context_, global, JsString("__vlmHost"), JSValueMakeFromJSONString(context_, hostJson),
                        kJSPropertyAttributeDontEnum, nullptr);

    // The receiver accessor: the host keeps the function the package sets, and hands it
    // what waited for it.
    JSObjectRef getter = JSObjectMakeFunctionWithCallback(context_, nullptr, receiverGet);
    JSObjectRef setter = JSObjectMakeFunctionWithCallback(context_, nullptr, receiverSet);
    // The accessor is defined by script so that its getter and setter are the host callbacks;
    // configurable lets the package redefine it.
    JSValueRef define = JSEvaluateScript(
        context_,
        JsString("(function (get, set) { Object.defineProperty(globalThis, '__vlmReceive', "
                 "{configurable: true, enumerable: false, get: get, set: set}); })"),
        nullptr, nullptr, 1, nullptr);
    JSValueRef accessors[] = {getter, setter};
    if (define && JSValueIsObject(context_, define))
        JSObjectCallAsFunction(context_, const_cast<JSObjectRef>(define), nullptr, 2, accessors, nullptr);

    JSGlobalContextSetUnhandledRejectionCallback(
        context_, JSObjectMakeFunctionWithCallback(context_, nullptr, unhandledRejection), nullptr);
}

void Engine::runBundle() {
    if (!options_.bundlePath) return;
    const std::string& path = *options_.bundlePath;
    auto read = foundation::readFileWithLimit(path, kMaxBundleBytes);
    if (!read.data) {
        // kMaxBundleBytes >> 20 states the limit in MiB, here 512.
        std::string why = read.lengthOverLimit ? "it is larger than " + std::to_string(kMaxBundleBytes >> 20) + " MiB"
                          : read.error     ? read.error->description
                                           : "it cannot be read";
        // Fatal with root −1: brokenBy_ is recorded and every root view shows the error.
        reportError("Cannot load the JavaScript bundle " + path + ": " + why, "", -1, true);
        return;
    }
    JSValueRef thrown = nullptr;
    JsString source(*read.data);
    read.data.reset();
    JsString url(path);
    JSEvaluateScript(context_, source, nullptr, url, 1, &thrown);
    if (thrown) {
        reportThrown(thrown, true);
        return;
    }
    // Messages posted before the bundle ran, such as runApplication, are delivered now if the
    // bundle defined its receiver.
    flush();
}

JSValueRef Engine::receiver() const { return receiver_; }

void Engine::setReceiver(JSValueRef receiver) {
    // The stored function is protected from collection while kept; undefined counts as clearing
    // it.
    if (receiver_) JSValueUnprotect(context_, receiver_);
    receiver_ = receiver && !JSValueIsUndefined(context_, receiver) ? receiver : nullptr;
    if (receiver_) JSValueProtect(context_, receiver_);
    // A receiver arriving while messages wait triggers a delivery.
    if (receiver_ && !outbox_.empty()) scheduleFlush();
}

void Engine::tearDown() {
    if (!context_) return;
    setReceiver(nullptr);
    for (auto& [id, timer] : timers_) {
        GSource* source = timer->source;
        g_source_destroy(source);  // may free `timer`, as in clearTimer
        g_source_unref(source);
    }
    timers_.clear();
    imminentTimers_ = 0;
    // The listeners this context counted go with it, so that observation stops as it would
    // had the context removed them.
    if (auto b = bridge())
        for (const auto& [module, count] : listeners_)
            if (count > 0) b->removeListeners(module, count, nullptr);
    listeners_.clear();
    outbox_.clear();
    flushScheduled_ = false;
    // Cleared so the next context's root views run instead of showing the old failure.
    brokenBy_.reset();
    JSGlobalContextRelease(context_);
    context_ = nullptr;
    currentEngine = nullptr;
}

void Engine::reload() {
    tearDown();
    // Forgotten sizes make runApplication send the map's default 0×0 until rootSizeChanged reports
    // again.
    rootSizes_.clear();
    // Commits of the old context were posted before this, so they are applied before the
    // trees go; the root views then ask the new context for their components.
    std::weak_ptr<react::Bridge> weak = bridge();
    // The task holds the applier itself, so it can run after the engine is gone.
    dispatch::MainQueue::shared().async([weak, applier = applier_] {
        auto b = weak.lock();
        if (!b) return;
        applier->clearErrors();
        b->rerunRootViews();
    });
    // start runs after the rerun is queued, so the bundle is on its way before the root views ask
    // for components.
    start();
}

void Engine::post(Value message) {
    // The outbox is bounded; past kMaxKeptMessages each new message pushes out the front one.
    if (outbox_.size() >= kMaxKeptMessages) {
        // Only when the bundle never defines its receiver: the oldest go.
        foundation::SystemLog::write("[JavaScript] __vlmReceive is not defined; dropping the oldest message");
        outbox_.erase(outbox_.begin());
    }
    outbox_.push_back(std::move(message));
    scheduleFlush();
}

void Engine::scheduleFlush() {
    // At most one flush task is pending; with the queue gone nothing is scheduled and the messages
    // stay.
    if (flushScheduled_) return;
    auto queue = queue_.lock();
    if (!queue) return;
    flushScheduled_ = true;
    // The flag is cleared before flushing, so a post made during flush schedules another task.
    queue->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->flushScheduled_ = false;
        self->flush();
    });
}

void Engine::runApplication(std::int64_t rootTag, const std::string& moduleName, const Value& props) {
    if (brokenBy_) {
        // The bundle failed: the new root view shows why instead.
        showError(rootTag, brokenBy_->first, brokenBy_->second);
        return;
    }
    // operator[] inserts 0×0 for a root whose size is not known yet.
    auto size = rootSizes_[rootTag];
    post(Dictionary{{"type", "runApplication"},
                    {"rootTag", rootTag},
                    {"moduleName", moduleName},
                    {"initialProps", props},
                    {"width", size.first},
                    {"height", size.second}});
}

void Engine::stopApplication(std::int64_t rootTag) {
    rootSizes_.erase(rootTag);
    post(Dictionary{{"type", "stopApplication"}, {"rootTag", rootTag}});
}

void Engine::rootSizeChanged(std::int64_t rootTag, double width, double height) {
    rootSizes_[rootTag] = {width, height};
    // A run not yet delivered, just before, takes the size itself: the first layout is at the
    // real size (a root view asks for its component before its window sizes it).
    if (!outbox_.empty()) {
        // Only the newest message is checked: outbox [run 5] then a size of 800×600 for root 5
        // gives [run 5 at 800×600]; any other case queues a rootSize message.
        Value& last = outbox_.back();
        if (last["type"] == Value("runApplication") && last["rootTag"] == Value(rootTag)) {
            // The dictionary is copied, changed and assigned back over the message.
            auto run = last.asDict();
            run.set("width", width);
            run.set("height", height);
            last = std::move(run);
            return;
        }
    }
    post(Dictionary{{"type", "rootSize"}, {"rootTag", rootTag}, {"width", width}, {"height", height}});
}

void Engine::flush() {
    if (!context_ || outbox_.empty()) return;
    JSObjectRef global = JSContextGetGlobalObject(context_);
    // Read through the accessor, so this answers receiverGet's kept function.
    JSValueRef receiver = JSObjectGetProperty(context_, global, JsString("__vlmReceive"), nullptr);
    if (!receiver || !JSValueIsObject(context_, receiver) ||
        !JSObjectIsFunction(context_, const_cast<JSObjectRef>(receiver)))
        return;  // kept until the package defines it
    // The whole outbox goes as one argument, a JSON array text the receiver parses.
    std::string json = "[";
    for (std::size_t i = 0; i < outbox_.size(); ++i) {
        if (i) json += ',';
        foundation::appendJson(json, outbox_[i]);
    }
    json += ']';
    // Cleared before the call, so messages the receiver posts land in a fresh outbox and are
    // neither lost nor sent twice.
    outbox_.clear();
    JSValueRef argument = makeString(context_, json);
    JSValueRef thrown = nullptr;
    JSObjectCallAsFunction(context_, const_cast<JSObjectRef>(receiver), nullptr, 1, &argument, &thrown);
    // Thrown from delivery is logged only; the roots keep running.
    if (thrown) reportThrown(thrown, false);
}

EvalResult Engine::evaluate(const std::string& source) {
    EvalResult result;
    if (!context_) {
        result.error = "no JavaScript context";
        return result;
    }
    // Pending messages are delivered first, so the evaluation sees the state they bring.
    flush();
    JSValueRef thrown = nullptr;
    JSValueRef value = JSEvaluateScript(context_, JsString(source), nullptr, JsString("js.eval"), 1, &thrown);
    if (thrown) {
        result.error = describeThrown(context_, thrown).message;
        return result;
    }
    // Undefined or a function gives a null JSON string, answered as "null".
    JSStringRef json = value ? JSValueCreateJSONString(context_, value, 0, &thrown) : nullptr;
    if (thrown) {
        result.error = describeThrown(context_, thrown).message;
        return result;
    }
    result.ok = true;
    result.json = json ? toUtf8(json) : "null";
    if (json) JSStringRelease(json);
    return result;
}

JSValueRef Engine::callModule(const std::string& module, const std::string& method, const std::string& argsJson,
                              double callId) {
    // Empty argument text means no arguments.
    auto args = foundation::parseJson(argsJson.empty() ? "[]" : argsJson);
    if (!args || !args->isArray()) return makeTypeError(context_, "callModule: the arguments must be a JSON array");
    auto b = bridge();
    if (!b) return makeTypeError(context_, "callModule: the host has stopped");
    std::weak_ptr<Engine> weak = weak_from_this();
    std::uint64_t generation = generation_;
    Value id = numberValue(callId);
    // A callId of 0 asks for no outcome message.
    bool wantsOutcome = callId != 0;
    auto error = b->callMethod(
        module, method, args->asArray(), nullptr, [weak, generation, id, wantsOutcome](const react::PromiseOutcome& outcome) {
            auto self = weak.lock();
            // An outcome for a context that has since been reloaded has nobody to go to.
            if (!self || !wantsOutcome || self->generation_ != generation || !self->context_) return;
            Dictionary message{{"type", "promise"}, {"callId", id}};
            if (outcome.resolved)
                message.set("resolved", outcome.value);
            else
                message.set("rejected",
                            Dictionary{{"code", outcome.rejection.code}, {"message", outcome.rejection.message}});
            self->post(std::move(message));
        });
    if (error == react::Bridge::CallError::NoSuchModule)
        return makeTypeError(context_, "callModule: no native module " + module);
    if (error == react::Bridge::CallError::NoSuchMethod)
        return makeTypeError(context_, "callModule: native module " + module + " has no method " + method);
    return nullptr;
}

JSValueRef Engine::addListener(const std::string& module, const std::string& eventName) {
    auto b = bridge();
    if (!b) return nullptr;
    if (!b->moduleForName(module)) return makeTypeError(context_, "addListener: no native module " + module);
    // Counted only when the bridge accepts, so tearDown later removes exactly these.
    if (b->addListener(module, eventName, nullptr)) ++listeners_[module];
    return nullptr;
}

JSValueRef Engine::removeListeners(const std::string& module, double count) {
    auto b = bridge();
    if (!b) return nullptr;
    if (!b->moduleForName(module)) return makeTypeError(context_, "removeListeners: no native module " + module);
    // Clamped to at most 1e6 and truncated: 2.7 removes 2, while NaN or −1 removes none.
    int n = std::isfinite(count) && count > 0 ? static_cast<int>(std::min(count, 1e6)) : 0;
    // The count never drops below zero.
    if (n > 0 && b->removeListeners(module, n, nullptr)) listeners_[module] = std::max(0, listeners_[module] - n);
    return nullptr;
}

JSValueRef Engine::commit(const std::string& batchJson) {
    auto batch = foundation::parseJson(batchJson);
    if (!batch || !batch->isDict()) return makeTypeError(context_, "commit: a batch is a JSON object");
    std::weak_ptr<react::Bridge> weak = bridge();
    // One main-queue task per commit, so that no window draws half of one.
    dispatch::MainQueue::shared().async([weak, applier = applier_, batch = std::move(*batch)] {
        if (auto b = weak.lock()) applier->apply(*b, batch);
    });
    return nullptr;
}

int Engine::fireTimer(void* data) {
    auto* timer = static_cast<Timer*>(data);
    Engine* engine = timer->engine;
    double id = timer->id;
    auto it = engine->timers_.find(id);
    // Acts only if the map still holds this very timer, so a stale firing does not post.
    if (it != engine->timers_.end() && it->second == timer) {
        engine->timers_.erase(it);
        // The message is queued before the timer stops counting, so the queue never looks idle between.
        engine->post(Dictionary{{"type", "timer"}, {"id", numberValue(id)}});
        if (timer->imminent) --engine->imminentTimers_;
        // Drops the map's reference; returning G_SOURCE_REMOVE detaches the source, and its
        // destroy notify deletes the Timer.
        g_source_unref(timer->source);
    }
    return G_SOURCE_REMOVE;
}

void Engine::setTimer(double id, double delayMs) {
    clearTimer(id);
    // NaN gives 0 and the delay is clamped to 0…2147483647 ms: -5 fires at once, and 1e12 waits
    // the maximum.
    double delay = std::isnan(delayMs) ? 0 : std::clamp(delayMs, 0.0, 2147483647.0);
    auto* timer = new Timer{this, id, delay <= kImminentTimerMs, g_timeout_source_new(static_cast<guint>(delay))};
    // The Timer is deleted only when GLib frees the source, so fireTimer and clearTimer may read
    // it until then.
    g_source_set_callback(timer->source, fireTimer, timer, [](gpointer data) { delete static_cast<Timer*>(data); });
    if (timer->imminent) ++imminentTimers_;
    timers_[id] = timer;
    // The thread's own context, made its default before the engine started.
    g_source_attach(timer->source, g_main_context_get_thread_default());
}

void Engine::clearTimer(double id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Timer* timer = it->second;
    timers_.erase(it);
    bool imminent = timer->imminent;
    GSource* source = timer->source;
    g_source_destroy(source);  // frees `timer` once the last reference goes
    g_source_unref(source);
    // Only clearing the last imminent timer bumps activity and wakes the main queue.
    if (imminent && --imminentTimers_ == 0) {
        // Whoever waits for the host to fall idle looks again.
        dispatch::Activity::bump();
        dispatch::MainQueue::shared().wake();
    }
}

void Engine::reportError(const std::string& message, const std::string& stack, std::int64_t rootTag, bool fatal) {
    foundation::SystemLog::write(std::string("[JavaScript] ") + (fatal ? "Fatal error: " : "Error: ") + message +
                                 (stack.empty() ? "" : "\n" + stack));
    if (!fatal) return;
    // Only a fatal error for every root is remembered, so root views that run later show it too.
    if (rootTag == -1) brokenBy_ = std::make_pair(message, stack);
    showError(rootTag, message, stack);
}

void Engine::reportThrown(JSValueRef thrown, bool fatal) {
    auto e = describeThrown(context_, thrown);
    reportError(e.message, e.stack, -1, fatal);
}

// Reads bridge_ without waiting, unlike bridge(), since this may run before the bridge is set.
void Engine::showError(std::int64_t rootTag, const std::string& message, const std::string& stack) {
    std::weak_ptr<react::Bridge> weak;
    {
        std::lock_guard lock(bridgeMutex_);
        weak = bridge_;
    }
    // Before the bridge exists no root view does either: they learn of it as they run.
    dispatch::MainQueue::shared().async([weak, applier = applier_, rootTag, message, stack] {
        if (auto b = weak.lock()) applier->showError(*b, rootTag, message, stack);
    });
}

std::string Engine::modulesJson() {
    // Cached only once the bridge answers; without it "[]" is returned and the next call tries
    // again.
    if (modulesJson_.empty()) {
        auto b = bridge();
        if (!b) return "[]";
        modulesJson_ = describeModules(*b);
    }
    return modulesJson_;
}

std::string Engine::viewTypesJson() {
    if (viewTypesJson_.empty()) {
        auto b = bridge();
        // Cached even without a bridge, described with a null dependency provider.
        viewTypesJson_ = describeViewTypes(b ? b->dependencyProvider().get() : nullptr);
    }
    return viewTypesJson_;
}

void dropEngineOptionsFromEnvironment() {
    // Names are collected first and removed afterwards, since unsetenv changes environ during the
    // scan; an entry without '=' is taken whole.
    std::vector<std::string> names;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "JSC_", 4) == 0) {
            const char* eq = std::strchr(*e, '=');
            names.emplace_back(*e, eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e));
        }
    for (const auto& name : names) ::unsetenv(name.c_str());
}

}  // namespace vlm::javascript
