// The desktop's clipboard as the host sees it: the general pasteboard, or with "selection":
// "primary" the primary selection (X11's PRIMARY: what the user selected last).
#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/pasteboard.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

appkit::Pasteboard& pasteboardParam(const Dictionary& params) {
    const Value* selection = params.find("selection");
    if (!selection || selection->isNull() || *selection == Value("clipboard")) return appkit::Pasteboard::general();
    if (*selection == Value("primary")) return appkit::Pasteboard::primarySelection();
    throw OpError("bad_request", "selection must be \"clipboard\" or \"primary\"");
}

void clipboardRead(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    // Another application may hold the clipboard: the answer comes when it has sent its text,
    // and later requests are served meanwhile, as while a promise is pending.
    auto answered = std::make_shared<bool>(false);
    pasteboardParam(params).readString([reply, answered](std::optional<std::u16string> text) {
        *answered = true;
        Dictionary result;
        result.set("text", text ? Value(foundation::utf16ToUtf8(*text)) : Value());
        reply->ok(Value(std::move(result)));
    });
    if (!*answered) reply->releaseSequence();
}

void clipboardWrite(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    pasteboardParam(params).setString(foundation::utf8ToUtf16(requireString(params, "text")));
    reply->ok();
}

}  // namespace

VLM_AUTOMATION_OP(UiClipboardRead, "ui.clipboard.read", clipboardRead);
VLM_AUTOMATION_OP(UiClipboardWrite, "ui.clipboard.write", clipboardWrite);

}  // namespace vlm::automation
