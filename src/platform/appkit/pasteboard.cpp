#include "platform/appkit/pasteboard.h"

namespace vlm::appkit {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

Pasteboard& Pasteboard::primarySelection() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::setString(std::u16string text) {
    held_ = std::move(text);
    if (provider_) provider_->hostCopied();
}

void Pasteboard::readString(ReadHandler done) {
    if (held_ || !provider_) {
        done(held_);
        return;
    }
    provider_->requestText(std::move(done));
}

void Pasteboard::setProvider(std::shared_ptr<PasteboardProvider> provider) {
    provider_ = std::move(provider);
    // Until the host copies, whatever the desktop's clipboard holds is what a paste gets.
    if (provider_) held_.reset();
}

}  // namespace vlm::appkit
