/*
 * Implements the native functions exposed to JavaScript and installs them on a locked-down
 * `__vlmNative` object. Each callback converts its positional arguments through small helpers that
 * substitute defaults for missing or unusable values, looks up the engine bound to the current
 * thread and forwards to it. A non-null value answered by the engine is rethrown into JavaScript
 * through `finish`. measureText and log do their work without an engine.
 */
#include "platform/javascript/host_functions.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/javascript/engine.h"
#include "platform/javascript/js_text.h"
#include "platform/javascript/text_measurement.h"

namespace vlm::javascript {

namespace {

// Missing, undefined and null arguments all read as an empty string; anything else goes through
// the language's ToString.
std::string stringArg(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t i) {
    if (i >= argc || JSValueIsUndefined(ctx, argv[i]) || JSValueIsNull(ctx, argv[i])) return {};
    return valueToUtf8(ctx, argv[i]);
}

// A missing argument, or one that converts to NaN, gives the fallback: with a fallback of -1, an
// absent argument and "abc" both yield -1.
double numberArg(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t i, double fallback = 0) {
    if (i >= argc) return fallback;
    double d = JSValueToNumber(ctx, argv[i], nullptr);
    return std::isnan(d) ? fallback : d;
}

// Missing arguments are false; present ones follow JavaScript truthiness.
bool booleanArg(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t i) {
    return i < argc && JSValueToBoolean(ctx, argv[i]);
}

// Every host function: the engine of this thread, or undefined when there is none.
#define VLM_HOST_FUNCTION(name)                                                                                  \
    JSValueRef name(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc, const JSValueRef argv[],          \
                    JSValueRef* exception)

// The engine's calls answer a value to throw or null. A non-null value becomes the JavaScript
// exception, and the host function itself always returns undefined.
JSValueRef finish(JSContextRef ctx, JSValueRef thrown, JSValueRef* exception) {
    if (thrown) *exception = thrown;
    return JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(modules) {
    (void)argc, (void)argv, (void)exception;
    Engine* engine = Engine::current();
    return engine ? makeString(ctx, engine->modulesJson()) : JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(viewTypes) {
    (void)argc, (void)argv, (void)exception;
    Engine* engine = Engine::current();
    return engine ? makeString(ctx, engine->viewTypesJson()) : JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(callModule) {
    Engine* engine = Engine::current();
    if (!engine) return JSValueMakeUndefined(ctx);
    return finish(ctx,
                  engine->callModule(stringArg(ctx, argc, argv, 0), stringArg(ctx, argc, argv, 1),
                                     stringArg(ctx, argc, argv, 2), numberArg(ctx, argc, argv, 3)),
                  exception);
}

VLM_HOST_FUNCTION(addListener) {
    Engine* engine = Engine::current();
    if (!engine) return JSValueMakeUndefined(ctx);
    return finish(ctx, engine->addListener(stringArg(ctx, argc, argv, 0), stringArg(ctx, argc, argv, 1)), exception);
}

VLM_HOST_FUNCTION(removeListeners) {
    Engine* engine = Engine::current();
    if (!engine) return JSValueMakeUndefined(ctx);
    // The count defaults to 1 when it is absent or NaN.
    return finish(ctx, engine->removeListeners(stringArg(ctx, argc, argv, 0), numberArg(ctx, argc, argv, 1, 1)),
                  exception);
}

VLM_HOST_FUNCTION(commit) {
    Engine* engine = Engine::current();
    if (!engine) return JSValueMakeUndefined(ctx);
    return finish(ctx, engine->commit(stringArg(ctx, argc, argv, 0)), exception);
}

VLM_HOST_FUNCTION(measureText) {
    (void)exception;
    // Text that is not valid JSON measures as no text, and an absent width becomes -1, which means
    // no limit.
    auto spec = foundation::parseJson(stringArg(ctx, argc, argv, 0));
    double maxWidth = numberArg(ctx, argc, argv, 1, -1);
    return makeString(ctx, measureTextJson(spec ? *spec : foundation::Value(), maxWidth));
}

VLM_HOST_FUNCTION(setTimer) {
    (void)exception;
    if (Engine* engine = Engine::current()) engine->setTimer(numberArg(ctx, argc, argv, 0), numberArg(ctx, argc, argv, 1));
    return JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(clearTimer) {
    (void)exception;
    if (Engine* engine = Engine::current()) engine->clearTimer(numberArg(ctx, argc, argv, 0));
    return JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(log) {
    (void)exception;
    std::string level = stringArg(ctx, argc, argv, 0);
    std::string text = stringArg(ctx, argc, argv, 1);
    // Warnings and errors go to the system log; every other level goes to standard error, which is
    // flushed immediately.
    if (level == "warn" || level == "error") {
        foundation::SystemLog::write("[JavaScript] " + text);
    } else {
        std::fprintf(stderr, "[JavaScript] %s\n", text.c_str());
        std::fflush(stderr);
    }
    return JSValueMakeUndefined(ctx);
}

VLM_HOST_FUNCTION(reportError) {
    (void)exception;
    if (Engine* engine = Engine::current()) {
        // The root tag is kept only when it is a finite integer below 9e15 in magnitude, so the
        // cast is exact: 3 gives 3, while 2.5, Infinity or a missing value give -1.
        double root = numberArg(ctx, argc, argv, 2, -1);
        auto rootTag = std::isfinite(root) && std::trunc(root) == root && std::fabs(root) < 9e15
                           ? static_cast<std::int64_t>(root)
                           : std::int64_t{-1};
        engine->reportError(stringArg(ctx, argc, argv, 0), stringArg(ctx, argc, argv, 1), rootTag,
                            booleanArg(ctx, argc, argv, 3));
    }
    return JSValueMakeUndefined(ctx);
}

#undef VLM_HOST_FUNCTION

}  // namespace

// The table is static, so the same entries serve every context this installs into.
void installHostFunctions(JSGlobalContextRef context) {
    struct Entry {
        const char* name;
        JSObjectCallAsFunctionCallback callback;
    };
    static const Entry kFunctions[] = {
        {"modules", modules},         {"viewTypes", viewTypes},     {"callModule", callModule},
        {"addListener", addListener}, {"removeListeners", removeListeners}, {"commit", commit},
        {"measureText", measureText}, {"setTimer", setTimer},       {"clearTimer", clearTimer},
        {"log", log},                 {"reportError", reportError},
    };
    // A plain object holds the functions, each as a read-only, undeletable property; the global
    // `__vlmNative` is also non-enumerable.
    JSObjectRef native = JSObjectMake(context, nullptr, nullptr);
    for (const auto& f : kFunctions) {
        JsString name(f.name);
        JSObjectSetProperty(context, native, name, JSObjectMakeFunctionWithCallback(context, name, f.callback),
                            kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
    }
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), JsString("__vlmNative"), native,
                        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete | kJSPropertyAttributeDontEnum,
                        nullptr);
}

}  // namespace vlm::javascript
