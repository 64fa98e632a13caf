#include "platform/appkit/combo_box.h"

#include <cctype>

#include "platform/foundation/json.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

std::string displayText(const foundation::Value& value) {
    return value.isString() ? value.asString() : foundation::toJson(value);
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

void ComboBox::removeAllItems() {
    items_.clear();
    selectedIndex_ = -1;
}

void ComboBox::addItemWithObjectValue(foundation::Value value) { items_.push_back(std::move(value)); }

long ComboBox::numberOfItems() const { return usesDataSource_ ? 0 : static_cast<long>(items_.size()); }

std::string ComboBox::itemTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfItems()) return {};
    return displayText(items_[static_cast<std::size_t>(index)]);
}

std::shared_ptr<ComboBoxDelegate> ComboBox::comboBoxDelegate() const {
    return std::dynamic_pointer_cast<ComboBoxDelegate>(delegate());
}

bool ComboBox::pickItemAtIndex(long index) {
    if (!isEnabled() || index < 0 || index >= numberOfItems()) return false;
    selectedIndex_ = index;
    setStringValue(itemTitleAtIndex(index));
    if (auto d = comboBoxDelegate()) d->comboBoxSelectionDidChange(*this);
    return true;
}

void ComboBox::didInsertTextByUser() {
    if (!completes_) return;
    FieldEditor& editor = fieldEditor();
    TextRange sel = editor.selectedRange();
    if (sel.length != 0 || sel.location != editor.string().size() || editor.string().empty()) return;
    std::string typed = stringValue();
    for (long i = 0; i < numberOfItems(); ++i) {
        std::string title = itemTitleAtIndex(i);
        if (title.size() > typed.size() && startsWithIgnoringCase(title, typed)) {
            std::u16string completion = foundation::utf8ToUtf16(title.substr(typed.size()));
            editor.insertText(completion);
            editor.setSelectedRange(TextRange{sel.location, completion.size()});
            return;
        }
    }
}

}  // namespace vlm::appkit
