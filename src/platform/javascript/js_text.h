#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <string_view>

namespace vlm::javascript {

// An engine string owned for the lifetime of the object.
class JsString {
public:
    explicit JsString(std::string_view utf8);
    explicit JsString(const char* ascii) : string_(JSStringCreateWithUTF8CString(ascii)) {}
    ~JsString() { JSStringRelease(string_); }
    JsString(const JsString&) = delete;
    JsString& operator=(const JsString&) = delete;
    JSStringRef get() const { return string_; }
    operator JSStringRef() const { return string_; }

private:
    JSStringRef string_;
};

// UTF-8 of an engine string, unpaired surrogates as U+FFFD.
std::string toUtf8(JSStringRef string);
// A value converted with the language's ToString; empty when that throws (the exception
// goes to `exception` when given).
std::string valueToUtf8(JSContextRef context, JSValueRef value, JSValueRef* exception = nullptr);
JSValueRef makeString(JSContextRef context, std::string_view utf8);

// A new TypeError with the message, as a host function throws it.
JSValueRef makeTypeError(JSContextRef context, std::string_view message);

// The message and stack of a thrown value (an Error's "stack", or where it was thrown from
// when the engine knows: "url:line").
struct ThrownError {
    std::string message;
    std::string stack;
};
ThrownError describeThrown(JSContextRef context, JSValueRef thrown);

}  // namespace vlm::javascript
