#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/view.h"
#include "platform/foundation/value.h"
#include "text_input/VLMMacTextViewContentView.h"
#include "text_input/VLMMacTextViewEventEmitter.h"
#include "text_input/VLMMacTextViewProps.h"

namespace vlm::text_input {

// The multiline text input component: it owns one editor for its whole life (also across
// recycling), passes each property to it, turns commands into editor operations and the
// editor's callbacks into events. Flipped, as component views are. Main thread only.
class VLMMacTextView : public appkit::View {
public:
    using SharedProps = std::shared_ptr<const VLMMacTextViewProps>;

    static std::shared_ptr<VLMMacTextView> create(appkit::Rect frame = {});
    explicit VLMMacTextView(appkit::Rect frame);

    bool isFlipped() const override { return true; }
    const char* className() const override { return "VLMMacTextView"; }

    // Applies every field of the new record, in order; the old record is not consulted.
    void updateProps(const SharedProps& props, const SharedProps& oldProps);
    // "setText" (first argument: the text; see the .cpp for odd arguments) and "focus".
    void handleCommand(const std::string& name, const foundation::Array& args);
    void setText(std::optional<std::u16string> text);
    void focus();
    // Resets the editor, then the base: default properties, no event emitter.
    void prepareForRecycle();

    const SharedProps& props() const { return _props; }
    const std::shared_ptr<const VLMMacTextViewEventEmitter>& eventEmitter() const { return _eventEmitter; }
    void setEventEmitter(std::shared_ptr<const VLMMacTextViewEventEmitter> emitter) {
        _eventEmitter = std::move(emitter);
    }
    const std::shared_ptr<VLMMacTextViewContentView>& contentView() const { return _macTextViewContentView; }

private:
    void setUp();

    std::shared_ptr<VLMMacTextViewContentView> _macTextViewContentView;
    SharedProps _props;
    std::shared_ptr<const VLMMacTextViewEventEmitter> _eventEmitter;
};

}  // namespace vlm::text_input
