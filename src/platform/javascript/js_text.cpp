/*
 * Converts text between UTF-8 and JavaScriptCore strings and builds the error values that host
 * code needs. Conversions always pass through UTF-16, the engine's native unit. valueToUtf8 owns
 * and releases its temporary copy, and describeThrown combines these helpers to pull a message and
 * a stack or a location out of any thrown value.
 */
#include "platform/javascript/js_text.h"

#include "platform/foundation/text_encoding.h"

namespace vlm::javascript {

JsString::JsString(std::string_view utf8) {
    // Through UTF-16, so that a NUL inside the text is kept.
    std::u16string units = foundation::utf8ToUtf16(utf8);
    string_ = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(units.data()), units.size());
}

std::string toUtf8(JSStringRef string) {
    // Reads the engine's UTF-16 buffer in place, using the string's length rather than a
    // terminator.
    const JSChar* chars = JSStringGetCharactersPtr(string);
    return foundation::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), JSStringGetLength(string)));
}

std::string valueToUtf8(JSContextRef context, JSValueRef value, JSValueRef* exception) {
    JSValueRef thrown = nullptr;
    JSStringRef string = JSValueToStringCopy(context, value, &thrown);
    // A failed ToString gives no string; the thrown value is passed on only when the caller asked
    // for it.
    if (!string) {
        if (exception) *exception = thrown;
        return {};
    }
    std::string out = toUtf8(string);
    JSStringRelease(string);
    return out;
}

JSValueRef makeString(JSContextRef context, std::string_view utf8) {
    JsString string(utf8);
    return JSValueMakeString(context, string);
}

JSValueRef makeTypeError(JSContextRef context, std::string_view message) {
    JSObjectRef global = JSContextGetGlobalObject(context);
    JSValueRef constructor = JSObjectGetProperty(context, global, JsString("TypeError"), nullptr);
    JSValueRef argument = makeString(context, message);
    // Uses the global TypeError when it is an object that constructs successfully; otherwise falls
    // back to a plain Error with the same message.
    if (constructor && JSValueIsObject(context, constructor)) {
        JSObjectRef made =
            JSObjectCallAsConstructor(context, const_cast<JSObjectRef>(constructor), 1, &argument, nullptr);
        if (made) return made;
    }
    return JSObjectMakeError(context, 1, &argument, nullptr);
}

ThrownError describeThrown(JSContextRef context, JSValueRef thrown) {
    ThrownError e;
    e.message = valueToUtf8(context, thrown);
    // Primitives such as a thrown string keep only their message, and the stack stays empty.
    if (!JSValueIsObject(context, thrown)) return e;
    JSObjectRef object = JSValueToObject(context, thrown, nullptr);
    JSValueRef stack = JSObjectGetProperty(context, object, JsString("stack"), nullptr);
    if (stack && JSValueIsString(context, stack)) e.stack = valueToUtf8(context, stack);
    if (e.stack.empty()) {
        // A syntax error has no stack, but knows where it is.
        JSValueRef url = JSObjectGetProperty(context, object, JsString("sourceURL"), nullptr);
        JSValueRef line = JSObjectGetProperty(context, object, JsString("line"), nullptr);
        if (line && JSValueIsNumber(context, line)) {
            // With no sourceURL the result is just a colon and the line, for example ":7".
            std::string where = url && JSValueIsString(context, url) ? valueToUtf8(context, url) : "";
            e.stack = where + ":" + valueToUtf8(context, line);
        }
    }
    return e;
}

}  // namespace vlm::javascript
